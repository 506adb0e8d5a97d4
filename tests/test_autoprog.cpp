// Zelkor — 1-Wire data logger tool. SPDX-License-Identifier: GPL-3.0-or-later
// Automatic processing end to end: loggers put on a simulated line while the
// page is shown are read, saved under numbered names and programmed, one per
// poll, each with its status lines, its run-log lines and its outcome.
#include "core/settings.h"
#include "forms/autoprogform.h"
#include "forms/commentprogform.h"
#include "forms/deviceform.h"
#include "forms/tabletprogsettingsform.h"
#include "loggers/tabletdevice.h"
#include "sim/simds1921.h"
#include "sim/simds1922.h"
#include "sim/simds1925.h"
#include "tests/support/scripteddialogs.h"
#include "tests/support/simtestline.h"

#include <QComboBox>
#include <QDir>
#include <QLineEdit>
#include <QListView>
#include <QPushButton>
#include <QTemporaryDir>
#include <QtTest>

#include <memory>

namespace {

/// The page inside a device panel in automatic mode, with a save folder of
/// its own and a preset applied through the editor.
struct Fixture
{
    explicit Fixture(bool lxl, bool csv, int progMode, const QString& saveFolder = QString())
    {
        Settings::AutoSave save;
        save.saveLxl = lxl;
        save.saveCsv = csv;
        save.path = saveFolder.isEmpty() ? dir.filePath(QStringLiteral("out")) : saveFolder;
        QDir().mkpath(dir.filePath(QStringLiteral("out")));
        Settings::instance().setAutoSave(save);
        Settings::instance().setCurrentPreset(preset);
        panel = std::make_unique<DeviceForm>();
        panel->sl_updateInfoDevice(DeviceForm::AutoProg);
        page = panel->findChild<AutoProgForm*>();
        TabletProgSettingsForm* editor = page->presetEditor();
        editor->open();
        editor->findChild<QComboBox*>(QStringLiteral("cb_progMode"))->setCurrentIndex(progMode);
        QTest::mouseClick(editor->findChild<QPushButton*>(QStringLiteral("bt_apply")), Qt::LeftButton);
    }
    QString out() const { return QDir(Settings::instance().autoSave().path).absolutePath(); }
    QStringList files() const { return QDir(out()).entryList(QDir::Files, QDir::Name); }

    ScriptedDialogs dialogs;
    SimTestLine bus;
    QTemporaryDir dir;
    TabletProgSettings preset = [] {
        TabletProgSettings p;
        p.tLow = 2;
        p.tHigh = 8;
        p.mInterval = 600;
        return p;
    }();
    std::unique_ptr<DeviceForm> panel;
    AutoProgForm* page = nullptr;
};

}  // namespace

class TestAutoProg : public QObject
{
    Q_OBJECT

private slots:
    void init() { Settings::instance().load(); }

    void eachNewLoggerOncePerPollWithNumberedFiles()
    {
        Fixture f(true, true, 1);
        // Loggers on the line before the page was opened are left alone.
        auto* before = f.bus.add(new sim::SimDS1921(sim::SimDS1921::makeRom(sim::SimDS1921::Variant::G, 1)));
        f.panel->sl_updateInfoDevice(DeviceForm::Short);
        f.panel->sl_poll();
        f.panel->sl_updateInfoDevice(DeviceForm::AutoProg);
        f.panel->sl_poll();
        QCOMPARE(f.page->statusLines().size(), 0);

        auto* a = f.bus.add(new sim::SimDS1922(sim::SimDevice::makeRom(0x41, 2), sim::SimDS1922::Model::DS1923));
        auto* b = f.bus.add(new sim::SimDS1925(sim::SimDevice::makeRom(0x53, 3)));
        f.panel->sl_poll();  // one logger a tick; the other waits
        QCOMPARE(f.page->statusLines(), (QStringList{QStringLiteral("Миссия запущена"),
                                                    QStringLiteral("Сохранено в формате CSV"),
                                                    QStringLiteral("Сохранено в формате LXL")}));
        QCOMPARE(f.page->lastResult(), 1);
        f.bus.advanceMs(5000);
        f.panel->sl_poll();
        QCOMPARE(f.page->statusLines().size(), 6);
        QVERIFY(f.page->isIdle());

        for (sim::SimDevice* chip : {static_cast<sim::SimDevice*>(a), static_cast<sim::SimDevice*>(b)}) {
            TabletDevice* logger = f.bus.logger(chip);
            QVERIFY(SimTestLine::readAll(logger));
            QVERIFY(logger->isMissionRunning());
            QCOMPARE(logger->sampleInterval(), 600);
            QVERIFY(f.files().contains(logger->romText() + QStringLiteral(".lxl")));
            QVERIFY(f.files().contains(logger->romText() + QStringLiteral(".csv")));
        }
        TabletDevice* untouched = f.bus.logger(before);
        QVERIFY(SimTestLine::readAll(untouched));
        QVERIFY(!untouched->isMissionRunning());

        // Handled again after "Очистить список": numbered names, nothing overwritten.
        QTest::mouseClick(f.page->findChild<QPushButton*>(QStringLiteral("bt_clearTable")), Qt::LeftButton);
        f.bus.line().removeDevice(a);
        f.panel->sl_poll();
        auto* again = f.bus.add(new sim::SimDS1922(sim::SimDevice::makeRom(0x41, 2), sim::SimDS1922::Model::DS1923));
        f.panel->sl_poll();
        const QString rom = f.bus.logger(again)->romText();
        QVERIFY2(f.files().contains(rom + QStringLiteral("_2.lxl")), qPrintable(f.files().join(QLatin1Char(' '))));

        // The run log has one line per status line, across the clear.
        QFile log(QDir(f.out()).filePath(AutoProgForm::runLogName()));
        QVERIFY(log.open(QIODevice::ReadOnly));
        const QStringList lines = QString::fromUtf8(log.readAll()).split(QLatin1Char('\n'), Qt::SkipEmptyParts);
        QCOMPARE(lines.size(), 1 + 6 + 3);
        QVERIFY2(lines.at(1).contains(QStringLiteral(".lxl")), qPrintable(lines.at(1)));
    }

