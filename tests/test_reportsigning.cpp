// Zelkor — 1-Wire data logger tool. SPDX-License-Identifier: GPL-3.0-or-later
// Signed reports from the windows: "save as PDF" and the archive page sign
// with the key chosen under "Параметры", the password asked each time and
// never kept; the check page gives a PDF's signature verdict.
#include "signingkeys.h"

#include "archive/archivelocation.h"
#include "archive/archivestore.h"
#include "core/settings.h"
#include "data/signedpdf.h"
#include "data/tabletdevice_data.h"
#include "forms/archiveform.h"
#include "forms/checkfileform.h"
#include "forms/fileform.h"
#include "forms/reportsigning.h"
#include "report/pdfsignaturecheck.h"
#include "report/pdfsigner.h"
#include "sim/virtualclock.h"
#include "tests/support/archivefixtures.h"
#include "tests/support/lxlfixtures.h"
#include "tests/support/scripteddialogs.h"

#include <QPushButton>
#include <QUrl>
#include <QTableWidget>
#include <QtTest>

namespace
{

// Key file password used by every slot; saveAsPdfOffersToSign checks that it reaches the settings
// file neither raw nor percent-encoded.
const QByteArray Password = "секрет-42";
// Name put into the certificate when the key is made; the signature check must return it as the
// signer, and the check page's verdict must start with it.
const QString SignerName = QStringLiteral("Ольга Смирнова");

// Gives an empty array when the file cannot be opened, so a missing settings file fails the
// positive contains() checks instead of stopping the test.
QByteArray readAll(const QString& path)
{
    QFile file(path);
    return file.open(QIODevice::ReadOnly) ? file.readAll() : QByteArray();
}

// Hidden files are listed too, so any stray file left beside the report breaks the comparison with
// a single name.
QStringList filesIn(const QString& folder)
{
    return QDir(folder).entryList(QDir::Files | QDir::Hidden);
}

} // namespace

class TestReportSigning : public QObject
{
    Q_OBJECT

private slots:
    void initTestCase();
    void cleanupTestCase();
    void saveAsPdfOffersToSign_data();
    void saveAsPdfOffersToSign();
    void archivePageSigns();
    void checkPageGivesThePdfVerdict();

private:
    // Builds paths inside the folder filled by initTestCase, where key.p12 and mission.lxl live.
    QString path(const QString& name) const { return keys.filePath(name); }
    // The program's clock at the real time: the certificates were made on it.
    void clockNow() { clock.setNow(QDateTime::currentDateTime().addSecs(1)); }

    // Kept for the whole run so that the key and the mission file made once serve every slot.
    QTemporaryDir keys;
    QString lxl;
    // Installed only around signing calls and set back to nullptr right after, so the rest of each
    // slot runs on the default clock.
    sim::VirtualClock clock;
};

// Every slot depends on the key and the LXL file made here, so a failure stops the whole run at
// its start.
void TestReportSigning::initTestCase()
{
    QVERIFY(keys.isValid());
    QCOMPARE(signingkeys::make(keys.path(), QStringLiteral("key"), SignerName, signingkeys::ec(),
                 QStringLiteral("digitalSignature"), Password),
        QString());
    lxl = path(QStringLiteral("mission.lxl"));
    QCOMPARE(writeDemoLxl(lxl, 3), QString());
}

void TestReportSigning::cleanupTestCase()
{
    // A failed check returns from a slot between install and uninstall, which would otherwise
    // leave this clock installed after the run.
    Clock::install(nullptr);
}

// The last two rows both choose to sign: with no inputs the password dialog is cancelled, and with
// a wrong password the one error message appears and no file is written.
void TestReportSigning::saveAsPdfOffersToSign_data()
{
    QTest::addColumn<bool>("keyChosen");
    QTest::addColumn<int>("choice"); // 0 sign, 1 without signature, 2 cancel; -1 not asked
    QTest::addColumn<QStringList>("inputs"); // password, then meaning
    QTest::addColumn<QString>("message"); // the one message shown, empty for none
    QTest::addColumn<int>("written"); // 0 no file, 1 unsigned, 2 signed
    const QString done = QStringLiteral("Сохранение завершено");
    const QString password = QString::fromUtf8(Password);
    QTest::newRow("no key chosen: not asked") << false << -1 << QStringList() << done << 1;
    // The meaning is typed with spaces around it; the signature check later expects it trimmed.
    QTest::newRow("signed") << true << 0 << QStringList { password, QStringLiteral(" Отчёт проверен ") } << done << 2;
    QTest::newRow("without signature") << true << 1 << QStringList() << done << 1;
    QTest::newRow("cancelled") << true << 2 << QStringList() << QString() << 0;
    QTest::newRow("password dialog cancelled") << true << 0 << QStringList() << QString() << 0;
    QTest::newRow("wrong password")
        << true << 0 << QStringList { QStringLiteral("secret") }
        << QStringLiteral("Подпись невозможна: неверный пароль файла ключа") << 0;
}

