// Zelkor — 1-Wire data logger tool. SPDX-License-Identifier: GPL-3.0-or-later
// zelkor-cli end to end: the built program, run with a HOME of its own.
#include "core/settings.h"
#include "data/lxlfile.h"
#include "data/lxlkey.h"
#include "loggers/tabletdevice.h"
#include "onewire/adaptersession.h"
#include "onewire/lineportregistry.h"
#include "sim/simdevice.h"
#include "sim/simfileline.h"

#include <QDir>
#include <QJsonArray>
#include <QJsonDocument>
#include <QJsonObject>
#include <QRegularExpression>
#include <QtTest>

#include <sys/stat.h>

namespace
{

struct Run {
    int exitCode = -1;
    QString out;
    QString err;
};

} // namespace

class TestCli : public QObject
{
    Q_OBJECT

private slots:
    void initTestCase();
    void exitCodesAndMessages_data();
    void exitCodesAndMessages();
    void everyCommandHasHelp();
    void verifyReportsEachFile();
    void fifosAndDevicesAreRefusedNotRead_data();
    void fifosAndDevicesAreRefusedNotRead();
    void unpackWritesImageAndPrintsRom();
    void malformedKeyFileIsNamed();
    void listNeedsAnAdapter();
    void readSavesWithoutOverwriting();
    void readAtOverdrive();
    void diagnoseWritesItsReport();
    void packRebuildsTheSameFile();
    void storedDisplaySettingsApply_data();
    void storedDisplaySettingsApply();
    void programStopAndStorageOnALineFile();
    void oneProgramAtATimeOnALineFile();
    void measureOnALineFile();

private:
    /// `trace`: with the libraries' trace lines on stderr.
    Run run(const QStringList& arguments, bool trace = false);
    /// Starts the tool without waiting for it.
    std::unique_ptr<QProcess> start(const QStringList& arguments, bool trace = false);
    static Run finish(QProcess& process);
    QString path(const QString& name) const { return work.filePath(name); }
    void writeFile(const QString& name, const QByteArray& bytes);

    QTemporaryDir home;
    QTemporaryDir work;
};

std::unique_ptr<QProcess> TestCli::start(const QStringList& arguments, bool trace)
{
    auto process = std::make_unique<QProcess>();
    QProcessEnvironment env = QProcessEnvironment::systemEnvironment();
    env.insert(QStringLiteral("HOME"), home.path());
    env.insert(QStringLiteral("ZELKOR_PORT"), QString());
    env.remove(QStringLiteral("QT_LOGGING_RULES"));
    if (trace)
        env.insert(QStringLiteral("QT_LOGGING_RULES"), QStringLiteral("zelkor=true"));
    process->setProcessEnvironment(env);
    process->setWorkingDirectory(work.path());
    process->start(QStringLiteral(ZELKOR_BIN_DIR "/zelkor-cli"), arguments);
    return process;
}

Run TestCli::finish(QProcess& process)
{
    Run result;
    if (!process.waitForFinished(60000) || process.exitStatus() != QProcess::NormalExit)
        return result;
    result.exitCode = process.exitCode();
    result.out = QString::fromUtf8(process.readAllStandardOutput());
    result.err = QString::fromUtf8(process.readAllStandardError());
    return result;
}

Run TestCli::run(const QStringList& arguments, bool trace)
{
    return finish(*start(arguments, trace));
}

void TestCli::writeFile(const QString& name, const QByteArray& bytes)
{
    QFile file(path(name));
    QVERIFY(file.open(QIODevice::WriteOnly | QIODevice::Truncate));
    file.write(bytes);
}

void TestCli::initTestCase()
{
    QVERIFY(home.isValid() && work.isValid());
    // This process writes the settings the tool reads: the same HOME for both.
    qputenv("HOME", home.path().toUtf8());
    QVERIFY(QFile::exists(QStringLiteral(ZELKOR_BIN_DIR "/zelkor-cli")));
    writeFile(QStringLiteral("raw.bin"), QByteArray(64, '\x11'));
    writeFile(QStringLiteral("huge.bin"), QByteArray(LxlFile::MaxImageSize + 1, '\x11'));
    writeFile(QStringLiteral("bad.lxl"), QByteArray(32, 'x'));
}

