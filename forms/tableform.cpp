// Zelkor — 1-Wire data logger tool. SPDX-License-Identifier: GPL-3.0-or-later
#include "forms/tableform.h"
#include "forms/tablefit.h"

#include "forms/accessibletext.h"
#include "core/units.h"
#include "loggers/tabletdevice.h"

#include "ui_tableform.h"

#include <QLabel>

#include <algorithm>
#include <climits>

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
    // One line above the table: where the rows come from, or why there are none.
    note = new QLabel(this);
    note->setObjectName(QStringLiteral("lb_note"));
    note->setAccessibleName(tr("Пояснение к таблице"));
    note->setWordWrap(true);
    ui->vLay_main->insertWidget(0, note);
    showNote(tr("Регистратор не выбран"));
}

void TableForm::showNote(const QString& text)
{
    note->setText(text);
    note->setVisible(!text.isEmpty());
}

void TableForm::setEmptyText(const QString& text)
{
    emptyText = text;
    if (!logger)
        showNote(emptyText);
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
    if (!logger)
        showNote(emptyText.isEmpty() ? tr("Регистратор не выбран") : emptyText);
    else if (logger->hasAlarmLog())
        fill();
    else
        fillComputed();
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
    const bool none = !rows || rows->size() < 2;
    showNote(none ? tr("Регистратор не записал ни одного выхода за пороги") : QString());
    if (rows && !rows->isEmpty())
        showRows(*rows);
}

TabletDevice::AlarmTable TableForm::excursionRows(const TabletDevice& logger)
{
    struct Found {
        const TabletDevice::Series* series;
        Excursion excursion;
    };
    QList<Found> found;
    for (int i = 0; i < logger.seriesCount(); ++i) {
        const TabletDevice::Series* series = logger.series(i);
        if (series && series->hasThresholds)
            for (const Excursion& e : series->excursions)
                found.append({series, e});
    }
    // In the order they began, as the DS1921's own table.
    std::stable_sort(found.begin(), found.end(), [](const Found& a, const Found& b) {
        return a.excursion.firstSample < b.excursion.firstSample;
    });
    TabletDevice::AlarmTable rows;
    // Headers on two lines where they are wider than their values, so all
    // six columns fit the default window.
    rows.append({tr("Величина"), tr("Выход\nза порог"), tr("Начало"), tr("Конец"), tr("Длительность"),
                 tr("Крайнее\nзначение")});
    const QDateTime start = logger.seriesStartTime();
    const int interval = logger.seriesInterval();
    const QString format = dateTimeFormat();
    for (const Found& f : found) {
        const Excursion& e = f.excursion;
        // The quantity's short name: the series' own ("…замеры") widens the table past the page.
        rows.append({quantityName(f.series->quantity), e.side == Excursion::Side::Low ? tr("Нижний") : tr("Верхний"),
                     e.start(start, interval).toString(format), e.end(start, interval).toString(format),
                     durationText(int(std::min<qint64>(e.seconds(interval), INT_MAX))),
                     formatValue(e.extreme, f.series->quantity) + QLatin1Char(' ') + unitSymbol(f.series->quantity)});
    }
    return rows;
}

void TableForm::fillComputed()
{
    bool samples = false;
    for (int i = 0; i < logger->seriesCount(); ++i)
        if (const TabletDevice::Series* series = logger->series(i))
            samples = samples || !series->values.isEmpty();
    if (!samples) {
        showNote(tr("Нечего показать: в памяти регистратора нет ни одного замера"));
        return;
    }
    const TabletDevice::AlarmTable rows = excursionRows(*logger);
    // The chip keeps no alarm log: these rows are the program's reading of
    // the samples, and must not pass for the logger's own record.
    showNote(rows.size() > 1
                 ? tr("Выходы за пороги найдены программой по замерам (регистратор не ведёт журнала тревог)")
                 : tr("Программа не нашла в замерах ни одного выхода за пороги (регистратор не ведёт журнала тревог)"));
    showRows(rows);
}

void TableForm::showRows(const TabletDevice::AlarmTable& table)
{
    const TabletDevice::AlarmTable* rows = &table;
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
    TableFit::keep(ui->tb_table);
}

void TableForm::on_bt_update_clicked()
{
    emit sg_updateDevice();
}
