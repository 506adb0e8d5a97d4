// Zelkor — 1-Wire data logger tool. SPDX-License-Identifier: GPL-3.0-or-later
// Finding the shipped files (translation, sounds, icons) whatever folder the
// program is started from, and the locale that goes with the language.
#include "core/displaysettings.h"
#include "core/resourcelocator.h"

#include <QCoreApplication>
#include <QDate>
#include <QDir>
#include <QFile>
#include <QTemporaryDir>
#include <QtTest>

class TestResourceLocator : public QObject
{
    Q_OBJECT

private slots:
    void init() { QDir::setCurrent(home.path()); }
    void cleanupTestCase() { QDir::setCurrent(QCoreApplication::applicationDirPath()); }

    void workingFolderThenExecutableThenInstalledData()
    {
        const QString exeFolder = QCoreApplication::applicationDirPath();
        QCOMPARE(ResourceLocator::searchFolders(),
            (QStringList { QDir::cleanPath(home.path()), exeFolder,
                QDir::cleanPath(exeFolder + QStringLiteral("/../share/zelkor")) }));

        // Started from a folder without the file (a launcher's HOME): the one
        // built beside the executable is found.
        const QString name = QStringLiteral("Translations/translation_en.qm");
        QCOMPARE(ResourceLocator::find(name), QDir(exeFolder).filePath(name));
        QVERIFY(!DisplaySettings::translationFile().isEmpty());

        // A copy in the working folder comes first, as it always did.
        QVERIFY(QDir(home.path()).mkpath(QStringLiteral("Translations")));
        QFile copy(QDir(home.path()).filePath(name));
        QVERIFY(copy.open(QIODevice::WriteOnly));
        copy.close();
        QCOMPARE(ResourceLocator::find(name), QFileInfo(copy).absoluteFilePath());
        QVERIFY(copy.remove());
    }

    void missingOrFolderIsNotFound()
    {
        QVERIFY(ResourceLocator::find(QStringLiteral("Sounds/no_such_sound.wav")).isEmpty());
        QVERIFY(ResourceLocator::find(QStringLiteral("Translations")).isEmpty()); // a folder, not a file
        QVERIFY(ResourceLocator::find(QString()).isEmpty());
    }

    void localeFollowsTheLanguage()
    {
        QCOMPARE(DisplaySettings::localeOf(0).language(), QLocale::Russian);
        QCOMPARE(DisplaySettings::localeOf(1).language(), QLocale::English);
        QCOMPARE(DisplaySettings::localeOf(0).standaloneMonthName(3), QStringLiteral("март"));
        QCOMPARE(DisplaySettings::localeOf(1).standaloneMonthName(3), QStringLiteral("March"));
    }

private:
    QTemporaryDir home;
};

QTEST_GUILESS_MAIN(TestResourceLocator)
#include "test_resourcelocator.moc"
