// Zelkor — 1-Wire data logger tool. SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

#include <QWidget>

namespace Ui
{
class VendorForm;
}

/// The maker's name, web sites, telephones and mail addresses.
class VendorForm : public QWidget
{
    Q_OBJECT

public:
    explicit VendorForm(QWidget* parent = nullptr);
    ~VendorForm() override;

private slots:
    void on_bt_close_clicked();
    void on_lb_site0_linkActivated(const QString& link);
    void on_lb_site1_linkActivated(const QString& link);

private:
    Ui::VendorForm* ui;
};