void TestCli::exitCodesAndMessages_data()
{
    QTest::addColumn<QStringList>("arguments");
    QTest::addColumn<int>("exitCode");
    QTest::addColumn<QString>("message"); // expected in stderr

    const QString raw = QStringLiteral("raw.bin");
    auto pack = [&](const QString& rom, const QString& image = QStringLiteral("raw.bin")) {
        return QStringList { QStringLiteral("pack"), QStringLiteral("--rom"), rom, QStringLiteral("--image"),
            image, QStringLiteral("-o"), QStringLiteral("out.lxl") };
    };
    QTest::newRow("no command") << QStringList() << 2 << "Usage: zelkor-cli <command>";
    QTest::newRow("unknown command") << QStringList { "frobnicate" } << 2 << "unknown command 'frobnicate'";
    QTest::newRow("unknown option") << QStringList { "info", "--frob", "x.lxl" } << 2
                                    << "Unknown option 'frob'";
    QTest::newRow("pack without -o") << QStringList { "pack", "--rom", "21", "--image", raw } << 2
                                     << "are required";
    QTest::newRow("ROM too short") << pack("21123456") << 1
                                   << "malformed ROM code: expected 16 hexadecimal digits";
    QTest::newRow("ROM not hex") << pack("21123456789ABCXY") << 1 << "malformed ROM code: expected 16";
    QTest::newRow("ROM all zero") << pack("0000000000000000") << 1 << "malformed ROM code: all zero";
    QTest::newRow("ROM CRC-8") << pack("21123456789ABCC5") << 1 << "last byte should be D2";
    QTest::newRow("family without driver") << pack("7E000000123456B9") << 1 << "no driver for family code 7E";
    QTest::newRow("missing image") << pack("021CB801000000A2", "none.bin") << 1 << "";
    QTest::newRow("unpack without --image") << QStringList { "unpack", "bad.lxl" } << 2 << "--image";
    QTest::newRow("unpack invalid") << QStringList { "unpack", "bad.lxl", "--image", "o.bin" } << 1
                                    << "bad.lxl: не файл LXL или файл повреждён";
    QTest::newRow("unpack missing") << QStringList { "unpack", "none.lxl", "--image", "o.bin" } << 1
                                    << "none.lxl: файл не открывается";
    QTest::newRow("export nothing") << QStringList { "export", "bad.lxl" } << 2 << "nothing to write";
    QTest::newRow("export invalid") << QStringList { "export", "bad.lxl", "--csv", "o.csv" } << 1
                                    << "не файл LXL";
    QTest::newRow("info two files") << QStringList { "info", "a.lxl", "b.lxl" } << 2 << "exactly one";
    QTest::newRow("info of a folder") << QStringList { "info", "." } << 1 << "не обычный файл";
    QTest::newRow("info of a device") << QStringList { "info", "/dev/zero" } << 1 << "не обычный файл";
    QTest::newRow("verify nothing") << QStringList { "verify" } << 2 << "no file or folder";
    QTest::newRow("measure nothing") << QStringList { "measure" } << 2 << "give one ROM code or --all";
    QTest::newRow("measure every 0") << QStringList { "measure", "--all", "--every", "0" } << 2
                                     << "--every takes whole seconds";
    QTest::newRow("measure count -1") << QStringList { "measure", "--all", "--count", "-1" } << 2
                                      << "--count takes a number";
}

void TestCli::exitCodesAndMessages()
{
    QFETCH(QStringList, arguments);
    QFETCH(int, exitCode);
    QFETCH(QString, message);
    const Run r = run(arguments);
    QCOMPARE(r.exitCode, exitCode);
    QVERIFY2(r.err.contains(message), qPrintable(r.err));
    if (exitCode == 1)
        QVERIFY2(!r.err.contains(QStringLiteral("Usage:")), qPrintable(r.err));
}

void TestCli::everyCommandHasHelp()
{
    for (const char* command : { "pack", "unpack", "verify", "export", "info", "list", "read", "ports", "diagnose" }) {
        const Run r = run({ QString::fromLatin1(command), QStringLiteral("--help") });
        QCOMPARE(r.exitCode, 0);
        QVERIFY2(r.out.startsWith(QStringLiteral("Usage: zelkor-cli %1").arg(QLatin1String(command))),
            qPrintable(r.out));
    }
    const Run overview = run({ QStringLiteral("--help") });
    QCOMPARE(overview.exitCode, 0);
    // Every summary starts in one column, whatever the length of its command's name.
    const QRegularExpression commandLine(
        QStringLiteral("^  [a-z]+ +(?=[a-z])"), QRegularExpression::MultilineOption);
    QSet<int> columns;
    for (auto it = commandLine.globalMatch(overview.out); it.hasNext();)
        columns.insert(it.next().capturedLength());
    QVERIFY2(columns.size() == 1, qPrintable(overview.out));
    QVERIFY2(overview.out.contains(QStringLiteral("  hibernate  ")), qPrintable(overview.out));
}

