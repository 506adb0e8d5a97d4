// Zelkor — 1-Wire data logger tool. SPDX-License-Identifier: GPL-3.0-or-later
// zelkor-cli convert end to end: the built program on real LXL files.
#include "tests/support/lxlfixtures.h"

#include <QJsonArray>
#include <QJsonDocument>
#include <QJsonObject>
#include <QtTest>

namespace
{

struct Run {
    int exitCode = -1;
    QString out;
    QString err;
};

QByteArray readAll(const QString& path)
{
    QFile file(path);
    return file.open(QIODevice::ReadOnly) ? file.readAll() : QByteArray();
}

} // namespace

class TestConvert : public QObject
{
    Q_OBJECT

private slots:
    void initTestCase();
    void usageAndFailures_data();
    void usageAndFailures();
    void jobsDoNotChangeTheResult();
    void existingTargets_data();
    void existingTargets();
    void jsonBesideTheOthers();
    void damagedLxlFails_data();
    void damagedLxlFails();

private:
    Run run(const QStringList& arguments);
    QString path(const QString& name) const { return work.filePath(name); }

    QTemporaryDir home;
    QTemporaryDir work;
};

// JSON documents of a batch, named like the other targets; each is the
// logger's document (the per-family check of its fields is test_jsonexport's).
void TestConvert::jsonBesideTheOthers()
{
    const Run r = run({ QStringLiteral("in/logger1.lxl"), QStringLiteral("in/logger2.lxl"), QStringLiteral("--csv"),
        QStringLiteral("--json"), QStringLiteral("-o"), QStringLiteral("o-json") });
    QCOMPARE(r.exitCode, 0);
    QCOMPARE(r.out, QStringLiteral("in/logger1.lxl: CSV JSON\nin/logger2.lxl: CSV JSON\n"));
    for (const char* name : { "logger1", "logger2" }) {
        QFile file(path(QStringLiteral("o-json/%1.json").arg(QLatin1String(name))));
        QVERIFY(file.open(QIODevice::ReadOnly));
        QJsonParseError error;
        const QJsonObject root = QJsonDocument::fromJson(file.readAll(), &error).object();
        QCOMPARE(error.error, QJsonParseError::NoError);
        QCOMPARE(root.value(QStringLiteral("format")).toString(), QStringLiteral("zelkor-logger/1"));
        QCOMPARE(root.value(QStringLiteral("series")).toArray().size(), 2);
    }
}

Run TestConvert::run(const QStringList& arguments)
{
    QProcess process;
    QProcessEnvironment env = QProcessEnvironment::systemEnvironment();
    env.insert(QStringLiteral("HOME"), home.path());
    env.insert(QStringLiteral("SOURCE_DATE_EPOCH"), QStringLiteral("1781000000"));
    process.setProcessEnvironment(env);
    process.setWorkingDirectory(work.path());
    process.start(
        QStringLiteral(ZELKOR_BIN_DIR "/zelkor-cli"), QStringList { QStringLiteral("convert") } + arguments);
    Run result;
    if (!process.waitForFinished(120000) || process.exitStatus() != QProcess::NormalExit)
        return result;
    result.exitCode = process.exitCode();
    result.out = QString::fromUtf8(process.readAllStandardOutput());
    result.err = QString::fromUtf8(process.readAllStandardError());
    return result;
}

void TestConvert::initTestCase()
{
    QVERIFY(home.isValid() && work.isValid());
    // The files are written under the key the tool will read with.
    qputenv("HOME", home.path().toUtf8());
    QVERIFY(QDir(work.path()).mkpath(QStringLiteral("in/sub")));
    for (int i = 1; i <= 6; ++i)
        QCOMPARE(writeDemoLxl(path(QStringLiteral("in/logger%1.lxl").arg(i)), quint64(i)), QString());
    QCOMPARE(writeDemoLxl(path(QStringLiteral("in/sub/deeper.lxl")), 9), QString());
    QFile notes(path(QStringLiteral("in/notes.txt")));
    QVERIFY(notes.open(QIODevice::WriteOnly));
    notes.write("not a logger\n");
    QFile plain(path(QStringLiteral("plain-file")));
    QVERIFY(plain.open(QIODevice::WriteOnly));
}

