// Zelkor — 1-Wire data logger tool. SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

#include <QByteArray>
#include <QString>

class TabletDevice;

/**
 * Writes a logger as one JSON document ("zelkor-logger/1") for other programs:
 * identity, mission, every series with its samples, statistics, mean kinetic
 * temperature and excursions. Values in °C and %RH whatever the display
 * settings; times as logger-local ISO 8601 date-times without offset; UTF-8.
 * Keys keep the documented order, so a person can read the file too.
 */
class JsonExport
{
public:
    static constexpr const char* Format = "zelkor-logger/1";

    /// The document; `activationEnergy` in kJ/mol for the mean kinetic temperature.
    static QByteArray document(const TabletDevice& logger, double activationEnergy);
    /// Writes the document (with the stored activation energy) to `path`
    /// through a file written aside; an empty text on success, else a
    /// translated reason.
    static QString write(const TabletDevice& logger, const QString& path);
};
