// Zelkor — 1-Wire data logger tool. SPDX-License-Identifier: GPL-3.0-or-later
#include "cli/loggersummary.h"

#include "core/settings.h"
#include "core/units.h"
#include "loggers/tabletdevice.h"

#include <QCoreApplication>

#include <climits>

namespace
{

QString timeText(const QDateTime& time)
{
    return time.isValid() ? time.toString(QStringLiteral("yyyy-MM-dd HH:mm:ss")) : QStringLiteral("-");
}

QString yesNo(bool value)
{
    return value ? QCoreApplication::translate("LoggerSummary", "да") : QCoreApplication::translate("LoggerSummary", "нет");
}

QString durationOf(qint64 seconds)
{
    return durationText(int(qMin<qint64>(seconds, INT_MAX)));
}

void addSeries(QStringList& out, const TabletDevice& logger, const TabletDevice::Series& s)
{
    const QString unit = unitSymbol(s.quantity);
    out << QCoreApplication::translate("LoggerSummary", "%1: замеров: %2").arg(s.name).arg(s.values.size());
    if (s.values.isEmpty())
        return;
    auto value = [&](double v) -> QString { return formatValue(v, s.quantity) + QLatin1Char(' ') + unit; };
    out << QCoreApplication::translate("LoggerSummary", "  минимум %1, максимум %2, среднее %3")
               .arg(value(s.minimum), value(s.maximum), value(s.average));
    if (s.quantity == 1) {
        const double energy = Settings::instance().activationEnergy();
        out << QCoreApplication::translate("LoggerSummary", "  средняя кинетическая температура %1 (энергия активации %2 кДж/моль)")
                   .arg(value(s.meanKineticTemperature(energy)), QString::number(energy, 'f', 3));
    }
    if (!s.hasThresholds)
        return;
    out << QCoreApplication::translate("LoggerSummary", "  пороги %1 / %2; ниже: выходов %3, замеров %4; выше: выходов %5, замеров %6")
               .arg(value(s.lowThreshold), value(s.highThreshold))
               .arg(s.lowRuns)
               .arg(s.lowSamples)
               .arg(s.highRuns)
               .arg(s.highSamples);
    const QDateTime start = logger.seriesStartTime();
    const int interval = logger.seriesInterval();
    out << QCoreApplication::translate("LoggerSummary", "  выходы за пороги: %1").arg(s.excursions.size());
    for (const Excursion& e : s.excursions)
        out << QCoreApplication::translate("LoggerSummary", "    %1 %2 .. %3, %4, предельное значение %5")
                   .arg(e.side == Excursion::Side::Low ? QCoreApplication::translate("LoggerSummary", "ниже") : QCoreApplication::translate("LoggerSummary", "выше"),
                       timeText(e.start(start, interval)), timeText(e.end(start, interval)),
                       durationOf(e.seconds(interval)), value(e.extreme));
}

} // namespace

QStringList LoggerSummary::lines(const TabletDevice& logger)
{
    QStringList out;
    out << QCoreApplication::translate("LoggerSummary", "Модель: %1").arg(logger.modelName())
        << QCoreApplication::translate("LoggerSummary", "Семейство: %1").arg(logger.familyName())
        << QCoreApplication::translate("LoggerSummary", "Серийный номер: %1").arg(logger.romText())
        << QCoreApplication::translate("LoggerSummary", "Часы регистратора: %1").arg(timeText(logger.loggerClock()))
        << QCoreApplication::translate("LoggerSummary", "Миссия: %1").arg(logger.missionStateText())
        << QCoreApplication::translate("LoggerSummary", "Начало миссии: %1").arg(timeText(logger.missionStartTime()))
        << QCoreApplication::translate("LoggerSummary", "Конец миссии: %1").arg(timeText(logger.missionEndTime()));
    if (logger.hasComment())
        out << QCoreApplication::translate("LoggerSummary", "Комментарий: %1").arg(logger.comment());
    if (logger.hasLogInfo())
        out << QCoreApplication::translate("LoggerSummary", "Интервал замеров: %1").arg(durationText(logger.sampleInterval()))
            << QCoreApplication::translate("LoggerSummary", "Задержка запуска: %1").arg(durationText(logger.startDelay()))
            << QCoreApplication::translate("LoggerSummary", "Кольцевой буфер: %1").arg(yesNo(logger.isRollover()))
            << QCoreApplication::translate("LoggerSummary", "Ёмкость памяти: %1").arg(logger.logCapacity())
            << QCoreApplication::translate("LoggerSummary", "Замеров миссии: %1%2")
                   .arg(logger.missionSampleCount())
                   .arg(logger.isLogOverflowed() ? QCoreApplication::translate("LoggerSummary", " (память переполнена)") : QString())
            << QCoreApplication::translate("LoggerSummary", "Всего замеров: %1").arg(logger.totalSampleCount())
            << QCoreApplication::translate("LoggerSummary", "Первый замер: %1").arg(timeText(logger.firstSampleTime()))
            << QCoreApplication::translate("LoggerSummary", "Последний замер: %1").arg(timeText(logger.lastSampleTime()));
    if (logger.hasSeries())
        for (int i = 0; i < logger.seriesCount(); ++i)
            if (const TabletDevice::Series* s = logger.series(i))
                addSeries(out, logger, *s);
    return out;
}
