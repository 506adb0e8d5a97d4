// Zelkor — 1-Wire data logger tool. SPDX-License-Identifier: GPL-3.0-or-later
#include "app/mainform.h"
#include "app/singleinstance.h"
#include "core/displaysettings.h"
#include "core/settings.h"
#include "forms/groupboxtitlestyle.h"
#include "forms/messages.h"

#include <QApplication>
#include <QDir>
#include <QFileInfo>
#include <QLocale>
#include <QTranslator>

namespace {

// The folder of plug-ins shipped with the program. It is taken next to the
// executable, not in the working folder: a "Plugins" folder in whatever
// folder the program is started from would otherwise have its code loaded.
QString pluginFolder()
{
    const QFileInfo self(QStringLiteral("/proc/self/exe"));
    return QDir(self.canonicalPath()).filePath(QStringLiteral("Plugins"));
}

}  // namespace

int main(int argc, char* argv[])
{
    // Appended, so Qt's own plug-in folders keep precedence. Before the
    // application exists, so platform plug-ins may come from there too.
    QStringList libraryPaths = QCoreApplication::libraryPaths();
    libraryPaths.append(pluginFolder());
    QCoreApplication::setLibraryPaths(libraryPaths);

    QApplication app(argc, argv);
    GroupBoxTitleStyle::install();
    // A full disk or a read-only home: the program goes on with its settings in memory.
    Settings::setSaveErrorHandler([](const QString& reason) { showMessage(reason, 2); });
    QTranslator translator;
    const Settings& settings = Settings::instance();  // loads Settings.bin
    if (settings.language() != 0) {
        // Looked up beside the executable too: a launcher starts us in HOME.
        // A missing translation leaves the interface in Russian; nothing to report.
        (void)translator.load(DisplaySettings::translationFile());
        QCoreApplication::installTranslator(&translator);
    }
    // Qt's own dialogs and buttons ("Cancel", the file dialogs) in the
    // chosen language too.
    QTranslator qtTranslator;
    if (DisplaySettings::loadQtTranslation(qtTranslator, settings.language()))
        QCoreApplication::installTranslator(&qtTranslator);
    // Month and day names of the calendars follow the chosen language, not
    // the desktop's.
    QLocale::setDefault(DisplaySettings::localeOf(settings.language()));
    // A second window would poll the same adapter and write the same
    // settings: hand the arguments to the one that runs and end.
    // Files named relative to this start's folder mean nothing to a window
    // running in another: hand them over as absolute paths.
    QStringList files;
    for (const QString& argument : QCoreApplication::arguments().mid(1))
        files << (argument.startsWith(QLatin1Char('-')) ? argument : QFileInfo(argument).absoluteFilePath());
    SingleInstance instance;
    const SingleInstance::Handover handover = instance.handOver(files);
    if (handover == SingleInstance::Handover::Handed)
        return 0;
    if (handover == SingleInstance::Handover::NotAnswering) {
        showMessage(QCoreApplication::translate("main", "Программа уже запущена, но не отвечает. "
                                                        "Дождитесь её или закройте её и запустите снова."),
                    2);
        return 1;
    }
    instance.listen();
    MainForm window;
    QObject::connect(&instance, &SingleInstance::argumentsReceived, &window,
                     [&window](const QStringList& received) {
                         SingleInstance::bringToFront(&window);
                         window.openFiles(received);
                     });
    window.show();
    // `zelkor FILE.lxl…`, as a file manager starts us for a double-clicked file.
    window.openFiles(files);
    return app.exec();
}
