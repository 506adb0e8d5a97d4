// Zelkor — 1-Wire data logger tool. SPDX-License-Identifier: GPL-3.0-or-later
#include "forms/calendarform.h"

#include "ui_calendarform.h"

// Qt::Dialog makes the picker a separate top-level window even with a parent.
CalendarForm::CalendarForm(QWidget* parent)
    : QWidget(parent, Qt::Dialog)
    , ui(new Ui::CalendarForm)
{
    ui->setupUi(this);
    setWindowModality(Qt::ApplicationModal);
    // Dates outside this range cannot be picked, from the grid or the date editor.
    ui->calendarWidget->setDateRange(QDate(2000, 1, 1), QDate(2099, 12, 31));
    ui->calendarWidget->setGridVisible(true);
    ui->calendarWidget->setHorizontalHeaderFormat(QCalendarWidget::ShortDayNames);
    ui->calendarWidget->setVerticalHeaderFormat(QCalendarWidget::NoVerticalHeader);
    ui->calendarWidget->setNavigationBarVisible(true);
    ui->calendarWidget->setDateEditEnabled(true);
}

CalendarForm::~CalendarForm()
{
    delete ui;
}

void CalendarForm::setDate(const QDate& date)
{
    ui->calendarWidget->setSelectedDate(date);
    // Selecting the date also shows the window, so one call is enough to open the picker on a
    // given date.
    show();
}

QDate CalendarForm::selectedDate() const
{
    return ui->calendarWidget->selectedDate();
}

void CalendarForm::on_bt_ok_clicked()
{
    // sg_endEdit is emitted only here; Cancel hides without a signal, so the listener's date stays
    // as it was.
    emit sg_endEdit(ui->calendarWidget->selectedDate());
    hide();
}

void CalendarForm::on_bt_cancel_clicked()
{
    hide();
}
