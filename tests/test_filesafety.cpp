// Zelkor — 1-Wire data logger tool. SPDX-License-Identifier: GPL-3.0-or-later
// The one save step and the one way to open an input: what another local
// user can plant under a file's name (a link, a FIFO, a device, a huge file)
// neither redirects a save nor stops or floods a reader.
#include "archive/archivelocation.h"
#include "archive/archivemission.h"
#include "archive/archivequeue.h"
#include "archive/archivestore.h"
#include "core/inputfile.h"
#include "core/saveaside.h"
#include "core/settings.h"
#include "data/tabletdevice_data.h"
#include "forms/archiveform.h"
#include "report/jsonexport.h"
#include "tests/support/lxlfixtures.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QTemporaryDir>
#include <QApplication>
#include <QtTest>

#include <csignal>
#include <fcntl.h>
#include <memory>
#include <sys/resource.h>
#include <sys/stat.h>
#include <unistd.h>

namespace
{

// Returns the sentinel "<missing>" when the file cannot be opened, so a missing file never
// compares equal to ordinary expected content such as "old" or "keep me".
QByteArray contentOf(const QString& path)
{
    QFile file(path);
    return file.open(QIODevice::ReadOnly) ? file.readAll() : QByteArray("<missing>");
}

// A failed open makes QVERIFY record the failure and return from this helper only; the calling
// test keeps running and then fails on its content checks.
void put(const QString& path, const QByteArray& bytes)
{
    QFile file(path);
    QVERIFY(file.open(QIODevice::WriteOnly | QIODevice::Truncate));
    file.write(bytes);
}

// Owner and group id that lchown gives to planted links, so they belong to an account other than
// the test's. Changing a link's owner needs root, which is why those rows skip otherwise.
constexpr uid_t Nobody = 65534;

} // namespace

class TestFileSafety : public QObject
{
    Q_OBJECT

private slots:
    void saveReplacesWholeOrNothing();
    void saveKeepsOrSetsTheMode();
    // QtTest runs each slot with a _data partner once per row that the partner adds, and QFETCH
    // reads that row's columns.
    void saveThroughLinks_data();
    void saveThroughLinks();
    void everyWriterSavesAside_data();
    void everyWriterSavesAside();
    void appendNeverFollowsALink();
    void readRefusesWhatIsNoRegularFile_data();
    void readRefusesWhatIsNoRegularFile();
    void readHonoursTheCap();
    void loggerImagesStayTheUsersAlone();
    void checksumColumnSaysWhatItShows();
};

void TestFileSafety::saveReplacesWholeOrNothing()
{
    // Each QTemporaryDir is removed when the test returns, so the folder listings below see only
    // the files this test made.
    QTemporaryDir dir;
    const QString target = dir.filePath(QStringLiteral("a.lxl"));
    put(target, "old");
    // A writer that fails halfway (a full disk) leaves the old file and no aside file.
    const QString error = SaveAside::write(target, [](const QString& path) {
        // The writer gets a path to fill, and a non-empty return reports failure. The test expects
        // that text back unchanged, the target still "old", and the partly written file gone.
        QFile file(path);
        file.open(QIODevice::WriteOnly);
        file.write("ne");
        return QStringLiteral("disk full");
    });
    QCOMPARE(error, QStringLiteral("disk full"));
    QCOMPARE(contentOf(target), QByteArray("old"));
    // Hidden is included so that a dot-named aside file left behind would also appear in the
    // listing.
    QCOMPARE(QDir(dir.path()).entryList(QDir::Files | QDir::Hidden), QStringList{QStringLiteral("a.lxl")});

    // The byte-array overload reports success with an empty string; the folder again holds only
    // the target.
    QCOMPARE(SaveAside::write(target, QByteArray("new")), QString());
    QCOMPARE(contentOf(target), QByteArray("new"));
    QCOMPARE(QDir(dir.path()).entryList(QDir::Files | QDir::Hidden), QStringList{QStringLiteral("a.lxl")});

    // A FIFO (or a device) under the name is refused, not renamed over.
    const QString fifo = dir.filePath(QStringLiteral("fifo.csv"));
    QVERIFY(::mkfifo(QFile::encodeName(fifo).constData(), 0600) == 0);
    // A non-empty error means the save was refused.
    QVERIFY(!SaveAside::write(fifo, QByteArray("new")).isEmpty());
    struct stat st;
    // lstat looks at the name itself, so the entry must still be the FIFO and not a regular file
    // renamed over it.
    QVERIFY(::lstat(QFile::encodeName(fifo).constData(), &st) == 0 && S_ISFIFO(st.st_mode));
}