void TestConvert::usageAndFailures_data()
{
    QTest::addColumn<QStringList>("arguments");
    QTest::addColumn<int>("exitCode");
    QTest::addColumn<QString>("out");
    QTest::addColumn<QString>("err");
    QTest::newRow("no source") << QStringList { "--pdf", "-o", "o" } << 2 << ""
                               << "no file or folder";
    QTest::newRow("no -o") << QStringList { "in", "--pdf" } << 2 << ""
                           << "-o OUTDIR is required";
    QTest::newRow("no format") << QStringList { "in", "-o", "o" } << 2 << ""
                               << "nothing to write";
    QTest::newRow("replace and skip")
        << QStringList { "in", "--csv", "-o", "o", "--replace", "--skip" } << 2 << ""
        << "exclude each other";
    QTest::newRow("jobs 0") << QStringList { "in", "--csv", "-o", "o", "--jobs", "0" } << 2 << ""
                            << "--jobs takes";
    QTest::newRow("named file that is no LXL")
        << QStringList { "in/notes.txt", "--csv", "-o", "o-notes" } << 1
        << "in/notes.txt: Файл не распознан. Размер файла (13 байт) не "
           "подходит для файла LXL.\n"
        << "";
    QTest::newRow("output cannot be made")
        << QStringList { "in/logger1.lxl", "--csv", "-o", "plain-file/o" } << 1 << ""
        << "cannot create the folder plain-file/o";
}

void TestConvert::usageAndFailures()
{
    QFETCH(QStringList, arguments);
    QFETCH(int, exitCode);
    QFETCH(QString, out);
    QFETCH(QString, err);
    const Run r = run(arguments);
    QCOMPARE(r.exitCode, exitCode);
    QCOMPARE(r.out, out);
    QVERIFY2(r.err.contains(err), qPrintable(r.err));
}

void TestConvert::jobsDoNotChangeTheResult()
{
    const Run one = run({ QStringLiteral("in"), QStringLiteral("--pdf"), QStringLiteral("--csv"),
        QStringLiteral("-o"), QStringLiteral("one"), QStringLiteral("--jobs"), QStringLiteral("1") });
    const Run two = run({ QStringLiteral("in"), QStringLiteral("--pdf"), QStringLiteral("--csv"),
        QStringLiteral("-o"), QStringLiteral("two"), QStringLiteral("--jobs"), QStringLiteral("2") });
    QCOMPARE(one.exitCode, 0);
    QCOMPARE(two.exitCode, 0);
    QStringList expected;
    for (int i = 1; i <= 6; ++i)
        expected.append(QStringLiteral("in/logger%1.lxl: PDF CSV").arg(i));
    QCOMPARE(one.out, expected.join(QLatin1Char('\n')) + QLatin1Char('\n'));
    QCOMPARE(two.out, one.out);
    QVERIFY2(two.err.contains(QStringLiteral("1 file(s) in the folders given are not LXL files")),
        qPrintable(two.err));
    QVERIFY2(two.err.contains(QStringLiteral("7/7 files")), qPrintable(two.err));

    const QStringList files = QDir(path(QStringLiteral("one"))).entryList(QDir::Files | QDir::Hidden);
    QCOMPARE(files.size(), 12); // no aside file left behind
    QCOMPARE(QDir(path(QStringLiteral("two"))).entryList(QDir::Files | QDir::Hidden), files);
    for (const QString& name : files) {
        const QByteArray bytes = readAll(path(QStringLiteral("one/") + name));
        QVERIFY(!bytes.isEmpty());
        QVERIFY2(bytes == readAll(path(QStringLiteral("two/") + name)), qPrintable(name));
    }
}

void TestConvert::existingTargets_data()
{
    QTest::addColumn<QString>("flag");
    QTest::addColumn<int>("exitCode");
    QTest::addColumn<QString>("line");
    QTest::addColumn<bool>("replaced");
    QTest::newRow("no flag") << QString() << 1 << "in/logger1.lxl: PDF CSV(ошибка)" << false;
    QTest::newRow("--skip") << QStringLiteral("--skip") << 0 << "in/logger1.lxl: PDF CSV(пропуск)" << false;
    QTest::newRow("--replace") << QStringLiteral("--replace") << 0 << "in/logger1.lxl: PDF CSV(замена)"
                               << true;
}