void TestCli::verifyReportsEachFile()
{
    const QByteArray good
        = LxlFile::encode(QByteArray::fromHex("021CB801000000A2"), QByteArray(32, 'g'), LxlKey::defaultKey());
    QVERIFY(QDir(work.path()).mkpath(QStringLiteral("batch/sub")));
    writeFile(QStringLiteral("batch/a.lxl"), good);
    writeFile(QStringLiteral("batch/b.lxl"), good);
    writeFile(QStringLiteral("batch/sub/ignored.lxl"), QByteArray(16, 'x'));

    Run r = run({ QStringLiteral("verify"), QStringLiteral("batch") });
    QCOMPARE(r.exitCode, 0);
    QCOMPARE(r.out, QStringLiteral("batch/a.lxl: valid\nbatch/b.lxl: valid\n"));

    QByteArray tampered = good;
    tampered[5] = char(tampered[5] ^ 1);
    writeFile(QStringLiteral("batch/b.lxl"), tampered);
    r = run({ QStringLiteral("verify"), QStringLiteral("batch"), QStringLiteral("missing.lxl") });
    QCOMPARE(r.exitCode, 1);
    QCOMPARE(r.out, QStringLiteral("batch/a.lxl: valid\nbatch/b.lxl: invalid\nmissing.lxl: invalid\n"));

    // What the check shows, in its own words: damage, not who wrote the file.
    r = run({ QStringLiteral("verify"), QStringLiteral("--help") });
    QVERIFY2(r.out.contains(QStringLiteral("Checks LXL files for damage")), qPrintable(r.out));
}

void TestCli::fifosAndDevicesAreRefusedNotRead_data()
{
    QTest::addColumn<QStringList>("arguments");
    QTest::addColumn<QString>("message");  // expected in stderr
    const QString refused = QStringLiteral("не обычный файл");
    QTest::newRow("verify a FIFO") << QStringList { "verify", "pipes/fifo.lxl" } << refused;
    QTest::newRow("verify a folder with a link to a FIFO") << QStringList { "verify", "pipes" } << refused;
    QTest::newRow("verify a device") << QStringList { "verify", "/dev/zero" } << refused;
    QTest::newRow("info") << QStringList { "info", "pipes/fifo.lxl" } << refused;
    QTest::newRow("unpack") << QStringList { "unpack", "pipes/linked.lxl", "--image", "o.bin" } << refused;
    QTest::newRow("convert") << QStringList { "convert", "pipes", "--csv", "-o", "pipes-out" } << QString();
    QTest::newRow("archive import") << QStringList { "archive", "import", "pipes/linked.lxl" } << QString();
}

void TestCli::fifosAndDevicesAreRefusedNotRead()
{
    QFETCH(QStringList, arguments);
    QFETCH(QString, message);
    // A FIFO without a writer: opening it the usual way waits for ever.
    QVERIFY(QDir(work.path()).mkpath(QStringLiteral("pipes")));
    const QString fifo = path(QStringLiteral("pipes/fifo.lxl"));
    if (!QFileInfo::exists(fifo)) {
        QVERIFY(::mkfifo(QFile::encodeName(fifo).constData(), 0600) == 0);
        QVERIFY(QFile::link(fifo, path(QStringLiteral("pipes/linked.lxl"))));
    }
    const Run r = run(arguments);
    QCOMPARE(r.exitCode, 1);
    QVERIFY2(r.err.contains(message), qPrintable(r.err));
}

void TestCli::unpackWritesImageAndPrintsRom()
{
    const Run r = run({ QStringLiteral("unpack"), QStringLiteral(ZELKOR_TEST_DATA "/lxl/golden-small.lxl"),
        QStringLiteral("--image"), QStringLiteral("golden.bin") });
    QCOMPARE(r.exitCode, 0);
    QCOMPARE(r.out, QStringLiteral("021CB801000000A2\n"));
    QFile image(path(QStringLiteral("golden.bin")));
    QVERIFY(image.open(QIODevice::ReadOnly));
    const QByteArray bytes = image.readAll();
    QCOMPARE(bytes.size(), 64);
    QVERIFY(bytes.startsWith("Zelkor LXL test"));
}

void TestCli::malformedKeyFileIsNamed()
{
    QVERIFY(QDir(home.path()).mkpath(QStringLiteral("Zelkor")));
    QFile key(home.path() + QStringLiteral("/Zelkor/lxl.key"));
    QVERIFY(key.open(QIODevice::WriteOnly));
    key.write("not a key");
    key.close();
    const Run r = run({ QStringLiteral("verify"), QStringLiteral(ZELKOR_TEST_DATA "/lxl/golden-small.lxl") });
    QVERIFY(key.remove());
    QCOMPARE(r.exitCode, 1);
    QVERIFY2(r.err.contains(QStringLiteral("lxl.key")), qPrintable(r.err));
    QVERIFY(r.out.endsWith(QStringLiteral(": invalid\n")));
}

// The demo line runs on the real clock in a program of its own; reading a
// DS1921 needs no waits, so these stay fast and never sleep.
const QString DemoPort = QStringLiteral("sim:demo");

QString demoDs1921(const QString& listing)
{
    for (const QString& line : listing.split(QLatin1Char('\n')))
        if (line.contains(QStringLiteral("(DS1921G")))
            return line.section(QLatin1Char(' '), 0, 0);
    return QString();
}

