// Zelkor — 1-Wire data logger tool. SPDX-License-Identifier: GPL-3.0-or-later
#include "core/settings.h"

#include <QApplication>
#include <QMainWindow>
#include <QTranslator>

int main(int argc, char* argv[])
{
    QCoreApplication::addLibraryPath(QStringLiteral("Plugins"));
    QApplication app(argc, argv);
    QTranslator translator;
    Settings& settings = Settings::instance();
    if (settings.language() != 0) {
        translator.load(QStringLiteral("Translations/translation_en"));
        QCoreApplication::installTranslator(&translator);
    }
    QMainWindow window;
    window.setWindowTitle(QStringLiteral("LX Zelkor v1.16"));
    window.show();
    return app.exec();
}
