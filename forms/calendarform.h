// Zelkor — 1-Wire data logger tool. SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

#include <QDate>
#include <QWidget>

namespace Ui {
class CalendarForm;
}

/// Modal date picker for the date of a delayed mission start.
class CalendarForm : public QWidget
{
    Q_OBJECT

public:
    explicit CalendarForm(QWidget* parent = nullptr);
    ~CalendarForm() override;

    /// Selects `date` and shows the window.
    void setDate(const QDate& date);
    QDate selectedDate() const;

signals:
    void sg_endEdit(const QDate& date);

private slots:
    void on_bt_ok_clicked();
    void on_bt_cancel_clicked();

private:
    Ui::CalendarForm* ui;
};