void TestCli::listNeedsAnAdapter()
{
    Run r = run({ QStringLiteral("list") });
    QCOMPARE(r.exitCode, 1);
    QVERIFY2(r.err.contains(QStringLiteral("Адаптер не найден")), qPrintable(r.err));

    r = run({ QStringLiteral("list"), QStringLiteral("--port"), DemoPort });
    QCOMPARE(r.exitCode, 0);
    QVERIFY2(r.out.count(QLatin1Char('\n')) >= 3, qPrintable(r.out));
    for (const char* family : { "(DS1921", "(DS1922", "(DS1925" })
        QVERIFY2(r.out.contains(QLatin1String(family)), qPrintable(r.out));
    QVERIFY(!demoDs1921(r.out).isEmpty());

    // A real adapter that is not there: the cause comes with the state.
    r = run({ QStringLiteral("list"), QStringLiteral("--port"), QStringLiteral("usb:9-99") });
    QCOMPARE(r.exitCode, 1);
    QVERIFY2(r.err.contains(QStringLiteral("04fa:2490")), qPrintable(r.err));

    r = run({ QStringLiteral("ports") });
    QCOMPARE(r.exitCode, 0);
    QVERIFY2(r.out.split(QLatin1Char('\n')).contains(DemoPort), qPrintable(r.out));
}

void TestCli::readSavesWithoutOverwriting()
{
    const QString rom = demoDs1921(run({ QStringLiteral("list"), QStringLiteral("--port"), DemoPort }).out);
    QVERIFY(!rom.isEmpty());
    const QStringList read { QStringLiteral("read"), rom, QStringLiteral("--port"), DemoPort,
        QStringLiteral("--lxl"), QStringLiteral("saved"), QStringLiteral("--csv"), QStringLiteral("saved") };
    Run r = run(read);
    QCOMPARE(r.exitCode, 0);
    QCOMPARE(r.out, QStringLiteral("saved/%1.lxl\nsaved/%1.csv\n").arg(rom));
    QVERIFY2(r.err.contains(QStringLiteral("100%")), qPrintable(r.err));
    r = run(read);
    QCOMPARE(r.exitCode, 0);
    QCOMPARE(r.out, QStringLiteral("saved/%1_2.lxl\nsaved/%1_2.csv\n").arg(rom));

    // The summary speaks the program's language, labels and values alike.
    r = run({ QStringLiteral("info"), QStringLiteral("saved/%1.lxl").arg(rom) });
    QCOMPARE(r.exitCode, 0);
    QVERIFY2(r.out.contains(QStringLiteral("Серийный номер: %1\n").arg(rom)), qPrintable(r.out));
    QVERIFY2(r.out.contains(QStringLiteral("\nМиссия: Идёт выполнение миссии\n")), qPrintable(r.out));
    QVERIFY2(r.out.contains(QStringLiteral("(DS1921G")), qPrintable(r.out));
    QVERIFY2(!r.out.contains(QRegularExpression(QStringLiteral("[a-z]{4}"))), qPrintable(r.out));
    Settings::instance().setLanguage(1);
    r = run({ QStringLiteral("info"), QStringLiteral("saved/%1.lxl").arg(rom) });
    Settings::instance().setLanguage(0);
    QCOMPARE(r.exitCode, 0);
    QVERIFY2(r.out.contains(QStringLiteral("Serial number: %1\n").arg(rom)), qPrintable(r.out));
    QVERIFY2(r.out.contains(QStringLiteral("\nMission: Mission in progress\n")), qPrintable(r.out));
    QVERIFY2(r.out.contains(QRegularExpression(QStringLiteral("\n  mean kinetic temperature -?[0-9.]+ °C "
                                                              "\\(activation energy 83.144 kJ/mol\\)\n"))),
        qPrintable(r.out));
    QVERIFY2(r.out.contains(QRegularExpression(QStringLiteral("\n  excursions: [0-9]+\n"))), qPrintable(r.out));
    QVERIFY2(!r.out.contains(QRegularExpression(QStringLiteral("[а-яА-ЯёЁ]"))), qPrintable(r.out));
    r = run({ QStringLiteral("export"), QStringLiteral("saved/%1.lxl").arg(rom), QStringLiteral("--csv"),
        QStringLiteral("again.csv") });
    QCOMPARE(r.exitCode, 0);
    QFile csv(path(QStringLiteral("again.csv")));
    QVERIFY(csv.open(QIODevice::ReadOnly));
    QVERIFY(csv.readAll().contains(QStringLiteral("Серийный номер;'%1'").arg(rom).toUtf8()));
    QVERIFY2(r.out.isEmpty(), qPrintable(r.out));

    // The cold-chain figures: in the summary, and as JSON on standard output.
    r = run({ QStringLiteral("info"), QStringLiteral("saved/%1.lxl").arg(rom) });
    QVERIFY2(r.out.contains(QRegularExpression(QStringLiteral(
                 "\n  средняя кинетическая температура -?[0-9.]+ °C \\(энергия активации 83.144 кДж/моль\\)\n"))),
        qPrintable(r.out));
    QVERIFY2(r.out.contains(QRegularExpression(QStringLiteral("\n  выходы за пороги: [0-9]+\n"))), qPrintable(r.out));
    r = run({ QStringLiteral("export"), QStringLiteral("saved/%1.lxl").arg(rom), QStringLiteral("--json"),
        QStringLiteral("-") });
    QCOMPARE(r.exitCode, 0);
    QJsonParseError error;
    const QJsonObject json = QJsonDocument::fromJson(r.out.toUtf8(), &error).object();
    QCOMPARE(error.error, QJsonParseError::NoError);
    QCOMPARE(json.value(QStringLiteral("rom")).toString(), rom);
    QCOMPARE(json.value(QStringLiteral("series")).toArray().size(), 1);
    r = run({ QStringLiteral("export"), QStringLiteral("saved/%1.lxl").arg(rom), QStringLiteral("--json"),
        QStringLiteral("again.json") });
    QCOMPARE(r.exitCode, 0);
    QFile jsonFile(path(QStringLiteral("again.json")));
    QVERIFY(jsonFile.open(QIODevice::ReadOnly));
    QCOMPARE(QJsonDocument::fromJson(jsonFile.readAll()).object(), json);

    r = run({ QStringLiteral("read"), QStringLiteral("0000000000000000"), QStringLiteral("--port"), DemoPort,
        QStringLiteral("--csv"), QStringLiteral("saved") });
    QCOMPARE(r.exitCode, 1);
    QVERIFY2(r.err.contains(QStringLiteral("регистратора 0000000000000000 на линии нет")), qPrintable(r.err));
    QCOMPARE(
        run({ QStringLiteral("read"), QStringLiteral("--all"), QStringLiteral("--port"), DemoPort }).exitCode,
        2);
    QCOMPARE(run({ QStringLiteral("read"), QStringLiteral("--port"), DemoPort, QStringLiteral("--csv"),
                     QStringLiteral("x") })
                 .exitCode,
        2);
}

