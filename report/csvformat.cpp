// Zelkor — 1-Wire data logger tool. SPDX-License-Identifier: GPL-3.0-or-later
#include "report/csvformat.h"

#include "core/settings.h"

#include <QObject>

#include <cstdlib>

namespace {

const QString DottedFormat = QStringLiteral("dd.MM.yyyy HH:mm:ss");

int temperatureUnit() { return Settings::instance().temperatureUnit(); }
int temperatureDecimals() { return Settings::instance().temperaturePrecision() + 1; }
int humidityDecimals() { return Settings::instance().humidityPrecision() + 1; }

} // namespace

QString CsvFormat::dateTime(const QDateTime& time)
{
    return time.isValid() ? time.toString(DottedFormat) : QString();
}

QString CsvFormat::duration(int seconds)
{
    const long total = std::labs(long(seconds));
    const long days = total / 86400, hours = total / 3600 % 24, minutes = total / 60 % 60, secs = total % 60;
    auto two = [](long v) { return QStringLiteral("%1").arg(v, 2, 10, QLatin1Char('0')); };
    QString text;
    if (days)
        text += QObject::tr("%1д ").arg(days);
    if (days || hours)
        text += QObject::tr("%1ч ").arg(two(hours));
    if (days || hours || minutes)
        text += QObject::tr("%1м ").arg(two(minutes));
    return text + QObject::tr("%1с").arg(two(secs));
}

QString CsvFormat::value(double value, int kind)
{
    switch (kind) {
    case 1: {
        const int unit = temperatureUnit();
        const double v = unit == 1 ? value * 9 / 5 + 32 : unit == 2 ? value + 273.15 : value;
        return QString::number(v, 'f', temperatureDecimals());
    }
    case 2: return QString::number(value, 'f', humidityDecimals());
    default: return QString::number(value, 'f', 2);
    }
}

QString CsvFormat::difference(double value, int kind)
{
    if (kind == 1)
        return QString::number(temperatureUnit() == 1 ? value * 9 / 5 : value, 'f', temperatureDecimals());
    return CsvFormat::value(value, kind);
}

QString CsvFormat::unit(int kind)
{
    if (kind == 2)
        return QStringLiteral("%");
    if (kind != 1)
        return QString();
    const int unit = temperatureUnit();
    return unit == 1 ? QStringLiteral("°F") : unit == 2 ? QStringLiteral("K") : QStringLiteral("°C");
}

QString CsvFormat::quantityName(int kind)
{
    return kind == 1 ? QObject::tr("Температура") : kind == 2 ? QObject::tr("Влажность") : QObject::tr("Единицы");
}

CsvFormat::SampleTimes::SampleTimes(const QDateTime& first, int step)
    : start(first), interval(step)
{
}

QString CsvFormat::SampleTimes::text(int k) const
{
    return dateTime(start.addSecs(qint64(k) * interval));
}
