// Zelkor — 1-Wire data logger tool. SPDX-License-Identifier: GPL-3.0-or-later
// The windows that set up automatic processing: preset editor, preset pool,
// save settings and the comment window.
#include "core/settings.h"
#include "forms/commentprogform.h"
#include "forms/tabletprogsettingsform.h"
#include "forms/tabletprogsettingspoolform.h"
#include "forms/tabletsavesettingsform.h"
#include "sim/simds1922.h"
#include "tests/support/scripteddialogs.h"
#include "tests/support/simtestline.h"
#include "loggers/ds1922decoder.h"
#include "loggers/presetprogrammer.h"
#include "loggers/tabletdevice.h"

#include <QCheckBox>
#include <QComboBox>
#include <QDateTimeEdit>
#include <QDir>
#include <QLabel>
#include <QLineEdit>
#include <QListWidget>
#include <QPushButton>
#include <QSignalSpy>
#include <QSpinBox>
#include <QTemporaryDir>
#include <QTest>

#include <cmath>

namespace {

template <typename T>
T* child(QWidget* parent, const char* name)
{
    T* widget = parent->findChild<T*>(QString::fromLatin1(name));
    if (!widget)
        qFatal("no widget %s", name);
    return widget;
}

void click(QWidget* parent, const char* button)
{
    QTest::mouseClick(child<QPushButton>(parent, button), Qt::LeftButton);
}

void typeInto(QWidget* parent, const char* edit, const QString& text)
{
    QLineEdit* line = child<QLineEdit>(parent, edit);
    line->setText(text);
    emit line->editingFinished();
}

TabletProgSettings missionPreset()
{
    TabletProgSettings p;
    p.progMode = 1;
    p.tLow = 2;
    p.tHigh = 8;
    p.hMode = 1;
    p.hLow = 30;
    p.hHigh = 70;
    p.mInterval = 600;
    p.cMode = 1;
    p.cValue = QStringLiteral("Fridge 4");
    p.name = QStringLiteral("Cold chain");
    return p;
}

}  // namespace

class TestPresetForms : public QObject
{
    Q_OBJECT

private slots:
    void init()
    {
        Settings::instance().load();
        Settings::instance().setCurrentPreset(missionPreset());
        while (Settings::instance().presetCount() > 0)
            Settings::instance().removePreset(0);
    }

    void editorStartsDoingNothingWithTheStoredValues()
    {
        TabletProgSettingsForm editor;
        editor.open();
        QCOMPARE(editor.workingPreset().progMode, 0);
        QCOMPARE(child<QComboBox>(&editor, "cb_progMode")->currentIndex(), 0);
        QVERIFY(!child<QLineEdit>(&editor, "ed_tLow")->isEnabled());
        TabletProgSettings shown = editor.readPreset();
        shown.progMode = 1;
        shown.mStartDt = missionPreset().mStartDt;
        QCOMPARE(shown, missionPreset());
        QCOMPARE(child<QLineEdit>(&editor, "ed_tLow")->text(), QStringLiteral("2.00 °C"));
    }

    void applyChecks_data()
    {
        QTest::addColumn<QString>("tLow");
        QTest::addColumn<QString>("tHigh");
        QTest::addColumn<int>("intervalSeconds");
        QTest::addColumn<QString>("comment");
        QTest::addColumn<bool>("answer");
        QTest::addColumn<QString>("message");
        QTest::addColumn<QString>("question");
        QTest::addColumn<bool>("applied");
        const QString battery = QStringLiteral("Установка интервала меньше одной минуты");
        QTest::newRow("valid") << "1" << "9" << 60 << "ok" << false << "" << "" << true;
        QTest::newRow("crossed") << "9" << "1" << 60 << "ok" << false
                                 << "Нижний порог температуры должен быть ниже верхнего" << "" << false;
        QTest::newRow("equal") << "5" << "5" << 60 << "ok" << false
                               << "Нижний порог температуры должен быть ниже верхнего" << "" << false;
        QTest::newRow("nan refused, said once") << "nan" << "9" << 60 << "ok" << false << "" << "" << false;
        QTest::newRow("no interval") << "1" << "9" << 0 << "ok" << false
                                     << "Интервал измерений не может быть меньше секунды" << "" << false;
        QTest::newRow("30 s, no") << "1" << "9" << 30 << "ok" << false << "" << battery << false;
        QTest::newRow("30 s, yes") << "1" << "9" << 30 << "ok" << true << "" << battery << true;
        QTest::newRow("comment 32") << "1" << "9" << 60 << QString(32, QLatin1Char('x')) << false
                                    << "Максимальный размер комментария: 31" << "" << false;
    }

