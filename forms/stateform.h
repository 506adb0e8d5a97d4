// Zelkor — 1-Wire data logger tool. SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

#include <QWidget>

class TabletDevice;

/// The full state page of a logger. Placeholder until the page is built: it
/// holds the logger it is given.
class StateForm : public QWidget
{
    Q_OBJECT

public:
    explicit StateForm(QWidget* parent = nullptr);
    ~StateForm() override;

    /// Borrowed; null empties the page.
    void setDevice(TabletDevice* logger);
    TabletDevice* device() const { return logger; }

signals:
    void sg_showRealTime();
    void sg_startSequenceNewMission();
    void sg_stopCurrentDevice();
    void sg_updateDevice();
    /// The logger was changed and must be read again.
    void sg_unselectDevice();

private:
    TabletDevice* logger = nullptr;
};
