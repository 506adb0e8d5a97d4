// Zelkor — 1-Wire data logger tool. SPDX-License-Identifier: GPL-3.0-or-later
#include "core/unitformat.h"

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