    void applyChecks()
    {
        QFETCH(QString, tLow);
        QFETCH(QString, tHigh);
        QFETCH(int, intervalSeconds);
        QFETCH(QString, comment);
        QFETCH(bool, answer);
        QFETCH(QString, message);
        QFETCH(QString, question);
        QFETCH(bool, applied);

        ScriptedDialogs dialogs;
        dialogs.questionAnswers = {answer};
        TabletProgSettingsForm editor;
        QSignalSpy done(&editor, &TabletProgSettingsForm::sg_settingsDone);
        editor.open();
        child<QComboBox>(&editor, "cb_progMode")->setCurrentIndex(1);
        typeInto(&editor, "ed_tLow", tLow);
        typeInto(&editor, "ed_tHigh", tHigh);
        child<QSpinBox>(&editor, "sb_mInterval_hh")->setValue(intervalSeconds / 3600);
        child<QSpinBox>(&editor, "sb_mInterval_mm")->setValue(intervalSeconds % 3600 / 60);
        child<QSpinBox>(&editor, "sb_mInterval_ss")->setValue(intervalSeconds % 60);
        child<QLineEdit>(&editor, "ed_cValue")->setText(comment);
        click(&editor, "bt_apply");

        QCOMPARE(dialogs.messageTexts().join(QString()), message);
        QCOMPARE(dialogs.questionTexts().join(QString()).left(question.size()), question);
        QCOMPARE(done.count(), applied ? 1 : 0);
        QCOMPARE(editor.isVisible(), !applied);
        QCOMPARE(Settings::instance().currentPreset() == editor.readPreset(), applied);
        if (applied)
            QCOMPARE(editor.workingPreset().progMode, 1);
        QVERIFY(std::isfinite(editor.readPreset().tLow));
    }

    void thresholdsTakeTheDecimalCommaAndSayWhatTheyRefuse()
    {
        TabletProgSettingsForm editor;
        editor.open();
        child<QComboBox>(&editor, "cb_progMode")->setCurrentIndex(1);
        emit child<QComboBox>(&editor, "cb_progMode")->activated(1);
        typeInto(&editor, "ed_tLow", QStringLiteral("3,5"));
        typeInto(&editor, "ed_tHigh", QStringLiteral("8,25 °C"));
        QCOMPARE(editor.readPreset().tLow, 3.5);
        QCOMPARE(editor.readPreset().tHigh, 8.25);
        QCOMPARE(child<QLineEdit>(&editor, "ed_tLow")->text(), QStringLiteral("3.50 °C"));
        QCOMPARE(child<QLabel>(&editor, "lb_tInfo")->text(), QString());

        typeInto(&editor, "ed_tLow", QStringLiteral("3.5.1"));
        QCOMPARE(editor.readPreset().tLow, 3.5);
        const QString why = child<QLabel>(&editor, "lb_tInfo")->text();
        QVERIFY2(why.contains(QStringLiteral("«3.5.1» не число")) && why.contains(QStringLiteral("3.50 °C")),
                 qPrintable(why));

        // The humidity a DS1923 will hold, as it is typed.
        QLineEdit* low = child<QLineEdit>(&editor, "ed_hLow");
        low->clear();
        QVERIFY(low->isEnabled());
        QTest::keyClicks(low, QStringLiteral("35"));
        // The band of codes inside the preset's: the low threshold rounds up.
        const TabletDevice::Range range = DS1922Decoder::humidityRange(false);
        TabletDevice::Thresholds codes;
        QCOMPARE(PresetProgrammer::thresholdCodes(range, 35, 70, true, &codes), QString());
        const double held = range.thresholdValue(codes.first);
        QVERIFY(held > 35 && held < 36);
        const QString band = child<QLabel>(&editor, "lb_hInfo")->text();
        QVERIFY2(band.startsWith(QStringLiteral("DS1923 запишет: %1 … ").arg(held, 0, 'f', 2)), qPrintable(band));
        QTest::keyClicks(low, QStringLiteral("x"));
        QVERIFY2(child<QLabel>(&editor, "lb_hInfo")->text().contains(QStringLiteral("не число")),
                 qPrintable(child<QLabel>(&editor, "lb_hInfo")->text()));
    }