// Opens the mission through a scripted file dialog, then exports it to r.pdf, answering the
// sign-or-not choice and the password and meaning inputs from the row.
void TestReportSigning::saveAsPdfOffersToSign()
{
    QFETCH(bool, keyChosen);
    QFETCH(int, choice);
    QFETCH(QStringList, inputs);
    QFETCH(QString, message);
    QFETCH(int, written);
    QTemporaryDir out;
    ReportSigning::setKeyFile(keyChosen ? path(QStringLiteral("key.p12")) : QString());
    ScriptedDialogs dialogs;
    FileForm form;
    dialogs.fileNames = QStringList { lxl };
    form.on_bt_open_clicked();
    // The clock moves to just after real time and is installed only for the export, because the
    // certificate was issued on real time.
    clockNow();
    Clock::install(&clock);
    dialogs.clear();
    dialogs.fileNames = QStringList { out.filePath(QStringLiteral("r.pdf")) };
    if (choice >= 0)
        dialogs.choiceAnswers = { choice };
    dialogs.inputs = inputs;
    form.exportFile();
    Clock::install(nullptr);

    // At most one message: the completion notice, the password error, or none when the user
    // cancelled.
    QCOMPARE(dialogs.messageTexts(), message.isEmpty() ? QStringList() : QStringList { message });
    int choices = 0;
    for (const ScriptedDialogs::Asked& a : dialogs.asked)
        choices += a.kind == ScriptedDialogs::Kind::Choice;
    // The sign-or-not question is asked exactly once when a key is chosen, and never without one.
    QCOMPARE(choices, choice >= 0 ? 1 : 0);
    // A cancelled or failed export must leave no file behind, not even an empty one.
    QCOMPARE(filesIn(out.path()), written ? QStringList { QStringLiteral("r.pdf") } : QStringList());
    if (!written)
        return;
    const PdfSignatureCheck::Result r = PdfSignatureCheck::checkFile(out.filePath(QStringLiteral("r.pdf")));
    QCOMPARE(int(r.status), int(written == 2 ? PdfSignatureCheck::Status::Valid : PdfSignatureCheck::Status::NoSignature));
    if (written == 2) {
        QCOMPARE(r.signer, SignerName);
        QCOMPARE(r.meaning, QStringLiteral("Отчёт проверен"));
        // Only the key's path and the meaning are kept; never the password.
        const QByteArray kept = readAll(Settings::folder() + QStringLiteral("/Signing.ini"));
        QVERIFY(kept.contains("key.p12"));
        // The percent-encoded form is checked as well, so the password is caught whether it is
        // stored raw or escaped.
        QVERIFY(!kept.contains(Password) && !kept.contains(QUrl::toPercentEncoding(QString::fromUtf8(Password))));
    }
}