// With no mode argument the target keeps its own permission bits (0640 here), not one derived from
// the umask. An explicit mode (0600) replaces them.
void TestFileSafety::saveKeepsOrSetsTheMode()
{
    QTemporaryDir dir;
    const QString target = dir.filePath(QStringLiteral("archive.sqlite"));
    put(target, "x");
    QVERIFY(::chmod(QFile::encodeName(target).constData(), 0640) == 0);
    QCOMPARE(SaveAside::write(target, QByteArray("y")), QString());
    struct stat st;
    QVERIFY(::stat(QFile::encodeName(target).constData(), &st) == 0);
    // Masking with 0777 keeps only the permission bits and drops the file-type bits from st_mode.
    QCOMPARE(int(st.st_mode & 0777), 0640);
    QCOMPARE(SaveAside::write(target, QByteArray("z"), 0600), QString());
    QVERIFY(::stat(QFile::encodeName(target).constData(), &st) == 0);
    QCOMPARE(int(st.st_mode & 0777), 0600);
}

// Of the four combinations, only a link the user owns, in a folder that is not sticky, is written
// through.
void TestFileSafety::saveThroughLinks_data()
{
    QTest::addColumn<bool>("sticky");
    QTest::addColumn<bool>("othersLink");
    QTest::addColumn<bool>("refused");
    QTest::newRow("own link, own folder: followed") << false << false << false;
    QTest::newRow("own link in a sticky shared folder") << true << false << true;
    QTest::newRow("another user's link") << false << true << true;
    QTest::newRow("another user's link in a sticky shared folder") << true << true << true;
}

void TestFileSafety::saveThroughLinks()
{
    QFETCH(bool, sticky);
    QFETCH(bool, othersLink);
    QFETCH(bool, refused);
    if (othersLink && ::geteuid() != 0)
        QSKIP("giving a link to another user needs root (as in CI)");
    // The link lives in "shared" and its target in "home", so the count checks at the end cover
    // both folders.
    QTemporaryDir home;
    QTemporaryDir shared;
    // The file a planted link aims at: one of the user's own.
    const QString precious = home.filePath(QStringLiteral("precious"));
    put(precious, "keep me");
    // 01777 makes the folder world-writable with the sticky bit set, the kind of shared folder
    // where anyone can plant a name.
    if (sticky)
        QVERIFY(::chmod(QFile::encodeName(shared.path()).constData(), 01777) == 0);
    const QString link = shared.filePath(QStringLiteral("report.pdf"));
    // QFile::link(target, name) creates a symlink named "link" that points at "precious".
    QVERIFY(QFile::link(precious, link));
    if (othersLink)
        QVERIFY(::lchown(QFile::encodeName(link).constData(), Nobody, Nobody) == 0);

    const QString error = SaveAside::write(link, QByteArray("new"));
    if (refused) {
        // The error must name the refused path in native separators, so the user sees which name
        // was not written.
        QVERIFY2(error.contains(QDir::toNativeSeparators(link)), qPrintable(error));
        QCOMPARE(contentOf(precious), QByteArray("keep me"));
        // The name is still a symlink, so it was neither renamed over nor replaced by a regular
        // file.
        QVERIFY(QFileInfo(link).isSymLink());
    } else {
        QCOMPARE(error, QString());
        // The user's own link keeps pointing at the file it names, now new.
        QCOMPARE(contentOf(precious), QByteArray("new"));
        QVERIFY(QFileInfo(link).isSymLink());
    }
    // Exactly one entry per folder means no aside file was left in either. System is included so
    // that a FIFO, socket or device left behind would also be counted.
    QCOMPARE(QDir(shared.path()).entryList(QDir::Files | QDir::Hidden | QDir::System).size(), 1);
    QCOMPARE(QDir(home.path()).entryList(QDir::Files | QDir::Hidden | QDir::System).size(), 1);
}