    void delayedStartInThePast()
    {
        for (const bool sync : {true, false}) {
            ScriptedDialogs dialogs;
            dialogs.questionAnswers = {false};
            TabletProgSettingsForm editor;
            editor.open();
            child<QComboBox>(&editor, "cb_progMode")->setCurrentIndex(1);
            child<QCheckBox>(&editor, "cb_mSyncDt")->setChecked(sync);
            QCheckBox* atOnce = child<QCheckBox>(&editor, "cb_mStartDtDisable");
            atOnce->setChecked(false);
            child<QDateTimeEdit>(&editor, "ed_mStartDt")->setDateTime(QDateTime::currentDateTime().addDays(-1));
            click(&editor, "bt_apply");
            QVERIFY(editor.isVisible());
            if (sync)
                QCOMPARE(dialogs.messageTexts(),
                         QStringList{QStringLiteral("Дата отложенного запуска не может быть меньше текущей даты")});
            else
                QCOMPARE(dialogs.questionTexts(),
                         QStringList{QStringLiteral("Дата отложенного запуска меньше текущей даты.\nПродолжить?")});
        }
    }

    void anotherZoneIsAskedFor()
    {
        ScriptedDialogs dialogs;
        TabletProgSettingsForm editor;
        editor.open();
        child<QComboBox>(&editor, "cb_progMode")->setCurrentIndex(1);
        QSpinBox* zone = child<QSpinBox>(&editor, "ed_mPcTz");
        zone->setValue(zone->value() == 14 ? 13 : zone->value() + 1);
        click(&editor, "bt_apply");
        QVERIFY(editor.isVisible());
        QCOMPARE(dialogs.questionTexts().size(), 1);
        QVERIFY(dialogs.questionTexts().first().startsWith(QStringLiteral("Часы регистраторов будут установлены по UTC")));
    }

    void zoneOfThePcMeansItsExactTime_data()
    {
        QTest::addColumn<int>("pcOffset");
        QTest::newRow("+03:00") << 3 * 3600;
        QTest::newRow("+05:30") << 5 * 3600 + 1800;
        QTest::newRow("+05:45") << 5 * 3600 + 2700;
        QTest::newRow("-03:30") << -(3 * 3600 + 1800);
        QTest::newRow("+13:00") << 13 * 3600;
    }

    void zoneOfThePcMeansItsExactTime()
    {
        QFETCH(int, pcOffset);
        TabletProgSettings preset;
        preset.mPcTz = pcOffset / 3600;  // what a preset made on that PC holds
        QCOMPARE(preset.clockShiftSeconds(pcOffset), 0);
        // Another zone moves the clock by the whole difference.
        preset.mPcTz = pcOffset / 3600 + 2;
        QCOMPARE(preset.clockShiftSeconds(pcOffset), (pcOffset / 3600 + 2) * 3600 - pcOffset);
    }

    void poolSavesLoadsMovesAndDeletes()
    {
        ScriptedDialogs dialogs;
        TabletProgSettingsPoolForm pool;
        const TabletProgSettings* handed = nullptr;
        TabletProgSettings last;
        connect(&pool, &TabletProgSettingsPoolForm::sg_done, this,
                [&](const TabletProgSettings* p) { handed = p; last = *p; });

        TabletProgSettings unnamed = missionPreset();
        unnamed.name.clear();
        pool.open(&unnamed);
        QCOMPARE(child<QLineEdit>(&pool, "ed_settingsName")->text(), QStringLiteral("Набор настроек 1"));
        QVERIFY(!child<QPushButton>(&pool, "bt_load")->isVisibleTo(&pool));
        click(&pool, "bt_save");
        QVERIFY(handed);
        QCOMPARE(last.name, QStringLiteral("Набор настроек 1"));

        pool.open(&unnamed);
        child<QLineEdit>(&pool, "ed_settingsName")->setText(QStringLiteral("Second"));
        click(&pool, "bt_save");
        QCOMPARE(Settings::instance().presetCount(), 2);
        QCOMPARE(Settings::instance().preset(1).name, QStringLiteral("Second"));

        // The same name asks before it overwrites; "Нет" keeps the window open.
        pool.open(&unnamed);
        click(&pool, "bt_save");
        QCOMPARE(dialogs.questionTexts().last(),
                 QStringLiteral("Набор настроек с таким названием уже существует. Перезаписать?"));
        QVERIFY(pool.isVisible());
        QCOMPARE(Settings::instance().presetCount(), 2);

        pool.open(nullptr);
        QListWidget* list = child<QListWidget>(&pool, "list_settingsList");
        QCOMPARE(list->count(), 2);
        list->setCurrentRow(0);
        click(&pool, "bt_up");  // the first cannot move up
        QCOMPARE(Settings::instance().preset(0).name, QStringLiteral("Набор настроек 1"));
        click(&pool, "bt_down");
        QCOMPARE(Settings::instance().preset(1).name, QStringLiteral("Набор настроек 1"));
        QCOMPARE(list->item(1)->text(), QStringLiteral("Набор настроек 1"));
        QCOMPARE(list->currentRow(), 1);

        dialogs.questionAnswers = {true};
        click(&pool, "bt_del");
        QCOMPARE(Settings::instance().presetCount(), 1);
        QCOMPARE(list->count(), 1);
        click(&pool, "bt_load");
        QCOMPARE(dialogs.messageTexts().last(), QStringLiteral("Не выбран набор настроек для загрузки."));
        list->setCurrentRow(0);
        click(&pool, "bt_load");
        QCOMPARE(last.name, QStringLiteral("Second"));
        QVERIFY(!pool.isVisible());
    }