void TestCli::readAtOverdrive()
{
    const int loggers
        = run({ QStringLiteral("list"), QStringLiteral("--port"), DemoPort }).out.count(QLatin1Char('\n'));
    const Run r
        = run({ QStringLiteral("read"), QStringLiteral("--all"), QStringLiteral("--overdrive"),
                  QStringLiteral("--port"), DemoPort, QStringLiteral("--lxl"), QStringLiteral("fast") },
            true);
    QCOMPARE(r.exitCode, 0);
    QCOMPARE(r.out.count(QStringLiteral(".lxl\n")), loggers);
    // Every family of the demo line keeps up: none falls back to standard speed.
    QVERIFY2(!r.err.contains(QStringLiteral("standard speed")), qPrintable(r.err));
}

void TestCli::diagnoseWritesItsReport()
{
    // The demo line: no adapter steps, every logger read and found again.
    Run r = run({ QStringLiteral("diagnose"), QStringLiteral("--port"), DemoPort, QStringLiteral("--output"),
        QStringLiteral("reports") });
    QCOMPARE(r.exitCode, 0);
    const QStringList files = QDir(path(QStringLiteral("reports"))).entryList({ QStringLiteral("zelkor-diagnose-*.txt") });
    QCOMPARE(files.size(), 1);
    QVERIFY2(r.out.trimmed().endsWith(files.first()), qPrintable(r.out));
    QFile report(QDir(path(QStringLiteral("reports"))).filePath(files.first()));
    QVERIFY(report.open(QIODevice::ReadOnly));
    const QString text = QString::fromUtf8(report.readAll());
    QVERIFY2(text.contains(QStringLiteral("Result: 0 of")), qPrintable(text.left(400)));
    QVERIFY(text.contains(QStringLiteral("found by a standard search after the read")));

    // No adapter there: the report still comes, with the failed step, and the exit code says so.
    // Without --output it goes to the user's own folder, never the current one
    // (a predictable name in a shared folder), and the tool says where.
    r = run({ QStringLiteral("diagnose"), QStringLiteral("--port"), QStringLiteral("usb:9-99") });
    QCOMPARE(r.exitCode, 1);
    QVERIFY2(r.out.contains(QStringLiteral("FAIL  Open, claim and set up the adapter")), qPrintable(r.out));
    const QString written = r.out.trimmed().section(QLatin1Char('\n'), -1).section(QStringLiteral(" to "), 1);
    QCOMPARE(QFileInfo(written).absolutePath(), home.path() + QStringLiteral("/Zelkor/diagnose"));
    QVERIFY(QFile::exists(written));
    QVERIFY(QDir(work.path()).entryList({ QStringLiteral("zelkor-diagnose-*") }).isEmpty());
}

