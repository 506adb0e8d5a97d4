// Zelkor — 1-Wire data logger tool. SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

#include <QLocale>
#include <QString>

class QTranslator;

/// Applies the stored display settings to temperatureFormat and
/// humidityFormat, mapping out-of-range values to the first menu choice, so the
/// program and the command-line tool write values the same way. The stored
/// settings are only read, never rewritten.
class DisplaySettings
{
public:
    static void apply();
    /// The English translation when the stored language asks for it (a missing
    /// file leaves the Russian texts). For programs whose start-up does not
    /// install it already.
    static void installTranslation();
    /// A stored unit as the menu shows it: 1 °F, 2 K, anything else °C.
    static int unitOf(int stored);
    /// A stored precision index as decimals: 1..3 give 2..4, anything else 1.
    static int decimalsOf(int stored);
    /// The locale of a stored language (0 Russian, anything else English), made
    /// the default at start so calendars and dates speak the same language as
    /// the rest of the window.
    static QLocale localeOf(int language);
    /// The English translation file as the resource lookup finds it; empty
    /// when there is none.
    static QString translationFile();
    /// Loads into `translator` Qt's own texts (file dialogs, standard
    /// buttons) for a stored language, from the system's Qt translations.
    /// Qt speaks English by itself, so only Russian needs a file. False when
    /// none was loaded.
    static bool loadQtTranslation(QTranslator& translator, int language);
};
