// Zelkor — 1-Wire data logger tool. SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

#include <QWidget>

namespace Ui
{
class MeasurementForm;
}

/// The metrology note: the registers of measuring instruments the loggers are entered in.
class MeasurementForm : public QWidget
{
    Q_OBJECT

public:
    explicit MeasurementForm(QWidget* parent = nullptr);
    ~MeasurementForm() override;

private slots:
    void on_bt_close_clicked();

private:
    Ui::MeasurementForm* ui;
};