void TestCli::packRebuildsTheSameFile()
{
    const QString rom = demoDs1921(run({ QStringLiteral("list"), QStringLiteral("--port"), DemoPort }).out);
    QVERIFY(run({ QStringLiteral("read"), rom, QStringLiteral("--port"), DemoPort, QStringLiteral("--lxl"),
                    QStringLiteral("packed") })
                .exitCode
        == 0);
    const QString original = QStringLiteral("packed/%1.lxl").arg(rom);
    Run r
        = run({ QStringLiteral("unpack"), original, QStringLiteral("--image"), QStringLiteral("dump.bin") });
    QCOMPARE(r.exitCode, 0);
    const QString romFamilyFirst = r.out.trimmed();
    QVERIFY(romFamilyFirst.startsWith(QStringLiteral("21")));

    r = run({ QStringLiteral("pack"), QStringLiteral("--rom"), romFamilyFirst, QStringLiteral("--image"),
        QStringLiteral("dump.bin"), QStringLiteral("-o"), QStringLiteral("rebuilt.lxl") });
    QCOMPARE(r.exitCode, 0);
    QFile a(path(original)), b(path(QStringLiteral("rebuilt.lxl")));
    QVERIFY(a.open(QIODevice::ReadOnly) && b.open(QIODevice::ReadOnly));
    QCOMPARE(b.readAll(), a.readAll());
}

void TestCli::storedDisplaySettingsApply_data()
{
    QTest::addColumn<int>("unit");
    QTest::addColumn<int>("precision");
    QTest::addColumn<int>("lxFamily");
    QTest::addColumn<QString>("range"); // the DS1921G's range row as the tool writes it
    QTest::addColumn<bool>("familyFirst");
    QTest::newRow("defaults") << 0 << 3 << 1 << "-40.0000 / 85.0000 °C" << false;
    QTest::newRow("°F, 0.00, family first") << 1 << 1 << 0 << "-40.00 / 185.00 °F" << true;
    QTest::newRow("kelvin, 0.0") << 2 << 0 << 1 << "233.1 / 358.1 K" << false;
    // Out-of-range stored values show as the menus' first choices.
    QTest::newRow("out of range") << 5 << 9 << 1 << "-40.0 / 85.0 °C" << false;
}

void TestCli::storedDisplaySettingsApply()
{
    QFETCH(int, unit);
    QFETCH(int, precision);
    QFETCH(int, lxFamily);
    QFETCH(QString, range);
    QFETCH(bool, familyFirst);
    Settings& settings = Settings::instance();
    settings.setTemperatureUnit(unit);
    settings.setTemperaturePrecision(precision);
    settings.setLxFamily(lxFamily);
    const QString rom = demoDs1921(run({ QStringLiteral("list"), QStringLiteral("--port"), DemoPort }).out);
    const QString folder = QStringLiteral("units-%1").arg(QTest::currentDataTag());
    const Run r = run(
        { QStringLiteral("read"), rom, QStringLiteral("--port"), DemoPort, QStringLiteral("--csv"), folder });
    settings.setTemperatureUnit(0);
    settings.setTemperaturePrecision(3);
    settings.setLxFamily(1);
    QCOMPARE(r.exitCode, 0);
    QCOMPARE(rom.startsWith(QStringLiteral("21")), familyFirst);

    QFile csv(path(r.out.trimmed()));
    QVERIFY(csv.open(QIODevice::ReadOnly));
    const QString text = QString::fromUtf8(csv.readAll());
    QVERIFY2(
        text.contains(QStringLiteral("Температурный диапазон;%1\n").arg(range)), qPrintable(text.left(1200)));
    QVERIFY(text.contains(QStringLiteral("Серийный номер;'%1'\n").arg(rom)));
}

namespace
{

// Reads every logger of a line file in this process; ROM text → running, interval.
QMap<QString, QPair<bool, int>> missionsOn(const QString& lineFile)
{
    LinePortRegistry::setTestPort(std::make_shared<sim::SimFileLine>(lineFile));
    QMap<QString, QPair<bool, int>> missions;
    {
        AdapterSession session;
        session.poll();
        for (TabletDevice* logger : session.loggers()) {
            bool finished = false;
            int percent = 0;
            if (!logger->identify())
                continue;
            while (!finished && logger->readMemoryStep(&finished, &percent)) { }
            logger->decode();
            missions.insert(logger->romText(), { logger->isMissionRunning(), logger->sampleInterval() });
        }
    }
    LinePortRegistry::setTestPort(nullptr);
    return missions;
}

} // namespace