    void saveSettingsCreateTheFolderOrFallBack()
    {
        QTemporaryDir dir;
        ScriptedDialogs dialogs;
        TabletSaveSettingsForm form;
        QCOMPARE(form.settings().path, TabletSaveSettingsForm::defaultFolder());
        form.open();
        const QString wanted = dir.filePath(QStringLiteral("a/b"));
        child<QLineEdit>(&form, "ed_path")->setText(wanted);
        child<QCheckBox>(&form, "cb_pdfFlag")->setChecked(true);
        dialogs.questionAnswers = {true};
        click(&form, "bt_apply");
        QVERIFY(QFileInfo(wanted).isDir());
        QCOMPARE(Settings::instance().autoSave().path, wanted);
        QVERIFY(Settings::instance().autoSave().savePdf);

        // A folder that cannot be made (its parent is a file) offers the default.
        QFile blocker(dir.filePath(QStringLiteral("file")));
        QVERIFY(blocker.open(QIODevice::WriteOnly));
        blocker.close();
        form.open();
        child<QLineEdit>(&form, "ed_path")->setText(dir.filePath(QStringLiteral("file/sub")));
        dialogs.questionAnswers = {true, false};
        click(&form, "bt_apply");
        QVERIFY(form.isVisible());
        QCOMPARE(dialogs.questionTexts().last(), QStringLiteral("Не удалось создать путь!\nВернуть путь по умолчанию?"));
        dialogs.questionAnswers = {true, true};
        click(&form, "bt_apply");
        QCOMPARE(Settings::instance().autoSave().path, TabletSaveSettingsForm::defaultFolder());
    }

    void commentWindowKeepsTheLoggersLimit()
    {
        SimTestLine bus;
        auto* chip = bus.add(new sim::SimDS1922(sim::SimDevice::makeRom(0x41, 5), sim::SimDS1922::Model::DS1923));
        TabletDevice* logger = bus.logger(chip);
        QVERIFY(logger);
        bool finished = false;
        int percent = 0;
        QVERIFY(logger->identify());
        while (!finished)
            QVERIFY(logger->readMemoryStep(&finished, &percent));
        logger->decode();
        const int limit = logger->maxCommentLength();

        ScriptedDialogs dialogs;
        CommentProgForm form;
        QSignalSpy applied(&form, &CommentProgForm::sg_apply);
        QSignalSpy cancelled(&form, &CommentProgForm::sg_cancel);
        form.open(logger);
        QVERIFY(form.isVisible());
        child<QLineEdit>(&form, "ed_comment")->setText(QString(limit + 1, QLatin1Char('c')));
        click(&form, "bt_apply");
        QCOMPARE(dialogs.messageTexts(), QStringList{QStringLiteral("Максимальный размер комментария: %1").arg(limit)});
        child<QLineEdit>(&form, "ed_comment")->setText(QString(limit, QLatin1Char('c')));
        click(&form, "bt_apply");
        QCOMPARE(applied.count(), 1);
        QVERIFY(!form.isVisible());
        QCOMPARE(dialogs.questionTexts().size(), 0);

        form.open(logger);
        click(&form, "bt_cancel");  // "Нет": the mission start goes on
        QVERIFY(form.isVisible());
        dialogs.questionAnswers = {true};
        click(&form, "bt_cancel");
        QVERIFY(!form.isVisible());
        QCOMPARE(cancelled.count(), 1);
        QCOMPARE(dialogs.questionTexts().last(), QStringLiteral("Прервать запуск миссии?"));
    }
};

QTEST_MAIN(TestPresetForms)
#include "test_presetforms.moc"
