// Zelkor — 1-Wire data logger tool. SPDX-License-Identifier: GPL-3.0-or-later
#include "core/displaysettings.h"

#include "core/resourcelocator.h"
#include "core/settings.h"
#include "core/unitformat.h"

#include <QCoreApplication>
#include <QLibraryInfo>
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

bool DisplaySettings::loadQtTranslation(QTranslator& translator, int language)
{
    // Qt's own texts are English already, so only language 0 (Russian) needs a file; any other
    // value returns false and leaves `translator` untouched.
    if (language != 0)
        return false;
    // "qt_ru" gathers qtbase_ru and the other modules' files (Debian's
    // qttranslations5-l10n); the program's own folder first, for a copy
    // shipped beside it.
    const QLocale russian = localeOf(0);
    // The Translations folder beside the executable comes first, so a copy shipped with the
    // program wins over the system's Qt translations; the first folder that loads ends the search.
    const QStringList folders{QCoreApplication::applicationDirPath() + QStringLiteral("/Translations"),
                              QLibraryInfo::location(QLibraryInfo::TranslationsPath)};
    for (const QString& folder : folders)
        if (translator.load(russian, QStringLiteral("qt"), QStringLiteral("_"), folder))
            return true;
    return false;
}

void DisplaySettings::installTranslation()
{
    // Language 0 is Russian, the language the source texts are written in, so there is nothing to
    // install.
    if (Settings::instance().language() == 0)
        return;
    // Static because the application keeps only the translator's address after
    // installTranslator(), so it must outlive this call.
    static QTranslator translator;
    // A failed load still installs an empty translator, which leaves the Russian source texts.
    const bool loaded = translator.load(translationFile());
    Q_UNUSED(loaded)
    QCoreApplication::installTranslator(&translator);
}

void DisplaySettings::apply()
{
    const Settings& settings = Settings::instance();
    // Each stored index is mapped through unitOf()/decimalsOf(): a stored temperature precision of
    // 2 gives 3 decimals, and a stored unit of 7 gives 0 (°C).
    temperatureFormat.unit = unitOf(settings.temperatureUnit());
    temperatureFormat.precision = decimalsOf(settings.temperaturePrecision());
    humidityFormat.precision = decimalsOf(settings.humidityPrecision());
    // The "LX family" option needs nothing here: romText() reads it.
}
