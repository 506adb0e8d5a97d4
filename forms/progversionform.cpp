// Zelkor — 1-Wire data logger tool. SPDX-License-Identifier: GPL-3.0-or-later
#include "forms/progversionform.h"

#include "core/version.h"

#include "ui_progversionform.h"

ProgVersionForm::ProgVersionForm(QWidget* parent)
    : QWidget(parent, Qt::Dialog)
    , ui(new Ui::ProgVersionForm)
{
    ui->setupUi(this);
    setWindowModality(Qt::ApplicationModal);
    ui->lb_version_value->setText(programVersion());
    ui->lb_buildDT_value->setText(programBuildDate());
}

ProgVersionForm::~ProgVersionForm()
{
    delete ui;
}

void ProgVersionForm::on_bt_close_clicked()
{
    hide();
}