// Four formats times two failure modes gives eight rows.
void TestFileSafety::everyWriterSavesAside_data()
{
    QTest::addColumn<QString>("format");
    QTest::addColumn<bool>("plantedLink");
    for (const char* format : {"lxl", "csv", "pdf", "json"}) {
        QTest::addRow("%s, file-size limit", format) << QString::fromLatin1(format) << false;
        QTest::addRow("%s, another user's link", format) << QString::fromLatin1(format) << true;
    }
}

// The writers behind export, read, pack, automatic saving and the archive
// page: a save that cannot finish leaves the old file whole, and a link
// another user planted under the name is not written through.
void TestFileSafety::everyWriterSavesAside()
{
    QFETCH(QString, format);
    QFETCH(bool, plantedLink);
    if (plantedLink && ::geteuid() != 0)
        QSKIP("giving a link to another user needs root (as in CI)");
    QTemporaryDir dir;
    const QString source = dir.filePath(QStringLiteral("source.lxl"));
    // writeDemoLxl reports success with an empty string. The file it writes is loaded below as the
    // image that each writer saves.
    QCOMPARE(writeDemoLxl(source), QString());
    // The unique_ptr owns the loaded image; the test checks that it is non-null before any writer
    // uses it.
    std::unique_ptr<TabletDevice_Data> image(TabletDevice_Data::loadFile(source));
    QVERIFY(image);
    // lxl, csv and pdf go to the image's own save methods and every other format to JsonExport.
    // All four are treated as returning an empty string on success.
    const auto save = [&](const QString& path) {
        if (format == QLatin1String("lxl"))
            return image->saveFile(path);
        if (format == QLatin1String("csv"))
            return image->saveCsv(path);
        if (format == QLatin1String("pdf"))
            return image->savePdf(path);
        return JsonExport::write(*image, path);
    };

    const QString precious = dir.filePath(QStringLiteral("precious"));
    put(precious, "keep me");
    QString target = precious;
    // Planted case: report.<format> is a link to "precious" owned by another account, and the save
    // must refuse it.
    if (plantedLink) {
        target = dir.filePath(QStringLiteral("report.") + format);
        QVERIFY(QFile::link(precious, target));
        QVERIFY(::lchown(QFile::encodeName(target).constData(), Nobody, Nobody) == 0);
        QVERIFY(!save(target).isEmpty());
    } else {
        // A limit far below any of these files: the write fails halfway.
        struct rlimit saved;
        // The current limit is kept so it can be restored right after the save.
        QVERIFY(::getrlimit(RLIMIT_FSIZE, &saved) == 0);
        struct rlimit low = saved;
        // A 200-byte soft limit, so every format's write stops partway through.
        low.rlim_cur = 200;
        // Writing past RLIMIT_FSIZE raises SIGXFSZ, which by default ends the process. Ignoring it
        // makes the write fail with an error instead, and that error is what the save must report.
        const auto oldHandler = std::signal(SIGXFSZ, SIG_IGN);
        QVERIFY(::setrlimit(RLIMIT_FSIZE, &low) == 0);
        const QString error = save(target);
        ::setrlimit(RLIMIT_FSIZE, &saved);
        std::signal(SIGXFSZ, oldHandler);
        // Checked only after the limit and the handler are restored, because a failing QVERIFY
        // returns at once and would leave both in place.
        QVERIFY(!error.isEmpty());
    }
    QCOMPARE(contentOf(precious), QByteArray("keep me"));
    // Nothing left beside it either.
    const QStringList left = QDir(dir.path()).entryList(QDir::Files | QDir::Hidden | QDir::System);
    // source.lxl and precious make 2 entries, plus the planted link when there is one, for 3. Any
    // aside file would raise the count.
    QCOMPARE(left.size(), plantedLink ? 3 : 2);
}

