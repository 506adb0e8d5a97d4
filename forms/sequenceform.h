// Zelkor — 1-Wire data logger tool. SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

#include <QWidget>

class TabletDevice;

/// The new-mission wizard. Placeholder until the wizard is built: it holds
/// the logger it was opened on.
class SequenceForm : public QWidget
{
    Q_OBJECT

public:
    explicit SequenceForm(QWidget* parent = nullptr);
    ~SequenceForm() override;

    /// Opens the wizard on `logger`; null hides it.
    void setDevice(TabletDevice* logger);
    TabletDevice* device() const { return logger; }

signals:
    /// A mission was started: the panel shows the logger anew.
    void sg_updateDataDevice();
    /// A write failed: the panel drops its selection.
    void sg_unselectDevice();

private:
    TabletDevice* logger = nullptr;
};