// Imports a demo mission into a fresh archive, opens it from the page, then presses the sign
// button first without a key and then with one.
void TestReportSigning::archivePageSigns()
{
    const QByteArray mission = demoMissionLxl(11, 3);
    QVERIFY(!mission.isEmpty());
    QTemporaryDir out;
    const ArchiveLocation location = ArchiveLocation::parse(out.filePath(QStringLiteral("archive.sqlite")));
    {
        ArchiveStore store;
        QCOMPARE(store.open(location), ArchiveStore::OpenStatus::Open);
        QCOMPARE(store.importBytes(mission, QStringLiteral("a.lxl")).outcome, ArchiveStore::Outcome::Added);
    }
    ScriptedDialogs dialogs;
    ArchiveForm page;
    page.setLocation(location);
    page.show();
    page.refresh();
    page.findChild<QTableWidget*>(QStringLiteral("tb_missions"))->selectRow(0);
    QTest::mouseClick(page.findChild<QPushButton*>(QStringLiteral("bt_open")), Qt::LeftButton);
    QVERIFY(page.openedImage());
    auto* sign = page.findChild<QPushButton*>(QStringLiteral("bt_signPdf"));
    QVERIFY(sign);

    // Without a key: where to choose one, and no file dialog.
    ReportSigning::setKeyFile(QString());
    dialogs.clear();
    QTest::mouseClick(sign, Qt::LeftButton);
    // Only the message that points to where a key is chosen is shown; no file dialog follows.
    QCOMPARE(dialogs.asked.size(), 1);
    QVERIFY2(dialogs.asked.first().text.contains(QStringLiteral("«Параметры»")), qPrintable(dialogs.asked.first().text));

    ReportSigning::setKeyFile(path(QStringLiteral("key.p12")));
    dialogs.clear();
    dialogs.inputs = QStringList { QString::fromUtf8(Password), QStringLiteral("Выпуск разрешён") };
    // The name is given without an extension; the signed report is then expected at m.pdf.
    dialogs.fileNames = QStringList { out.filePath(QStringLiteral("m")) };
    clockNow();
    Clock::install(&clock);
    QTest::mouseClick(sign, Qt::LeftButton);
    Clock::install(nullptr);
    QCOMPARE(dialogs.messageTexts(), QStringList { QStringLiteral("Сохранение завершено") });
    const PdfSignatureCheck::Result r = PdfSignatureCheck::checkFile(out.filePath(QStringLiteral("m.pdf")));
    QVERIFY2(r.valid(), qPrintable(r.reason));
    QCOMPARE(r.meaning, QStringLiteral("Выпуск разрешён"));
}

// Makes a signed PDF, an unsigned one and a copy of the signed one with one byte changed, then
// compares the check page's verdict for each.
void TestReportSigning::checkPageGivesThePdfVerdict()
{
    QTemporaryDir out;
    const QString plain = out.filePath(QStringLiteral("plain.pdf"));
    const QString good = out.filePath(QStringLiteral("signed.pdf"));
    const QString changed = out.filePath(QStringLiteral("changed.pdf"));
    std::unique_ptr<TabletDevice_Data> image(TabletDevice_Data::loadFile(lxl));
    QVERIFY(image);
    PdfSigner signer;
    QString error;
    clockNow();
    Clock::install(&clock);
    QVERIFY2(signer.load(path(QStringLiteral("key.p12")), Password, &error), qPrintable(error));
    signer.meaning = QStringLiteral("Проверено");
    QCOMPARE(SignedPdf::save(*image, good, &signer), QString());
    Clock::install(nullptr);
    QCOMPARE(SignedPdf::save(*image, plain, nullptr), QString());
    QByteArray bytes = readAll(good);
    // Flips one bit of byte 300; the verdict expected below places this byte inside the signed
    // data.
    bytes[300] = char(bytes.at(300) ^ 0x20);
    QFile f(changed);
    QVERIFY(f.open(QIODevice::WriteOnly) && f.write(bytes) == bytes.size());
    f.close();

    auto verdict = [](const QString& file) {
        // The verdict is built from the file's name together with the bytes read from it.
        return CheckFileForm::verdictText(file, TabletDevice_Data::readFile(file));
    };
    // The middle of the verdict holds the signing time, so only its start and its end are
    // compared.
    QVERIFY2(verdict(good).startsWith(QStringLiteral("Подпись PDF подтверждена: %1, ").arg(SignerName)), qPrintable(verdict(good)));
    QVERIFY2(verdict(good).endsWith(QStringLiteral(" UTC, значение: Проверено")), qPrintable(verdict(good)));
    QCOMPARE(verdict(changed), QStringLiteral("Подпись PDF недействительна: подписанные данные изменены после подписи"));
    QCOMPARE(verdict(plain), QStringLiteral("Подпись PDF недействительна: документ не подписан"));
    // LXL files keep their verdicts.
    QCOMPARE(verdict(lxl), QStringLiteral("Подпись подтверждена"));
    // The check page's file dialog must offer PDF files.
    QVERIFY(CheckFileForm::checkFilter().contains(QStringLiteral("(*.pdf)")));
}

QTEST_MAIN(TestReportSigning)
#include "test_reportsigning.moc"