void TestCli::programStopAndStorageOnALineFile()
{
    writeFile(QStringLiteral("line.json"),
        R"({ "devices": [ { "type": "AdapterId" }, { "type": "DS1921G" }, { "type": "DS1923" },
                          { "type": "DS1925L" } ] })");
    const QString port = QStringLiteral("sim:") + path(QStringLiteral("line.json"));
    TabletProgSettings preset;
    preset.name = QStringLiteral("Cold room");
    preset.tLow = 2;
    preset.tHigh = 8;
    preset.mInterval = 600;
    Settings::instance().storePreset(preset);

    Run r = run({ QStringLiteral("presets") });
    QCOMPARE(r.exitCode, 0);
    QVERIFY2(r.out.startsWith(QStringLiteral("Cold room  interval 600 s")), qPrintable(r.out));
    QCOMPARE(run({ QStringLiteral("program"), QStringLiteral("--all"), QStringLiteral("--preset"),
                   QStringLiteral("nothing such"), QStringLiteral("--port"), port }).exitCode,
        2);

    r = run({ QStringLiteral("program"), QStringLiteral("--all"), QStringLiteral("--preset"),
        QStringLiteral("Cold room"), QStringLiteral("--port"), port });
    QCOMPARE(r.exitCode, 0);
    QCOMPARE(r.out.count(QStringLiteral("Миссия запущена")), 3);
    QMap<QString, QPair<bool, int>> missions = missionsOn(path(QStringLiteral("line.json")));
    QCOMPARE(missions.size(), 3);
    for (const QPair<bool, int>& mission : missions)
        QCOMPARE(mission, qMakePair(true, 600));

    r = run({ QStringLiteral("stop"), QStringLiteral("--all"), QStringLiteral("--port"), port });
    QCOMPARE(r.exitCode, 0);
    QCOMPARE(r.err, QString()); // no Qt or trace noise
    QCOMPARE(r.out.count(QStringLiteral("Миссия остановлена")), 3);
    missions = missionsOn(path(QStringLiteral("line.json")));
    for (const QPair<bool, int>& mission : missions)
        QVERIFY(!mission.first);

    // Not every logger can stop its clock: those fail, and so does the command.
    r = run({ QStringLiteral("hibernate"), QStringLiteral("--all"), QStringLiteral("--port"), port });
    QVERIFY2(r.out.contains(QStringLiteral("Консервация выполнена")), qPrintable(r.out));
    QCOMPARE(r.err, QString());
    QCOMPARE(r.exitCode, r.out.contains(QStringLiteral("не поддерживает консервацию")) ? 1 : 0);
}

void TestCli::measureOnALineFile()
{
    // Fresh parts: the DS1923's clock runs, the DS1921G's and the DS1925L's
    // do not, so those two are refused until the clock is started.
    writeFile(QStringLiteral("measure.json"),
        R"({ "devices": [ { "type": "AdapterId" }, { "type": "DS1921G" }, { "type": "DS1923" },
                          { "type": "DS1925L" } ] })");
    const QString port = QStringLiteral("sim:") + path(QStringLiteral("measure.json"));
    Run r = run({ QStringLiteral("measure"), QStringLiteral("--all"), QStringLiteral("--json"),
        QStringLiteral("--port"), port });
    QCOMPARE(r.exitCode, 1);
    const QJsonArray readings = QJsonDocument::fromJson(r.out.toUtf8()).array();
    QCOMPARE(readings.size(), 3);
    for (const QJsonValue& value : readings) {
        const QJsonObject o = value.toObject();
        const bool hygrochron = o.value(QStringLiteral("model")).toString().contains(QStringLiteral("DS1923"));
        QCOMPARE(o.value(QStringLiteral("rom")).toString().size(), 16);
        QVERIFY(QDateTime::fromString(o.value(QStringLiteral("time")).toString(), Qt::ISODate).isValid());
        QCOMPARE(o.contains(QStringLiteral("humidity")), hygrochron);
        QCOMPARE(o.value(QStringLiteral("temperature")).isDouble(), hygrochron);
        if (hygrochron)
            QVERIFY(o.value(QStringLiteral("error")).isNull());
        else
            QVERIFY2(o.value(QStringLiteral("error")).toString().contains(QStringLiteral("Часы регистратора остановлены")),
                qPrintable(r.out));
    }

    r = run({ QStringLiteral("measure"), QStringLiteral("--all"), QStringLiteral("--start-clock"),
        QStringLiteral("--count"), QStringLiteral("2"), QStringLiteral("--every"), QStringLiteral("1"),
        QStringLiteral("--port"), port });
    QCOMPARE(r.exitCode, 0);
    QCOMPARE(r.err, QString());
    const QStringList lines = r.out.split(QLatin1Char('\n'), Qt::SkipEmptyParts);
    QCOMPARE(lines.size(), 6);
    QCOMPARE(r.out.count(QStringLiteral("(часы запущены)")), 2);
    // The counter of each logger: one per reading, across both runs.
    QVERIFY2(lines.at(0).endsWith(QStringLiteral("счётчик замеров: 2")), qPrintable(lines.at(0)));
    QVERIFY2(lines.at(3).endsWith(QStringLiteral("счётчик замеров: 3")), qPrintable(lines.at(3)));
    QVERIFY2(lines.at(4).endsWith(QStringLiteral("счётчик замеров: 2")), qPrintable(lines.at(4)));
}

