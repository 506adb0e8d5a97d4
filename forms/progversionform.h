// Zelkor — 1-Wire data logger tool. SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

#include <QWidget>

namespace Ui
{
class ProgVersionForm;
}

/// The program version and the date of its release.
class ProgVersionForm : public QWidget
{
    Q_OBJECT

public:
    explicit ProgVersionForm(QWidget* parent = nullptr);
    ~ProgVersionForm() override;

private slots:
    void on_bt_close_clicked();

private:
    Ui::ProgVersionForm* ui;
};
