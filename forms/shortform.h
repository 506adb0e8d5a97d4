// Zelkor — 1-Wire data logger tool. SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

#include <QWidget>

namespace Ui {
class ShortForm;
}

class TabletDevice;

/// The short summary of a logger: mission state, logger clock, comment, and
/// the buttons of the commonest actions, which the device panel carries out.
class ShortForm : public QWidget
{
    Q_OBJECT

public:
    explicit ShortForm(QWidget* parent = nullptr);
    ~ShortForm() override;

    /// Borrowed; refills the page; null shows "Регистратор не выбран".
    void setDevice(TabletDevice* logger);
    TabletDevice* device() const { return logger; }

signals:
    /// Emitted with false by "Показать полную информацию".
    void sg_showStateForm(bool);
    void sg_showRealTime();
    void sg_startSequenceNewMission();
    void sg_stopCurrentDevice();
    void sg_updateDevice();

private:
    void fill();

    Ui::ShortForm* ui;
    TabletDevice* logger = nullptr;
};
