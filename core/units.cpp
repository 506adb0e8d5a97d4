// Zelkor — 1-Wire data logger tool. SPDX-License-Identifier: GPL-3.0-or-later
#include "core/units.h"

#include <QObject>

#include <cstdlib>

namespace {

// Generic quantities have no display format of their own.
const int genericPrecision = 2;

QString generic(double value)
{
    return QString::number(value, 'f', genericPrecision);
}

bool allowedInFileName(QChar c)
{
    const ushort u = c.unicode();
    if ((u >= '0' && u <= '9') || (u >= 'A' && u <= 'Z') || (u >= 'a' && u <= 'z'))
        return true;
    // А..Я, а..я and Ё, ё.
    if ((u >= 0x0410 && u <= 0x044F) || u == 0x0401 || u == 0x0451)
        return true;
    switch (u) {
    case '-':
    case '.':
    case '_':
    case ' ':
    case '(':
    case ')':
    case '!': return true;
    default: return false;
    }
}

}  // namespace

QString formatValue(double value, int kind)
{
    switch (kind) {
    case QuantityTemperature: return temperatureFormat.text(value);
    case QuantityHumidity: return humidityFormat.text(value);
    default: return generic(value);
    }
}

QString formatConverted(double value, int kind)
{
    switch (kind) {
    case QuantityTemperature: return temperatureFormat.number(value);
    case QuantityHumidity: return humidityFormat.text(value);
    default: return generic(value);
    }
}

QString formatDifference(double difference, int kind)
{
    switch (kind) {
    case QuantityTemperature: return temperatureFormat.differenceText(difference);
    case QuantityHumidity: return humidityFormat.text(difference);
    default: return generic(difference);
    }
}

double convertValue(double value, int kind)
{
    return kind == QuantityTemperature ? temperatureFormat.fromCelsius(value) : value;
}

QString unitSymbol(int kind)
{
    switch (kind) {
    case QuantityTemperature: return temperatureFormat.symbol();
    case QuantityHumidity: return humidityFormat.symbol();
    default: return QString();
    }
}

QString quantityName(int kind)
{
    switch (kind) {
    case QuantityTemperature: return QObject::tr("Температура");
    case QuantityHumidity: return QObject::tr("Влажность");
    default: return QObject::tr("Единицы");
    }
}

QString durationText(int seconds)
{
    // 64 bits: the magnitude of the most negative int does not fit in an int.
    const qint64 total = std::llabs(qint64(seconds));
    const qint64 days = total / 86400;
    const qint64 hours = total / 3600 % 24;
    const qint64 minutes = total / 60 % 60;
    const qint64 secs = total % 60;
    auto two = [](qint64 v) { return QStringLiteral("%1").arg(v, 2, 10, QLatin1Char('0')); };

    QString text;
    if (days > 0)
        text += QObject::tr("%1д ").arg(days);
    if (!text.isEmpty() || hours > 0)
        text += QObject::tr("%1ч ").arg(two(hours));
    if (!text.isEmpty() || minutes > 0)
        text += QObject::tr("%1м ").arg(two(minutes));
    text += QObject::tr("%1с").arg(two(secs));
    return text;
}

QString dateTimeFormat()
{
    return QStringLiteral("yyyy-MM-dd HH:mm");
}

QString dateTimeFormatSec()
{
    return QStringLiteral("yyyy-MM-dd HH:mm [ss]");
}

QString dateTimeFormatTwoLines()
{
    return QStringLiteral("yyyy-MM-dd\nHH:mm");
}

QString dateTimeFormatDotted()
{
    return QStringLiteral("dd.MM.yyyy HH:mm:ss");
}

QString statusStyleSheet(int kind)
{
    switch (kind) {
    case 1: return QStringLiteral("background-color: rgb(192, 255, 192);");
    case 2: return QStringLiteral("background-color: rgb(255, 192, 128);");
    case 3: return QStringLiteral("background-color: rgb(255, 192, 192);");
    default: return QStringLiteral("background-color: rgb(255, 255, 255);");
    }
}

QString safeFileName(const QString& text)
{
    QString result = text;
    for (QChar& c : result)
        if (!allowedInFileName(c))
            c = QLatin1Char('_');
    return result;
}