    void noSaveFormatNoRunLog()
    {
        // Programming only: the save folder (verified later as a folder of
        // LXL files) gets nothing, not even the run log.
        Fixture f(false, false, 1);
        f.panel->sl_poll();
        auto* chip = f.bus.add(new sim::SimDS1925(sim::SimDevice::makeRom(0x53, 5)));
        f.panel->sl_poll();
        QCOMPARE(f.page->statusLines(), QStringList { QStringLiteral("Миссия запущена") });
        QCOMPARE(f.files(), QStringList());
        Q_UNUSED(chip);
    }

    void failuresStopBeforeProgramming_data()
    {
        QTest::addColumn<QString>("failure");
        QTest::addColumn<QString>("status");
        QTest::newRow("no task") << "none" << "Задача обработки не назначена";
        QTest::newRow("no folder") << "folder" << "Ошибка при создании пути";
        QTest::newRow("removed mid-read") << "removed" << "Ошибка чтения!";
        QTest::newRow("password-protected") << "password" << "Ошибка! Возможно, регистратор защищён паролем";
        QTest::newRow("setting refused") << "thresholds" << "";
    }

    void failuresStopBeforeProgramming()
    {
        QFETCH(QString, failure);
        QFETCH(QString, status);
        QTemporaryDir gone;
        const QString folder = gone.filePath(QStringLiteral("out"));
        QVERIFY(QDir().mkpath(folder));
        const bool save = failure != QLatin1String("none");
        Fixture f(save, false, failure == QLatin1String("none") ? 0 : 1,
                  failure == QLatin1String("folder") ? folder : QString());
        if (failure == QLatin1String("folder")) {
            // The folder went away after it was chosen, and a file took its name.
            QVERIFY(QDir(folder).removeRecursively());
            QFile file(folder);
            QVERIFY(file.open(QIODevice::WriteOnly));
        }
        if (failure == QLatin1String("thresholds")) {
            TabletProgSettingsForm* editor = f.page->presetEditor();
            editor->open();
            auto* low = editor->findChild<QLineEdit*>(QStringLiteral("ed_tLow"));
            low->setText(QStringLiteral("-80"));  // below what the logger can alarm on
            emit low->editingFinished();
            QTest::mouseClick(editor->findChild<QPushButton*>(QStringLiteral("bt_apply")), Qt::LeftButton);
        }
        f.panel->sl_poll();
        auto* chip = f.bus.add(new sim::SimDS1922(sim::SimDevice::makeRom(0x41, 7), sim::SimDS1922::Model::DS1922L));
        if (failure == QLatin1String("removed"))
            f.bus.line().detachAfterBytes(chip, 300);
        if (failure == QLatin1String("password")) {
            // Protected elsewhere; this program holds no password for it.
            TabletDevice* other = f.bus.logger(chip);
            QVERIFY(SimTestLine::readAll(other) && other->prepareWriteAccess());
            other->setNewPasswords(QStringLiteral("read"), QStringLiteral("write"));
            QVERIFY(other->startMission());
            QVERIFY(!chip->fullPassword().isEmpty());
            Settings::instance().setPassword(nullptr);
        }
        f.panel->sl_poll();
        QVERIFY(!f.page->statusLines().isEmpty());
        if (!status.isEmpty())
            QCOMPARE(f.page->statusLines().first(), status);
        QCOMPARE(f.page->lastResult(), 2);
        QVERIFY(f.page->isIdle());
        if (failure == QLatin1String("password")) {
            // Nothing saved, the passwords and the mission as they were.
            QCOMPARE(f.files(), QStringList { AutoProgForm::runLogName() });  // the LXL format is on
            QCOMPARE(chip->fullPassword(), TabletDevice::passwordBytes(QStringLiteral("write")));
        } else if (failure != QLatin1String("removed")) {
            TabletDevice* logger = f.bus.logger(chip);
            QVERIFY(SimTestLine::readAll(logger));
            QVERIFY(!logger->isMissionRunning());
        }
    }

