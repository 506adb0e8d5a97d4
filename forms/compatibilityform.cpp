// Zelkor — 1-Wire data logger tool. SPDX-License-Identifier: GPL-3.0-or-later
#include "forms/compatibilityform.h"

#include <QDesktopServices>

#include "ui_compatibilityform.h"

// Qt::Dialog with application modality blocks the other windows while this one is shown.
CompatibilityForm::CompatibilityForm(QWidget* parent)
    : QWidget(parent, Qt::Dialog)
    , ui(new Ui::CompatibilityForm)
{
    ui->setupUi(this);
    setWindowModality(Qt::ApplicationModal);
}

CompatibilityForm::~CompatibilityForm()
{
    delete ui;
}

void CompatibilityForm::on_bt_close_clicked()
{
    // Only hidden, so the same window can be shown again.
    hide();
}

QUrl CompatibilityForm::productAddress()
{
    return QUrl(QStringLiteral("https://zelkor.example/reader"));
}

void CompatibilityForm::on_bt_openOnSite_clicked()
{
    // The page opens in the system's default browser.
    QDesktopServices::openUrl(productAddress());
}
