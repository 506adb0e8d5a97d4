// Zelkor — 1-Wire data logger tool. SPDX-License-Identifier: GPL-3.0-or-later
// Settings.bin that cannot be written: the values live on in memory, the old
// file is left as it was, the operator is told once, and the next save that
// works writes every change made meanwhile.
#include "core/settings.h"

#include <QDir>
#include <QFile>
#include <QTemporaryDir>
#include <QtTest>

#include <csignal>
#include <sys/resource.h>

namespace {

enum class Fault { FullDisk, FolderIsAFile, FileIsAFolder };

QString settingsPath()
{
    return Settings::folder() + QStringLiteral("/Settings.bin");
}

QByteArray fileBytes(const QString& path)
{
    QFile file(path);
    return file.open(QIODevice::ReadOnly) ? file.readAll() : QByteArray();
}

// Each fault works for root too, where a read-only folder would not stop a write.
// Returns the step that takes the fault away.
std::function<void()> inject(Fault fault)
{
    switch (fault) {
    case Fault::FullDisk: {
        // Writing past the file size limit fails as on a full disk.
        std::signal(SIGXFSZ, SIG_IGN);
        rlimit old {};
        getrlimit(RLIMIT_FSIZE, &old);
        rlimit tight = old;
        tight.rlim_cur = 16;
        setrlimit(RLIMIT_FSIZE, &tight);
        return [old] { setrlimit(RLIMIT_FSIZE, &old); };
    }
    case Fault::FolderIsAFile: {
        QDir(Settings::folder()).removeRecursively();
        QFile file(Settings::folder());
        file.open(QIODevice::WriteOnly);
        return [] { QFile::remove(Settings::folder()); };
    }
    case Fault::FileIsAFolder:
        QFile::remove(settingsPath());
        QDir().mkpath(settingsPath());
        return [] { QDir(settingsPath()).removeRecursively(); };
    }
    return [] {};
}

}  // namespace

Q_DECLARE_METATYPE(Fault)

class TestSettingsSave : public QObject
{
    Q_OBJECT

private slots:
    void init();
    void cleanup();
    void failedSaveKeepsMemoryAndOldFile_data();
    void failedSaveKeepsMemoryAndOldFile();
    void startTimeInUnknownZoneSavesAgain();

private:
    QScopedPointer<QTemporaryDir> home;
    QStringList told;
};

void TestSettingsSave::init()
{
    home.reset(new QTemporaryDir);
    qputenv("HOME", home->path().toUtf8());
    told.clear();
    Settings::setSaveErrorHandler([this](const QString& reason) { told.append(reason); });
    Settings::instance().load();
}

void TestSettingsSave::cleanup()
{
    Settings::setSaveErrorHandler(nullptr);
}

void TestSettingsSave::failedSaveKeepsMemoryAndOldFile_data()
{
    QTest::addColumn<Fault>("fault");
    QTest::newRow("full disk") << Fault::FullDisk;
    QTest::newRow("folder is a file") << Fault::FolderIsAFile;
    QTest::newRow("file is a folder") << Fault::FileIsAFolder;
}

void TestSettingsSave::failedSaveKeepsMemoryAndOldFile()
{
    QFETCH(Fault, fault);
    Settings& settings = Settings::instance();
    settings.setTemperatureUnit(1);
    QVERIFY(settings.lastSaveError().isEmpty());
    const QByteArray before = fileBytes(settingsPath());
    QVERIFY(!before.isEmpty());

    std::function<void()> repair = inject(fault);
    settings.setTemperatureUnit(2);
    settings.setHumidityPrecision(1);
    settings.setOpenFilePath(QStringLiteral("/data/loggers"));
    repair();

    QCOMPARE(told.size(), 1);  // once for the whole spell, not at every change
    QVERIFY2(told.first().contains(QDir::toNativeSeparators(settingsPath())), qPrintable(told.first()));
    QCOMPARE(settings.lastSaveError(), told.first());
    QCOMPARE(settings.temperatureUnit(), 2);
    QCOMPARE(settings.humidityPrecision(), 1);
    if (fault == Fault::FullDisk)
        QCOMPARE(fileBytes(settingsPath()), before);
    // No half-written temporary file stays behind.
    const QStringList left = QDir(Settings::folder()).entryList(QDir::Files | QDir::Hidden);
    QVERIFY2(left.size() <= 1, qPrintable(left.join(QLatin1Char(' '))));

    // The next save that works carries every change made meanwhile.
    settings.setLxFamily(0);
    QVERIFY(settings.lastSaveError().isEmpty());
    settings.load();
    QCOMPARE(settings.temperatureUnit(), 2);
    QCOMPARE(settings.humidityPrecision(), 1);
    QCOMPARE(settings.openFilePath(), QStringLiteral("/data/loggers"));
    QCOMPARE(settings.lxFamily(), 0);

    // A new spell of failures is told again.
    repair = inject(fault);
    settings.setTemperatureUnit(0);
    repair();
    QCOMPARE(told.size(), 2);
}

void TestSettingsSave::startTimeInUnknownZoneSavesAgain()
{
    // A preset's start time stored with a time zone Qt cannot load (not a file
    // this program writes, but one with a valid checksum) crashed the next save.
    QDir().mkpath(Settings::folder());
    QVERIFY(QFile::copy(QStringLiteral(ZELKOR_TEST_DATA "/settings/unknown-zone.bin"), settingsPath()));
    Settings& settings = Settings::instance();
    settings.load();
    QVERIFY(QFile::exists(settingsPath()));  // taken as a good file, not dropped
    const QDateTime start = settings.currentPreset().mStartDt;
    QCOMPARE(start.timeSpec(), Qt::LocalTime);  // its date and time, as the PC's

    settings.setTemperatureUnit(settings.temperatureUnit() == 1 ? 2 : 1);
    QVERIFY(settings.lastSaveError().isEmpty());
    settings.load();
    QCOMPARE(settings.currentPreset().mStartDt, start);
}

QTEST_GUILESS_MAIN(TestSettingsSave)
#include "test_settings_save.moc"
