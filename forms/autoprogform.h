// Zelkor — 1-Wire data logger tool. SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

#include <QWidget>

class TabletDevice;

/// The automatic processing page. Placeholder until the page is built: it
/// handles nothing and is always idle.
class AutoProgForm : public QWidget
{
    Q_OBJECT

public:
    explicit AutoProgForm(QWidget* parent = nullptr);
    ~AutoProgForm() override;

    /// True when no logger is being handled and no settings window is open;
    /// the device panel polls only then.
    bool isIdle() const;
    /// Handles one logger: `manual` for a row the operator clicked, false for
    /// a logger the poll found newly connected.
    void processLogger(TabletDevice* logger, bool manual);
};
