// Zelkor — 1-Wire data logger tool. SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

#include <QStringList>
#include <QUrl>
#include <QWidget>

namespace Ui
{
class CompatibilityForm;
}

/// The portable reader that does the main work of this program without a PC.
class CompatibilityForm : public QWidget
{
    Q_OBJECT

public:
    explicit CompatibilityForm(QWidget* parent = nullptr);
    ~CompatibilityForm() override;

    /// The reader's page, opened by "Показать на сайте".
    static QUrl productAddress();

private slots:
    void on_bt_close_clicked();
    void on_bt_openOnSite_clicked();

private:
    Ui::CompatibilityForm* ui;
};