void TestConvert::existingTargets()
{
    QFETCH(QString, flag);
    QFETCH(int, exitCode);
    QFETCH(QString, line);
    QFETCH(bool, replaced);
    const QString out = QStringLiteral("existing-%1").arg(QTest::currentDataTag()).remove(QLatin1Char('-'));
    QVERIFY(QDir(work.path()).mkpath(out));
    QFile old(path(out + QStringLiteral("/logger1.csv")));
    QVERIFY(old.open(QIODevice::WriteOnly));
    old.write("old");
    old.close();

    QStringList arguments { QStringLiteral("in/logger1.lxl"), QStringLiteral("--pdf"),
        QStringLiteral("--csv"), QStringLiteral("-o"), out };
    if (!flag.isEmpty())
        arguments.append(flag);
    const Run r = run(arguments);
    QCOMPARE(r.exitCode, exitCode);
    QCOMPARE(r.out, line + QLatin1Char('\n'));
    QCOMPARE(readAll(old.fileName()) != "old", replaced);
    QVERIFY(QFile::exists(path(out + QStringLiteral("/logger1.pdf"))));
    if (flag.isEmpty())
        QVERIFY2(r.err.contains(QStringLiteral("give --replace or --skip")), qPrintable(r.err));
}

void TestConvert::damagedLxlFails_data()
{
    QTest::addColumn<int>("keep"); // bytes of the good file kept, -1 all, -2 padded to 200000
    QTest::addColumn<int>("flip"); // offset of a byte turned over, -1 none
    QTest::addColumn<QString>("reason");
    QTest::newRow("truncated") << 1000 << -1 << "Размер файла (1000 байт) не подходит для файла LXL.";
    QTest::newRow("cut at a block boundary")
        << 1024 << -1 << "Контрольная сумма не сходится: файл повреждён.";
    QTest::newRow("byte flipped") << -1 << 100 << "Контрольная сумма не сходится: файл повреждён.";
    QTest::newRow("empty") << 0 << -1 << "Файл пуст.";
    QTest::newRow("too large") << -2 << -1 << "Размер файла (200000 байт) не подходит для файла LXL.";
}

void TestConvert::damagedLxlFails()
{
    // A file named .lxl that cannot be read is a failed input with its own
    // line; only files of other names are left out with the note.
    QFETCH(int, keep);
    QFETCH(int, flip);
    QFETCH(QString, reason);
    const QString folder = QStringLiteral("damaged-%1")
                               .arg(QTest::currentDataTag())
                               .replace(QLatin1Char(' '), QLatin1Char('-'));
    QVERIFY(QDir(work.path()).mkpath(folder));
    QByteArray bytes = readAll(path(QStringLiteral("in/logger1.lxl")));
    QVERIFY(!bytes.isEmpty());
    QVERIFY(QFile::copy(path(QStringLiteral("in/logger1.lxl")), path(folder + QStringLiteral("/good.lxl"))));
    QVERIFY(QFile::copy(path(QStringLiteral("in/notes.txt")), path(folder + QStringLiteral("/notes.txt"))));
    if (keep >= 0)
        bytes.truncate(keep);
    if (keep == -2)
        bytes.append(QByteArray(200000 - bytes.size(), '\0'));
    if (flip >= 0)
        bytes[flip] = char(~bytes.at(flip));
    QFile damaged(path(folder + QStringLiteral("/damaged.lxl")));
    QVERIFY(damaged.open(QIODevice::WriteOnly));
    damaged.write(bytes);
    damaged.close();

    const Run r = run({ folder, QStringLiteral("--csv"), QStringLiteral("--pdf"), QStringLiteral("-o"),
        folder + QStringLiteral("-out") });
    QCOMPARE(r.exitCode, 1);
    QCOMPARE(r.out,
        QStringLiteral("%1/damaged.lxl: Файл не распознан. %2\n%1/good.lxl: PDF CSV\n").arg(folder, reason));
    QVERIFY2(r.err.contains(QStringLiteral("1 file(s) in the folders given are not LXL files")),
        qPrintable(r.err));
    QCOMPARE(QDir(path(folder + QStringLiteral("-out"))).entryList(QDir::Files),
        QStringList({ QStringLiteral("good.csv"), QStringLiteral("good.pdf") }));
}

QTEST_GUILESS_MAIN(TestConvert)
#include "test_convert.moc"