void TestFileSafety::appendNeverFollowsALink()
{
    QTemporaryDir dir;
    const QString log = dir.filePath(QStringLiteral("processing-log.csv"));
    // The first append creates the missing log. Lines are added in call order, giving
    // "a;b\nc;d\n".
    QCOMPARE(SaveAside::append(log, "a;b\n"), QString());
    QCOMPARE(SaveAside::append(log, "c;d\n"), QString());
    QCOMPARE(contentOf(log), QByteArray("a;b\nc;d\n"));

    const QString precious = dir.filePath(QStringLiteral("precious"));
    put(precious, "keep me");
    const QString linked = dir.filePath(QStringLiteral("linked.csv"));
    QVERIFY(QFile::link(precious, linked));
    // Unlike SaveAside::write, append refuses even the user's own link in the user's own
    // non-sticky folder.
    QVERIFY(!SaveAside::append(linked, "x\n").isEmpty());
    QCOMPARE(contentOf(precious), QByteArray("keep me"));

    // A FIFO under the log's name neither blocks nor takes the line.
    const QString fifo = dir.filePath(QStringLiteral("fifo.csv"));
    QVERIFY(::mkfifo(QFile::encodeName(fifo).constData(), 0600) == 0);
    // The read end is opened non-blocking first, so a writer could open the FIFO without waiting.
    // The refusal below therefore comes from append itself, not from a hang.
    const int reader = ::open(QFile::encodeName(fifo).constData(), O_RDONLY | O_NONBLOCK);
    QVERIFY(reader >= 0);
    QVERIFY(!SaveAside::append(fifo, "x\n").isEmpty());
    char byte;
    // With no writer open and nothing written, a non-blocking read returns 0. A returned 1 would
    // mean the line went into the FIFO.
    QCOMPARE(::read(reader, &byte, 1), ssize_t(0));
    ::close(reader);
}

void TestFileSafety::readRefusesWhatIsNoRegularFile_data()
{
    QTest::addColumn<QString>("kind");
    QTest::newRow("FIFO without a writer") << "fifo";
    QTest::newRow("link to a FIFO") << "link";
    QTest::newRow("endless device") << "device";
    QTest::newRow("folder") << "folder";
}

void TestFileSafety::readRefusesWhatIsNoRegularFile()
{
    QFETCH(QString, kind);
    QTemporaryDir dir;
    // The FIFO is made for every row because the "link" row needs it as the link's target.
    const QString fifo = dir.filePath(QStringLiteral("fifo.lxl"));
    QVERIFY(::mkfifo(QFile::encodeName(fifo).constData(), 0600) == 0);
    QString path = fifo;
    if (kind == QLatin1String("link")) {
        path = dir.filePath(QStringLiteral("link.lxl"));
        QVERIFY(QFile::link(fifo, path));
    } else if (kind == QLatin1String("device")) {
        // Reading /dev/zero never reaches an end, so only a type check can refuse it.
        path = QStringLiteral("/dev/zero");
    } else if (kind == QLatin1String("folder")) {
        path = dir.path();
    }
    // Without the non-blocking open this never returns.
    const InputFile::Result result = InputFile::read(path, 1024);
    // Every kind gives NotRegular with no bytes, and an error that names the path.
    QCOMPARE(result.status, InputFile::Status::NotRegular);
    QVERIFY(result.bytes.isEmpty());
    QVERIFY2(result.error.contains(QDir::toNativeSeparators(path)), qPrintable(result.error));
}

void TestFileSafety::readHonoursTheCap()
{
    QTemporaryDir dir;
    const QString exact = dir.filePath(QStringLiteral("exact"));
    put(exact, QByteArray(100, 'x'));
    // A 100-byte file read with a 100-byte cap is accepted, so the cap is inclusive.
    InputFile::Result result = InputFile::read(exact, 100);
    QVERIFY(result.ok());
    QCOMPARE(result.bytes, QByteArray(100, 'x'));

    // A sparse file of a gigabyte is refused from its size, not read into memory.
    const QString sparse = dir.filePath(QStringLiteral("sparse"));
    QFile file(sparse);
    QVERIFY(file.open(QIODevice::WriteOnly));
    // resize to 1 << 30 (1073741824 bytes) makes a sparse file that takes almost no disk space.
    // Its reported size is still far above the cap of 100.
    QVERIFY(file.resize(qint64(1) << 30));
    file.close();
    result = InputFile::read(sparse, 100);
    QCOMPARE(result.status, InputFile::Status::TooLarge);
    // The refusal carries the size it found, here 1073741824.
    QCOMPARE(result.size, qint64(1) << 30);
    QVERIFY(result.bytes.isEmpty());

    // A name that does not exist gives CannotOpen, not NotRegular.
    QCOMPARE(InputFile::read(dir.filePath(QStringLiteral("missing")), 100).status, InputFile::Status::CannotOpen);
    put(dir.filePath(QStringLiteral("empty")), QByteArray());
    result = InputFile::read(dir.filePath(QStringLiteral("empty")), 100);
    // An empty regular file is a success with empty bytes, not an error.
    QVERIFY(result.ok());
    QVERIFY(result.bytes.isEmpty());
}