    void loggerPulledDuringTheRepeatQuestion()
    {
        // The operator clicks a logger handled before, pulls it while the
        // "again?" question is open, and the poll timer fires meanwhile.
        Fixture f(true, false, 1);
        f.panel->sl_poll();
        auto* chip = f.bus.add(new sim::SimDS1921(sim::SimDS1921::makeRom(sim::SimDS1921::Variant::G, 9)));
        f.panel->sl_poll();
        QCOMPARE(f.page->lastResult(), 1);
        const QStringList filesBefore = f.files();
        auto* list = f.panel->findChild<QListView*>(QStringLiteral("list_deviceList"));
        QVERIFY(list && list->model()->rowCount() == 1);
        f.dialogs.questionAnswers = {true};
        f.dialogs.whileOpen = [&](const ScriptedDialogs::Asked& asked) {
            if (asked.kind != ScriptedDialogs::Kind::Question)
                return;
            chip->setAttached(false);
            f.panel->sl_poll();  // waits: the page is handling the click
            QCOMPARE(list->model()->rowCount(), 1);
        };
        emit list->clicked(list->model()->index(0, 0));
        QCOMPARE(f.dialogs.asked.size(), 1);
        // The answer finds no logger: a failed read, nothing written, the page idle again.
        QCOMPARE(f.page->lastResult(), 2);
        QVERIFY(f.page->isIdle());
        QCOMPARE(f.files(), filesBefore);
        f.dialogs.whileOpen = nullptr;
        f.panel->sl_poll();
        QCOMPARE(list->model()->rowCount(), 0);
    }

    void commentAskedAtTheStart()
    {
        for (const bool accept : {true, false}) {
            Fixture f(false, false, 1);
            TabletProgSettingsForm* editor = f.page->presetEditor();
            editor->open();
            editor->findChild<QComboBox*>(QStringLiteral("cb_cMode"))->setCurrentIndex(2);
            QTest::mouseClick(editor->findChild<QPushButton*>(QStringLiteral("bt_apply")), Qt::LeftButton);
            f.panel->sl_poll();
            auto* chip = f.bus.add(new sim::SimDS1925(sim::SimDevice::makeRom(0x53, 9)));
            f.panel->sl_poll();
            CommentProgForm* comment = f.page->commentWindow();
            QVERIFY(comment->isVisible());
            QVERIFY(!f.page->isIdle());  // no poll while the operator types
            if (accept) {
                comment->findChild<QLineEdit*>(QStringLiteral("ed_comment"))->setText(QStringLiteral("Truck 12"));
                QTest::mouseClick(comment->findChild<QPushButton*>(QStringLiteral("bt_apply")), Qt::LeftButton);
                QCOMPARE(f.page->statusLines().first(), QStringLiteral("Миссия запущена"));
                TabletDevice* logger = f.bus.logger(chip);
                QVERIFY(SimTestLine::readAll(logger));
                QCOMPARE(logger->comment(), QStringLiteral("Truck 12"));
                QVERIFY(logger->isMissionRunning());
            } else {
                f.dialogs.questionAnswers = {true};
                QTest::mouseClick(comment->findChild<QPushButton*>(QStringLiteral("bt_cancel")), Qt::LeftButton);
                QCOMPARE(f.page->statusLines().first(), QStringLiteral("Прервано пользователем"));
                QCOMPARE(f.page->lastResult(), 2);
            }
            QVERIFY(f.page->isIdle());
        }
    }
};

QTEST_MAIN(TestAutoProg)
#include "test_autoprog.moc"
