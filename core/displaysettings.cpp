// Zelkor — 1-Wire data logger tool. SPDX-License-Identifier: GPL-3.0-or-later
#include "core/displaysettings.h"

#include "core/resourcelocator.h"
#include "core/settings.h"
#include "core/unitformat.h"

#include <QCoreApplication>
#include <QTranslator>

int DisplaySettings::unitOf(int stored)
{
    return stored == 1 || stored == 2 ? stored : 0;
}

int DisplaySettings::decimalsOf(int stored)
{
    return stored >= 1 && stored <= 3 ? stored + 1 : 1;
}

QLocale DisplaySettings::localeOf(int language)
{
    return language == 0 ? QLocale(QLocale::Russian, QLocale::Russia)
                         : QLocale(QLocale::English, QLocale::UnitedStates);
}

QString DisplaySettings::translationFile()
{
    return ResourceLocator::find(QStringLiteral("Translations/translation_en.qm"));
}

void DisplaySettings::installTranslation()
{
    if (Settings::instance().language() == 0)
        return;
    static QTranslator translator;
    const bool loaded = translator.load(translationFile());
    Q_UNUSED(loaded)
    QCoreApplication::installTranslator(&translator);
}

void DisplaySettings::apply()
{
    const Settings& settings = Settings::instance();
    temperatureFormat.unit = unitOf(settings.temperatureUnit());
    temperatureFormat.precision = decimalsOf(settings.temperaturePrecision());
    humidityFormat.precision = decimalsOf(settings.humidityPrecision());
    // The "LX family" option needs nothing here: romText() reads it.
}
