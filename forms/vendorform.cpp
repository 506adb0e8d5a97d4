// Zelkor — 1-Wire data logger tool. SPDX-License-Identifier: GPL-3.0-or-later
#include "forms/vendorform.h"

#include <QDesktopServices>
#include <QUrl>

#include "ui_vendorform.h"

VendorForm::VendorForm(QWidget* parent)
    : QWidget(parent, Qt::Dialog)
    , ui(new Ui::VendorForm)
{
    ui->setupUi(this);
    setWindowModality(Qt::ApplicationModal);
}

VendorForm::~VendorForm()
{
    delete ui;
}

void VendorForm::on_bt_close_clicked()
{
    // Closing only hides the window, so the same object can be shown again.
    hide();
}

void VendorForm::on_lb_site0_linkActivated(const QString& link)
{
    // Each site label opens its activated link with the system's default handler.
    QDesktopServices::openUrl(QUrl(link));
}

void VendorForm::on_lb_site1_linkActivated(const QString& link)
{
    QDesktopServices::openUrl(QUrl(link));
}
