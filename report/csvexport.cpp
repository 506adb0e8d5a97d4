// Zelkor — 1-Wire data logger tool. SPDX-License-Identifier: GPL-3.0-or-later
#include "report/csvexport.h"

#include "core/clock.h"
#include "core/saveaside.h"
#include "core/units.h"
#include "core/version.h"
#include "data/tabletdevice_data.h"
#include "loggers/logextent.h"
#include "report/csvformat.h"

#include <QDateTime>
#include <QFile>
#include <QObject>

#include <algorithm>
#include <limits>

namespace
{

using Series = TabletDevice::Series;

class Table
{
public:
    void title(const QString& text) { out += text + QLatin1Char('\n'); }
    void row(const QString& label, const QString& value = QString())
    {
        out += label + value + QLatin1Char('\n');
    }
    void end() { out += QLatin1Char('\n'); }
    QString out;
};

// A count of samples times an interval, as seconds for durationText. The
// product can pass the int range for values decoded from a damaged or forged
// image; it saturates instead of overflowing.
int clampedSeconds(qint64 seconds)
{
    return int(
        std::clamp<qint64>(seconds, -std::numeric_limits<int>::max(), std::numeric_limits<int>::max()));
}

int spanSeconds(qint64 samples, int interval)
{
    return clampedSeconds(samples * qint64(interval));
}

void fileSection(Table& t, const QDateTime& now)
{
    t.title(QObject::tr("// Информация о файле \\"));
    t.row(QObject::tr("Создано программой;"), QStringLiteral("LX Zelkor"));
    t.row(QObject::tr("Версия программы;v%1").arg(programVersion()));
    t.row(QObject::tr("Дата сохранения;"), CsvFormat::dateTime(now));
    t.end();
}

void loggerSection(Table& t, const TabletDevice& data)
{
    t.title(QObject::tr("// Регистратор \\"));
    t.row(QObject::tr("Тип регистратора;"), data.modelName());
    t.row(QObject::tr("Серийный номер;'%1'").arg(data.romText()));
    t.row(QObject::tr("Время регистратора;"), CsvFormat::dateTime(data.loggerClock()));
    if (data.hasComment())
        t.row(QObject::tr("Комментарий;'%1'").arg(data.comment()));
    t.end();
}

void missionSection(Table& t, const TabletDevice& data)
{
    t.title(QObject::tr("// Миссия \\"));
    t.row(QObject::tr("Состояние миссии;"), data.missionStateText());
    t.row(QObject::tr("Начало миссии;"), CsvFormat::dateTime(data.missionStartTime()));
    t.row(QObject::tr("Конец миссии;"), CsvFormat::dateTime(data.missionEndTime()));
    t.end();
}

void logSection(Table& t, const TabletDevice& data, const LogExtent& extent)
{
    t.title(QObject::tr("// Информация о журнале \\"));
    t.row(QObject::tr("Задержка запуска;"), durationText(data.startDelay()));
    t.row(QObject::tr("Режим измерений;"),
        data.isRollover() ? QObject::tr("Циклический") : QObject::tr("Однократный"));
    t.row(QObject::tr("Общее число замеров;"), QString::number(data.totalSampleCount()));
    t.row(QObject::tr("Ёмкость буфера измерений;"), QString::number(data.logCapacity()));
    t.row(QObject::tr("Количество замеров в миссии;"), QString::number(data.missionSampleCount()));
    t.row(QObject::tr("Интервал измерений;"), durationText(data.sampleInterval()));
    t.row(QObject::tr("Продолжительность измерений;"), durationText(clampedSeconds(extent.seconds())));
    t.row(QObject::tr("Начало измерений;"), CsvFormat::dateTime(data.firstSampleTime()));
    t.row(QObject::tr("Конец измерений;"), CsvFormat::dateTime(data.lastSampleTime()));
    t.end();
}

void statisticsRows(Table& t, const TabletDevice& data, const Series& s, int kind, const LogExtent& extent)
{
    const QString unit = unitSymbol(kind);
    const QString averageLabel
        = kind == 1 ? QObject::tr("Средняя температура;") : QObject::tr("Средняя влажность;");
    const QString extremesLabel = QObject::tr("Предельные зафиксированные значения;");
    if (s.values.isEmpty()) {
        t.row(averageLabel);
        t.row(extremesLabel);
    } else {
        t.row(extremesLabel,
            QStringLiteral("%1 / %2 %3")
                .arg(formatValue(s.minimum, kind), formatValue(s.maximum, kind), unit));
        t.row(averageLabel, QStringLiteral("%1 %2").arg(formatValue(s.average, kind), unit));
    }
    const QString yes = QObject::tr("Да"), no = QObject::tr("Нет");
    t.row(QObject::tr("Нарушение порога;"),
        QStringLiteral("%1 / %2").arg(s.lowRuns ? yes : no, s.highRuns ? yes : no));
    const int step = data.sampleInterval();
    t.row(QObject::tr("Максимальное время нарушения;"),
        QStringLiteral("%1 / %2").arg(durationText(spanSeconds(s.longestLowRun, step)),
            durationText(spanSeconds(s.longestHighRun, step))));
    t.row(QObject::tr("Общее время нарушений;"),
        QStringLiteral("%1 (%3 %)/ %2 (%4 %)")
            .arg(durationText(spanSeconds(s.lowSamples, step)),
                durationText(spanSeconds(s.highSamples, step)), extent.shareText(s.lowSamples),
                extent.shareText(s.highSamples)));
}

void resultsSection(Table& t, const TabletDevice& data, int kind, int seriesIndex, const LogExtent& extent)
{
    const bool temperature = kind == 1;
    const TabletDevice::Range& range = temperature ? data.temperatureRange() : data.humidityRange();
    const TabletDevice::Thresholds thresholds
        = temperature ? data.temperatureThresholds() : data.humidityThresholds();
    const QString unit = unitSymbol(kind);

    t.title(temperature ? QObject::tr("// Результаты измерения температуры \\")
                        : QObject::tr("// Результаты измерения влажности \\"));
    t.row(QObject::tr("Точность измерений;"),
        QStringLiteral("%1 %2").arg(formatDifference(range.resolution, kind), unit));
    t.row(temperature ? QObject::tr("Температурный диапазон;") : QObject::tr("Диапазон влажности;"),
        QStringLiteral("%1 / %2 %3")
            .arg(formatValue(range.minValue, kind), formatValue(range.maxValue, kind), unit));
    t.row(temperature ? QObject::tr("Температурные пороги;") : QObject::tr("Пороги влажности;"),
        QStringLiteral("%1 / %2 %3")
            .arg(formatValue(range.thresholdValue(thresholds.first), kind),
                formatValue(range.thresholdValue(thresholds.second), kind), unit));
    const Series* s = data.hasSeries() ? data.series(seriesIndex) : nullptr;
    if (s && s->quantity == kind)
        statisticsRows(t, data, *s, kind, extent);
    t.end();
}

void seriesSection(Table& t, const TabletDevice& data, const Series& s)
{
    t.title(QObject::tr("// Графические данные \\"));
    t.row(QObject::tr("Имя графика;"), s.name);
    t.row(QObject::tr("Тип графика;"), quantityName(s.quantity));
    t.row(QObject::tr("---Время---;---Значение[%1]---").arg(unitSymbol(s.quantity)));
    CsvFormat::SampleTimes times(data.seriesStartTime(), data.seriesInterval());
    t.out.reserve(t.out.size() + s.values.size() * 32);
    for (int k = 0; k < s.values.size(); ++k) {
        QString value = formatValue(s.values[k], s.quantity);
        value.replace(QLatin1Char('.'), QLatin1Char(','));
        t.out += times.text(k) + QLatin1Char(';') + value + QLatin1Char('\n');
    }
    t.end();
}

} // namespace

QString CsvExport::text(const TabletDevice_Data& data, const QDateTime& now)
{
    const LogExtent extent(data);
    Table t;
    fileSection(t, now);
    loggerSection(t, data);
    missionSection(t, data);
    if (data.hasLogInfo())
        logSection(t, data, extent);
    if (data.isTemperatureLogged())
        resultsSection(t, data, 1, 0, extent);
    if (data.isHumidityLogged())
        resultsSection(t, data, 2, data.isTemperatureLogged() ? 1 : 0, extent);
    if (data.hasSeries())
        for (int i = 0; i < data.seriesCount(); ++i)
            if (const Series* s = data.series(i))
                seriesSection(t, data, *s);
    return t.out;
}

QString CsvExport::write(const TabletDevice_Data& data, const QString& path)
{
    // A full disk must not pass for a saved table, nor leave half of one.
    return SaveAside::write(path, text(data, Clock::instance().now()).toUtf8());
}
