// Zelkor — 1-Wire data logger tool. SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

#include <QWidget>

class TabletDevice;

/// Plot of a logger's sample log. Placeholder until the view is built: it holds the logger it is given.
class CurveForm : public QWidget
{
    Q_OBJECT

public:
    explicit CurveForm(QWidget* parent = nullptr);
    ~CurveForm() override;

    /// Borrowed; null empties the page.
    void setDevice(TabletDevice* logger);
    TabletDevice* device() const { return logger; }

signals:
    /// The operator asked for a new read of the connected logger.
    void sg_updateDevice();

private:
    TabletDevice* logger = nullptr;
};