void TestCli::oneProgramAtATimeOnALineFile()
{
    // Each process used to load the file, work on its copy and write it back
    // whole: the last one to finish undid the other's missions.
    writeFile(QStringLiteral("shared.json"),
        R"({ "devices": [ { "type": "AdapterId" }, { "type": "DS1921G" }, { "type": "DS1922L" },
                          { "type": "DS1923" }, { "type": "DS1925L" }, { "type": "DS1921Z" } ] })");
    const QString lineFile = path(QStringLiteral("shared.json"));
    const QString port = QStringLiteral("sim:") + lineFile;
    TabletProgSettings preset;
    preset.name = QStringLiteral("Shared line");
    preset.mInterval = 300;
    Settings::instance().storePreset(preset);
    QCOMPARE(run({ QStringLiteral("list"), QStringLiteral("--port"), port }).exitCode, 0);  // ROM codes fixed

    for (int round = 0; round < 3; ++round) {
        const auto program = start({ QStringLiteral("program"), QStringLiteral("--all"), QStringLiteral("--preset"),
            QStringLiteral("Shared line"), QStringLiteral("--port"), port });
        const auto read = start({ QStringLiteral("read"), QStringLiteral("--all"), QStringLiteral("--lxl"),
            QStringLiteral("shared-%1").arg(round), QStringLiteral("--port"), port });
        const Run programmed = finish(*program);
        const Run wasRead = finish(*read);
        QCOMPARE(programmed.exitCode, 0);
        QCOMPARE(wasRead.exitCode, 0);
        QCOMPARE(programmed.out.count(QStringLiteral("Миссия запущена")), 5);
        QCOMPARE(wasRead.out.count(QStringLiteral(".lxl")), 5);
        const QMap<QString, QPair<bool, int>> missions = missionsOn(lineFile);
        QCOMPARE(missions.size(), 5);
        for (auto it = missions.cbegin(); it != missions.cend(); ++it)
            QVERIFY2(it.value() == qMakePair(true, 300), qPrintable(QStringLiteral("round %1: %2 lost its mission")
                                                                        .arg(round).arg(it.key())));
        QCOMPARE(run({ QStringLiteral("stop"), QStringLiteral("--all"), QStringLiteral("--port"), port }).exitCode, 0);
    }

    // A program that keeps the line: the tool waits as long as it is told, then gives up naming it.
    sim::SimFileLine holder(lineFile);
    QVERIFY(holder.open());
    Run r = run({ QStringLiteral("list"), QStringLiteral("--wait"), QStringLiteral("0"), QStringLiteral("--port"), port });
    QCOMPARE(r.exitCode, 1);
    QVERIFY2(r.err.contains(QStringLiteral("Линия занята другой программой")), qPrintable(r.err));
    QVERIFY2(r.err.contains(QStringLiteral("(процесс %1)").arg(QCoreApplication::applicationPid())), qPrintable(r.err));
    QVERIFY2(!r.err.contains(QStringLiteral("Ожидание")), qPrintable(r.err));
    // A longer wait is announced as it begins, naming the holder and the limit.
    const auto waiting = start({ QStringLiteral("read"), QStringLiteral("--all"), QStringLiteral("--lxl"),
        QStringLiteral("held"), QStringLiteral("--wait"), QStringLiteral("300"), QStringLiteral("--port"), port });
    waiting->setReadChannel(QProcess::StandardError);
    QVERIFY(waiting->waitForReadyRead(30000));
    const QString notice = QString::fromUtf8(waiting->readAllStandardError());
    QVERIFY2(notice.contains(QStringLiteral("(процесс %1)").arg(QCoreApplication::applicationPid())), qPrintable(notice));
    QVERIFY2(notice.contains(QStringLiteral("до 300 с")), qPrintable(notice));
    QCOMPARE(waiting->state(), QProcess::Running);
    waiting->kill();
    waiting->waitForFinished();
    r = run({ QStringLiteral("list"), QStringLiteral("--wait"), QStringLiteral("soon"), QStringLiteral("--port"), port });
    QCOMPARE(r.exitCode, 1);
    holder.close();
    QCOMPARE(run({ QStringLiteral("list"), QStringLiteral("--wait"), QStringLiteral("0"), QStringLiteral("--port"), port })
                 .out.count(QLatin1Char('\n')),
        5);
}

QTEST_GUILESS_MAIN(TestCli)
#include "test_cli.moc"
