// Zelkor — 1-Wire data logger tool. SPDX-License-Identifier: GPL-3.0-or-later
// Renders the program's windows and pages to PNG files, offscreen, on
// simulated lines at a fixed time, in Russian or English:
//     zelkor-screenshots --lang en --out DIR [--only AREA] [--check-names]
#include "core/clock.h"
#include "core/displaysettings.h"
#include "core/settings.h"
#include "forms/groupboxtitlestyle.h"
#include "sim/virtualclock.h"
#include "shots/shotregistry.h"
#include "tests/support/scripteddialogs.h"

#include <QApplication>
#include <QCommandLineParser>
#include <QDir>
#include <QTextStream>
#include <QTranslator>

int main(int argc, char* argv[])
{
    QApplication app(argc, argv);
    GroupBoxTitleStyle::install();
    QCommandLineParser parser;
    parser.addHelpOption();
    const QCommandLineOption langOption(QStringLiteral("lang"), QStringLiteral("ru or en"), QStringLiteral("lang"),
                                        QStringLiteral("ru"));
    const QCommandLineOption outOption(QStringLiteral("out"), QStringLiteral("output folder"), QStringLiteral("dir"));
    const QCommandLineOption onlyOption(QStringLiteral("only"), QStringLiteral("areas whose name contains this"),
                                        QStringLiteral("area"));
    const QCommandLineOption checkOption(QStringLiteral("check-names"),
                                         QStringLiteral("fail on controls without an accessible name"));
    parser.addOptions({langOption, outOption, onlyOption, checkOption});
    parser.process(app);

    QTextStream err(stderr);
    const QString lang = parser.value(langOption);
    const QString out = parser.value(outOption);
    if (out.isEmpty() || (lang != QLatin1String("ru") && lang != QLatin1String("en"))) {
        err << "usage: zelkor-screenshots --lang ru|en --out DIR [--only AREA]\n";
        return 2;
    }
    if (!QDir().mkpath(out)) {
        err << "cannot create " << out << "\n";
        return 1;
    }

    QTranslator translator;
    if (lang == QLatin1String("en")) {
        const QString qm = QCoreApplication::applicationDirPath() + QStringLiteral("/Translations/translation_en");
        if (!translator.load(qm)) {
            err << "cannot load " << qm << ".qm\n";
            return 1;
        }
        QCoreApplication::installTranslator(&translator);
        Settings::instance().setLanguage(1);
    }

    // Dates and day names in the language of the pictures, and one fixed
    // time for every page, so pictures differ only when the pages do.
    QLocale::setDefault(DisplaySettings::localeOf(lang == QLatin1String("en") ? 1 : 0));
    sim::VirtualClock clock(QDateTime(QDate(2026, 12, 15), QTime(10, 30, 12), Qt::LocalTime));
    Clock::install(&clock);

    // No page may stop on a real box while pictures are taken.
    ScriptedDialogs dialogs;
    ShotContext context(out, lang);
    context.setCheckNames(parser.isSet(checkOption));
    ShotRegistry::run(context, parser.value(onlyOption));
    Clock::install(nullptr);
    for (const QString& file : context.saved())
        QTextStream(stdout) << file << "\n";
    for (const QString& fault : context.faults())
        err << fault << "\n";
    return context.faults().isEmpty() ? 0 : 1;
}
