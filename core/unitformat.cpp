// Zelkor — 1-Wire data logger tool. SPDX-License-Identifier: GPL-3.0-or-later
#include "core/unitformat.h"

#include <QCoreApplication>
#include <QLocale>

#include <cmath>

// Constant-initialised: usable from any static initialiser, whatever the order.
UnitFormat temperatureFormat(UnitFormat::Temperature, 0, 2);
UnitFormat humidityFormat(UnitFormat::Humidity, 0, 2);

namespace {
enum TemperatureUnit { Celsius = 0, Fahrenheit = 1, Kelvin = 2 };
}

double UnitFormat::fromCelsius(double celsius) const
{
    if (quantity != Temperature)
        return celsius;
    switch (unit) {
    case Fahrenheit: return celsius * 9 / 5 + 32;
    case Kelvin: return celsius + 273.15;
    default: return celsius;
    }
}

double UnitFormat::toCelsius(double value) const
{
    if (quantity != Temperature)
        return value;
    switch (unit) {
    case Fahrenheit: return (value - 32) * 5 / 9;
    case Kelvin: return value - 273.15;
    default: return value;
    }
}

QString UnitFormat::number(double value) const
{
    return QString::number(value, 'f', precision);
}

QString UnitFormat::text(double value) const
{
    return number(fromCelsius(value));
}

QString UnitFormat::differenceText(double difference) const
{
    // A kelvin step equals a Celsius step; only Fahrenheit scales.
    if (quantity == Temperature && unit == Fahrenheit)
        return number(difference * 9 / 5);
    return number(difference);
}

QString UnitFormat::symbol() const
{
    if (quantity != Temperature)
        return QStringLiteral("%");
    switch (unit) {
    case Fahrenheit: return QStringLiteral("°F");
    case Kelvin: return QStringLiteral("K");
    default: return QStringLiteral("°C");
    }
}

bool UnitFormat::parse(const QString& text, double* value, QString* reason) const
{
    QString number = text.trimmed();
    const QString unitSymbol = symbol();
    if (number.endsWith(unitSymbol))
        number.chop(unitSymbol.size());
    else if (quantity == Temperature && number.endsWith(QStringLiteral("°")))
        number.chop(1);
    number = number.trimmed();
    // Russian keyboards type a decimal comma; both mean the same here.
    number.replace(QLatin1Char(','), QLatin1Char('.'));
    // A minus sign as typographers (and some keyboards) write it.
    number.replace(QChar(0x2212), QLatin1Char('-'));
    auto refuse = [&](const QString& why) {
        if (reason)
            *reason = why;
        return false;
    };
    if (number.isEmpty())
        return refuse(QCoreApplication::translate("UnitFormat", "Введите число, например 3,5"));
    bool ok = false;
    // The C locale: no group separators, so "1.5.2" or "1,500.5" is refused
    // rather than read as some other number.
    const double typed = QLocale::c().toDouble(number, &ok);
    if (!ok || !std::isfinite(typed))
        return refuse(QCoreApplication::translate("UnitFormat", "«%1» не число; введите, например, 3,5").arg(text.trimmed()));
    if (value)
        *value = toCelsius(typed);
    if (reason)
        reason->clear();
    return true;
}
