// Zelkor — 1-Wire data logger tool. SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

// Display helpers every page and both exporters share: values by quantity
// kind, durations, date-time formats, status colours and file-name filtering.

#include "core/unitformat.h"

#include <QString>

/// Quantity kinds as the logger interface hands them out; any other value is
/// a generic quantity (2 decimals, no unit).
enum QuantityKind { QuantityTemperature = 1, QuantityHumidity = 2 };

/// A value in °C / %RH converted to the display unit and written.
QString formatValue(double value, int kind);
/// A value already in the display unit, written without conversion.
QString formatConverted(double value, int kind);
/// A difference (step, resolution, band width) in the display unit.
QString formatDifference(double difference, int kind);
/// A value in °C / %RH converted to the display unit.
double convertValue(double value, int kind);
/// "°C", "°F", "K", "%" or empty.
QString unitSymbol(int kind);
/// "Температура", "Влажность" or "Единицы" (translated).
QString quantityName(int kind);

/// Seconds as "3д 05ч 03м 07с", starting at the largest non-zero unit and
/// always going down to seconds; the sign is dropped.
QString durationText(int seconds);

/// "yyyy-MM-dd HH:mm": dates and times in the views and the wizard.
QString dateTimeFormat();
/// "yyyy-MM-dd HH:mm [ss]": clock displays with seconds.
QString dateTimeFormatSec();
/// "yyyy-MM-dd\nHH:mm": plot axis labels.
QString dateTimeFormatTwoLines();
/// "dd.MM.yyyy HH:mm:ss": the CSV export.
QString dateTimeFormatDotted();

/// Background style sheet for a state: 1 good, 2 warning, 3 error, else neutral.
QString statusStyleSheet(int kind);

/// Every character outside digits, Latin and Russian letters and "-._ ()!"
/// becomes "_", one for one, so the text can go into a file name.
QString safeFileName(const QString& text);
