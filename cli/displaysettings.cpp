// Zelkor — 1-Wire data logger tool. SPDX-License-Identifier: GPL-3.0-or-later
#include "cli/displaysettings.h"

#include "core/settings.h"

#include <QCoreApplication>
#include <QTranslator>

void DisplaySettings::apply()
{
    const Settings& settings = Settings::instance();
    if (settings.language() != 0) {
        // Like the program: a missing translation leaves the Russian texts.
        static QTranslator translator;
        const bool loaded = translator.load(QStringLiteral("Translations/translation_en"));
        Q_UNUSED(loaded)
        QCoreApplication::installTranslator(&translator);
    }
    // The "LX family" option is read where ROM codes are written (romText);
    // display unit and precisions are read where values are written.
}
