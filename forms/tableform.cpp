// Zelkor — 1-Wire data logger tool. SPDX-License-Identifier: GPL-3.0-or-later
#include "forms/tableform.h"

#include "forms/accessibletext.h"
#include "loggers/tabletdevice.h"

#include "ui_tableform.h"

#include <algorithm>

namespace
{

QTableWidgetItem* makeItem(const QString& text)
{
    auto* item = new QTableWidgetItem(text);
    item->setTextAlignment(Qt::AlignLeft | Qt::AlignVCenter);
    return item;
}

} // namespace

TableForm::TableForm(QWidget* parent)
    : QWidget(parent)
    , ui(new Ui::TableForm)
{
    ui->setupUi(this);
    AccessibleText::followRows(ui->tb_table, tr("Периоды тревог"));
    ui->bt_update->hide();
}

TableForm::~TableForm()
{
    delete ui;
}

void TableForm::setDevice(TabletDevice* device)
{
    // Stored before clearing: the page must never ask the logger it showed
    // before, which its owner may already have deleted.
    logger = device;
    clear();
    if (logger && logger->hasAlarmLog())
        fill();
}

void TableForm::clear()
{
    ui->tb_table->clear();
    ui->tb_table->setRowCount(0);
    ui->tb_table->setColumnCount(0);
    ui->bt_update->setVisible(logger && logger->isDevice() && logger->hasAlarmLog());
}

void TableForm::fill()
{
    ui->bt_update->setVisible(logger->isDevice());
    const TabletDevice::AlarmTable* rows = logger->alarmLog();
    if (!rows || rows->isEmpty())
        return;
    const QStringList& header = rows->first();
    const int columns = header.size();
    ui->tb_table->setColumnCount(columns);
    for (int c = 0; c < columns; ++c)
        ui->tb_table->setHorizontalHeaderItem(c, makeItem(header.at(c)));
    for (int r = 1; r < rows->size(); ++r) {
        const QStringList& cells = rows->at(r);
        const int row = ui->tb_table->rowCount();
        ui->tb_table->insertRow(row);
        for (int c = 0; c < std::min(columns, int(cells.size())); ++c)
            ui->tb_table->setItem(row, c, makeItem(cells.at(c)));
    }
    ui->tb_table->resizeColumnsToContents();
}

void TableForm::on_bt_update_clicked()
{
    emit sg_updateDevice();
}
