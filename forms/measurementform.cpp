// Zelkor — 1-Wire data logger tool. SPDX-License-Identifier: GPL-3.0-or-later
#include "forms/measurementform.h"

#include "ui_measurementform.h"

MeasurementForm::MeasurementForm(QWidget* parent)
    : QWidget(parent, Qt::Dialog)
    , ui(new Ui::MeasurementForm)
{
    ui->setupUi(this);
    // Application-modal: the rest of the program waits until this note goes.
    setWindowModality(Qt::ApplicationModal);
}

MeasurementForm::~MeasurementForm()
{
    delete ui;
}

void MeasurementForm::on_bt_close_clicked()
{
    // Only hidden, never deleted, so the same window can be shown again.
    hide();
}
