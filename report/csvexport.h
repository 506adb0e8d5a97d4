// Zelkor — 1-Wire data logger tool. SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

#include <QString>

class QDateTime;

class TabletDevice_Data;

/**
 * Writes a logger image as a semicolon-separated table: file information,
 * logger, mission, log settings, results per quantity and every sample.
 * UTF-8 without a byte-order mark, whatever the locale, so comments in
 * Cyrillic survive a C/POSIX locale.
 */
class CsvExport
{
public:
    /// An empty text on success, otherwise a translated reason.
    static QString write(const TabletDevice_Data& data, const QString& path);
    /// The whole table as text ("now" is the save time written in it).
    static QString text(const TabletDevice_Data& data, const QDateTime& now);
};