int modeOf(const QString& path)
{
    struct stat st;
    // Returns -1 when stat fails, so a missing path never matches an expected mode.
    return ::stat(QFile::encodeName(path).constData(), &st) == 0 ? int(st.st_mode & 0777) : -1;
}

// Every logger image ever read waits in the queue and lives in the archive:
// with the usual umask they were readable by every local user.
void TestFileSafety::loggerImagesStayTheUsersAlone()
{
    // A 022 umask would leave new folders at 0755 and files at 0644. Seeing 0700 and 0600 shows
    // the code sets these modes itself. The old umask is restored at the end.
    const mode_t umaskBefore = ::umask(022);
    // The folder is removed first so the enqueue below has to create it. The modes checked are
    // then the ones set at creation.
    QDir(Settings::folder()).removeRecursively();
    // Enqueues 32 bytes under the name a.lxl; true means the entry was stored.
    QVERIFY(ArchiveQueue(ArchiveQueue::defaultFolder()).enqueue(QByteArray(32, 'x'), QStringLiteral("a.lxl")));
    QCOMPARE(modeOf(Settings::folder()), 0700);
    QCOMPARE(modeOf(ArchiveQueue::defaultFolder()), 0700);
    // A fresh queue object on the same folder must list exactly the one pending entry.
    const QStringList entries = ArchiveQueue(ArchiveQueue::defaultFolder()).pending();
    QCOMPARE(entries.size(), 1);
    QCOMPARE(modeOf(entries.first()), 0600);

    {
        ArchiveStore store;
        QCOMPARE(store.open(ArchiveLocation()), ArchiveStore::OpenStatus::Open);
        const QString database = ArchiveLocation::defaultSqlitePath();
        QCOMPARE(modeOf(database), 0600);
        // The -wal and -shm side files are checked only when they exist.
        for (const char* journal : {"-wal", "-shm"})
            if (QFileInfo::exists(database + QLatin1String(journal)))
                QCOMPARE(modeOf(database + QLatin1String(journal)), 0600);
    }
    // An older start left them open to all: the next start closes them.
    QVERIFY(::chmod(QFile::encodeName(Settings::folder()).constData(), 0755) == 0);
    QVERIFY(::chmod(QFile::encodeName(ArchiveLocation::defaultSqlitePath()).constData(), 0644) == 0);
    {
        // Only the reopen runs between loosening and checking, so the tightened modes come from
        // ArchiveStore::open.
        ArchiveStore store;
        QCOMPARE(store.open(ArchiveLocation()), ArchiveStore::OpenStatus::Open);
    }
    QCOMPARE(modeOf(Settings::folder()), 0700);
    QCOMPARE(modeOf(ArchiveLocation::defaultSqlitePath()), 0600);
    ::umask(umaskBefore);
}

void TestFileSafety::checksumColumnSaysWhatItShows()
{
    // The LXL checksum's key is public: it shows a file is whole, not who wrote it.
    ArchiveMission mission;
    mission.signatureValid = true;
    // With signatureValid set, the row must carry the checksum wording and must not carry the
    // other label.
    const QStringList row = ArchiveForm::rowTexts(mission);
    QVERIFY(row.contains(QStringLiteral("Контрольная сумма верна")));
    QVERIFY(!row.contains(QStringLiteral("Подтверждена")));
}

QTEST_GUILESS_MAIN(TestFileSafety)
#include "test_filesafety.moc"
