// Zelkor — 1-Wire data logger tool. SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

#include <QString>

/// How one quantity is shown: its display unit and number of decimals.
/// Values inside the program are always °C and %RH; conversion happens only
/// here, on the way to the screen or from an entry field.
class UnitFormat
{
public:
    enum Quantity { Temperature = 1, Humidity = 2 };

    constexpr UnitFormat(Quantity quantity, int unit, int precision)
        : unit(unit), precision(precision), quantity(quantity)
    {
    }

    /// Temperature: 0 °C, 1 °F, 2 K. Humidity: always 0 (%RH).
    int unit;
    /// Decimals written.
    int precision;

    /// °C to the display unit (humidity passes unchanged).
    double fromCelsius(double celsius) const;
    /// Display unit back to °C.
    double toCelsius(double value) const;
    /// A value in °C (or %RH) written in the display unit with `precision` decimals.
    QString text(double value) const;
    /// A difference (step, resolution, band width): scaled for °F, never offset.
    QString differenceText(double difference) const;
    /// "°C", "°F", "K" or "%".
    QString symbol() const;
    /// `value` with exactly `precision` decimals, no conversion.
    QString number(double value) const;
    /// A value typed in the display unit, back in °C (or %RH). A decimal
    /// comma is taken like a point, and the unit symbol may follow. False,
    /// with the reason for the operator in `reason`, when the text is no
    /// finite number.
    bool parse(const QString& text, double* value, QString* reason = nullptr) const;

private:
    Quantity quantity;
};

/// The two process-wide formats; the main window sets them from the settings
/// store at start and on every menu choice. Both start as unit 0, 2 decimals.
extern UnitFormat temperatureFormat;
extern UnitFormat humidityFormat;
