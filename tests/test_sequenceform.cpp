// Zelkor — 1-Wire data logger tool. SPDX-License-Identifier: GPL-3.0-or-later
// The new-mission wizard on simulated loggers: every page walked with chosen
// values and the mission read back from the chip, the page checks that
// refuse, cancelling, the wait clear of a minute boundary, a logger that
// leaves before the start, and the PC's time zone.
#include "core/settings.h"
#include "core/unitformat.h"
#include "core/units.h"
#include "forms/calendarform.h"
#include "forms/msgform.h"
#include "forms/sequenceform.h"
#include "forms/sequencerules.h"
#include "loggers/presetprogrammer.h"
#include "sim/simds1921.h"
#include "sim/simds1922.h"
#include "sim/simds1925.h"
#include "tests/support/scripteddialogs.h"
#include "tests/support/simtestline.h"

#include <QApplication>
#include <QCalendarWidget>
#include <QCheckBox>
#include <QComboBox>
#include <QDateEdit>
#include <QJsonDocument>
#include <QJsonObject>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QScrollBar>
#include <QSignalSpy>
#include <QSpinBox>
#include <QTimeEdit>
#include <QTimer>
#include <QtTest>

#include <ctime>
#include <functional>
#include <memory>

namespace
{

// Simulated logger kinds the tests run on; each value also offsets a chip's serial in Rig, so
// every family gets its own serial.
enum class Family { DS1921G, DS1921H, DS1921Z, DS1922L, DS1922T, DS1922E, DS1922F, DS1923, DS1925 };

// The one message shown after a successful start; tests compare the whole list of shown messages
// against it to prove nothing else (an error, a second start) was shown.
const QString Started = QStringLiteral("Миссия успешно запущена!\nЖелаем приятной работы!");

// Builds a new simulated chip of the chosen family with a ROM made from the serial; the caller
// takes ownership by handing it to the bus.
sim::SimDevice* makeChip(Family family, quint32 serial)
{
    using sim::SimDS1921;
    using sim::SimDS1922;
    // Every enumerator has a case, so the trailing nullptr is only reached on a value outside the
    // enum.
    switch (family) {
    // The three DS1921 variants share one simulator class and differ only in the variant passed to
    // the ROM builder.
    case Family::DS1921G: return new SimDS1921(SimDS1921::makeRom(SimDS1921::Variant::G, serial));
    case Family::DS1921H: return new SimDS1921(SimDS1921::makeRom(SimDS1921::Variant::H, serial));
    case Family::DS1921Z: return new SimDS1921(SimDS1921::makeRom(SimDS1921::Variant::Z, serial));
    // The DS1922 models, including the DS1923, share one ROM family code and are told apart by the
    // Model argument alone.
    case Family::DS1922L:
        return new SimDS1922(sim::SimDevice::makeRom(0x41, serial), SimDS1922::Model::DS1922L);
    case Family::DS1922T:
        return new SimDS1922(sim::SimDevice::makeRom(0x41, serial), SimDS1922::Model::DS1922T);
    case Family::DS1922E:
        return new SimDS1922(sim::SimDevice::makeRom(0x41, serial), SimDS1922::Model::DS1922E);
    case Family::DS1922F:
        return new SimDS1922(sim::SimDevice::makeRom(0x41, serial), SimDS1922::Model::DS1922F);
    case Family::DS1923:
        return new SimDS1922(sim::SimDevice::makeRom(0x41, serial), SimDS1922::Model::DS1923);
    case Family::DS1925: return new sim::SimDS1925(sim::SimDevice::makeRom(0x53, serial));
    }
    return nullptr;
}

// Sets the operator's access password in Settings the way the program keeps it, as the logger's
// password bytes; an empty text clears it by passing nullptr.
void setAccessPassword(const QString& text)
{
    // The byte array must outlive the setPassword call because its data pointer is handed over; it
    // lives to the end of this function.
    const QByteArray bytes = TabletDevice::passwordBytes(text);
    Settings::instance().setPassword(
        text.isEmpty() ? nullptr : reinterpret_cast<const uint8_t*>(bytes.constData()));
}

/// What a chip holds, without the running clock: memory, passwords, mission.
QByteArray chipState(const sim::SimDevice* chip)
{
    // saveState holds everything the simulator keeps; the time-driven keys are dropped next, so
    // two snapshots taken moments apart compare equal unless memory, passwords or mission changed.
    QJsonObject state = chip->saveState();
    state.remove(QStringLiteral("clock"));
    state.remove(QStringLiteral("nextSampleInMs"));
    state.remove(QStringLiteral("savedAt"));
    return QJsonDocument(state).toJson(QJsonDocument::Compact);
}

/// One simulated logger, read, and the wizard opened on it as the panel opens it.
struct Rig {
    // Each Rig owns its own bus and chip, so every test case starts from a fresh, never-programmed
    // logger; start defaults to the virtual clock's usual starting moment.
    explicit Rig(Family family, const QDateTime& start = sim::VirtualClock::defaultStart())
        : bus(true, start)
    {
        // 0x700 plus the enum index keeps the serial distinct per family, e.g. the fourth
        // enumerator gets 0x703.
        chip = bus.add(makeChip(family, 0x700 + quint32(family)));
        logger = bus.logger(chip);
    }

    // Reads the whole logger, opens it for writing and hands it to the wizard; true only if all
    // three succeed and the wizard ended up shown. Tests must call this before touching any
    // widget.
    bool open()
    {
        // Short-circuits: a missing logger or a failed read never reaches prepareWriteAccess, and
        // the form is not given a device.
        if (!logger || !SimTestLine::readAll(logger) || !logger->prepareWriteAccess())
            return false;
        form.setDevice(logger);
        return form.isVisible();
    }

    // Looks a child widget up by object name; a wrong name aborts the whole run through qFatal
    // rather than crashing later on a null pointer.
    template <typename T> T* w(const char* name)
    {
        T* widget = form.findChild<T*>(QLatin1String(name));
        if (!widget)
            qFatal("no widget %s", name);
        return widget;
    }
    // The button names are the form's own object names; "bt_com_pref" is the back button.
    void next() { w<QPushButton>("bt_com_next")->click(); }
    void back() { w<QPushButton>("bt_com_pref")->click(); }
    void start() { w<QPushButton>("bt_com_start")->click(); }
    /// "Вперёд ->" until `page` (or until a page refuses).
    /// "Вперёд ->" until `page`; a fresh logger's thresholds (both 0) are
    /// spread over the range on the way. False when a page refuses.
    bool walkTo(int page)
    {
        // At most 12 presses, so a page that keeps refusing cannot loop forever; the loop also
        // stops once the page number reaches or passes the target.
        for (int guard = 0; form.currentPage() < page && guard < 12; ++guard) {
            // A fresh logger holds both thresholds at 0, which the page would refuse as not
            // low-below-high, so they are widened before pressing on.
            if (form.currentPage() == SequenceForm::PageTemperature)
                spread("sb_tAlarm_low", "sb_tAlarm_high");
            if (form.currentPage() == SequenceForm::PageHumidity)
                spread("sb_hAlarm_low", "sb_hAlarm_high");
            next();
        }
        // False both when a page refused and when the walk stepped past the target.
        return form.currentPage() == page;
    }
    // Leaves thresholds alone when low is already below high; otherwise moves low to the bar's
    // minimum and high to its maximum, the widest band the bar allows.
    void spread(const char* low, const char* high)
    {
        if (w<QScrollBar>(low)->value() < w<QScrollBar>(high)->value())
            return;
        w<QScrollBar>(low)->setValue(w<QScrollBar>(low)->minimum());
        w<QScrollBar>(high)->setValue(w<QScrollBar>(high)->maximum());
    }
    // setCurrentIndex alone does not emit activated, so the signal is emitted by hand, as a user's
    // pick from the list would.
    void choose(const char* combo, int index)
    {
        auto* box = w<QComboBox>(combo);
        box->setCurrentIndex(index);
        emit box->activated(index);
    }
    // setText alone does not emit editingFinished, so it is emitted by hand to make the form parse
    // the text as if the field were left.
    void type(const char* edit, const QString& text)
    {
        auto* line = w<QLineEdit>(edit);
        line->setText(text);
        emit line->editingFinished();
    }
    // Fills the four interval spin boxes (days, hours, minutes, seconds); each setValue may make
    // the form update dependent fields.
    void setInterval(int dd, int hh, int mm, int ss)
    {
        w<QSpinBox>("sb_interval_val_dd")->setValue(dd);
        w<QSpinBox>("sb_interval_val_hh")->setValue(hh);
        w<QSpinBox>("sb_interval_val_mm")->setValue(mm);
        w<QSpinBox>("sb_interval_val_ss")->setValue(ss);
    }
    // Unticking "without delay" first matters: the date and time edits describe a delayed start
    // only when it is off.
    void setStart(const QDateTime& start)
    {
        w<QCheckBox>("cb_delay_without")->setChecked(false);
        w<QDateEdit>("dt_delay_data")->setDate(start.date());
        w<QTimeEdit>("dt_delay_time")->setTime(start.time());
    }
    // Builds the object names from the page letter, e.g. "W" gives cb_passwordW_enable,
    // ed_passwordW_input1 and ed_passwordW_input2; both inputs are set so a test can make them
    // match or differ.
    void setPasswords(const char* page, const QString& first, const QString& second)
    {
        const QByteArray p(page);
        w<QCheckBox>(QByteArray("cb_password" + p + "_enable").constData())->setChecked(true);
        w<QLineEdit>(QByteArray("ed_password" + p + "_input1").constData())->setText(first);
        w<QLineEdit>(QByteArray("ed_password" + p + "_input2").constData())->setText(second);
    }

    // Member order matters: bus is built before chip and logger are taken from it, and form,
    // declared last, is destroyed first, before the logger and bus it may point to.
    SimTestLine bus;
    sim::SimDevice* chip = nullptr;
    TabletDevice* logger = nullptr;
    // Answers the form's questions and records its messages instead of showing modal boxes.
    ScriptedDialogs dialogs;
    SequenceForm form;
};

// The choices one test row makes on the wizard's pages.
struct Walk {
    int mode = -1; ///< logged quantities, -1 where the logger has no choice
    bool highResolution = false;
    // Days, hours, minutes, seconds as typed into the interval page; the default is 5 minutes, so
    // a row that sets only seconds still keeps those minutes (5 min 1 s is 301 s).
    int interval[4] = { 0, 0, 5, 0 };
    // True where the row expects exactly one question during the walk, answered yes; rows with
    // false expect none.
    bool batteryQuestion = false;
    bool rollover = false;
    bool passwords = false;
};

} // namespace

// Needed so QTest::addColumn and QFETCH can carry these types through the data tables.
Q_DECLARE_METATYPE(Family)
Q_DECLARE_METATYPE(Walk)
Q_DECLARE_METATYPE(QList<int>)

class TestSequenceForm : public QObject
{
    Q_OBJECT

private slots:
    // Runs before each test function and resets shared global state that earlier tests change:
    // password protection off, no access password, temperatures shown in unit 0 (°C in the
    // threshold table below).
    void init()
    {
        Settings::instance().setPasswordEnabled(false);
        setAccessPassword(QString());
        temperatureFormat.unit = 0;
    }

    // Each name_data function fills a table whose rows run the matching test once each.
    void missionOnEveryFamily_data();
    void missionOnEveryFamily();
    void clickedThroughKeepsTheCurrentMission_data();
    void clickedThroughKeepsTheCurrentMission();
    void refusingPageChecks();
    void cancelOnAnyPageWritesNothing();
    void thresholdEditsTakeDisplayUnits_data();
    void thresholdEditsTakeDisplayUnits();
    void humidityShowsWhatTheLoggerHoldsAsTyped_data();
    void humidityShowsWhatTheLoggerHoldsAsTyped();
    void typedBandHeldAsAPresetHoldsIt_data();
    void typedBandHeldAsAPresetHoldsIt();
    void startAtOnceSaysWhyAMinuteOn();
    void clockWaitsClearOfMinuteBoundary_data();
    void clockWaitsClearOfMinuteBoundary();
    void loggerRemovedBeforeStart_data();
    void loggerRemovedBeforeStart();
    void zonesKeepThePcLocalTime_data();
    void zonesKeepThePcLocalTime();
    void durationsBeyond32Bits();
    void calendarPicksTheStartDate();
    void closingDuringTheWaitWritesNothing_data();
    void closingDuringTheWaitWritesNothing(); // its "quit" row must stay last: a quit outlives the test
};

// Rows give the family, the page choices, the expected page numbers visited in order and the
// interval in seconds the chip must then hold.
void TestSequenceForm::missionOnEveryFamily_data()
{
    QTest::addColumn<Family>("family");
    QTest::addColumn<Walk>("walk");
    QTest::addColumn<QList<int>>("pages");
    QTest::addColumn<int>("interval");

    // In these rows pages 9 and 10 appear exactly where passwords are on, and the DS1921 list also
    // leaves out pages 1 and 3.
    const QList<int> ds1921 = { 0, 2, 4, 5, 6, 7, 8, 11 };
    const QList<int> ds1922 = { 0, 1, 2, 4, 5, 6, 7, 8, 9, 10, 11 };
    Walk w;
    w.interval[2] = 10;
    w.rollover = true;
    // 10 min is 600 s.
    QTest::newRow("DS1921G 10 min rollover") << Family::DS1921G << w << ds1921 << 600;
    w = Walk();
    w.interval[2] = 1;
    QTest::newRow("DS1921H 1 min") << Family::DS1921H << w << ds1921 << 60;
    w = Walk();
    w.interval[1] = 4;
    w.interval[2] = 15;
    w.rollover = true;
    // 4 h 15 min is 4 × 3600 + 15 × 60 = 15300 s.
    QTest::newRow("DS1921Z 4 h 15 min") << Family::DS1921Z << w << ds1921 << 15300;

    w = Walk();
    w.highResolution = true;
    // Minutes cleared so only the 30 seconds count; without this the 5-minute default would make
    // 330 s.
    w.interval[2] = 0;
    w.interval[3] = 30;
    w.batteryQuestion = true;
    w.rollover = true;
    w.passwords = true;
    QTest::newRow("DS1922L 30 s, 16 bit, passwords") << Family::DS1922L << w << ds1922 << 30;
    w = Walk();
    w.interval[2] = 2;
    w.interval[3] = 5;
    QTest::newRow("DS1922T 2 min 5 s")
        << Family::DS1922T << w << QList<int> { 0, 1, 2, 4, 5, 6, 7, 8, 11 } << 125;
    w = Walk();
    w.interval[0] = 1;
    w.interval[2] = 0;
    w.rollover = true;
    QTest::newRow("DS1922E 1 day") << Family::DS1922E << w << QList<int> { 0, 1, 2, 4, 5, 6, 7, 8, 11 }
                                   << 86400;
    w = Walk();
    w.highResolution = true;
    w.interval[3] = 1;
    w.passwords = true;
    // The 5-minute default plus 1 s gives 301 s.
    QTest::newRow("DS1922F 5 min 1 s") << Family::DS1922F << w << ds1922 << 301;

    w = Walk();
    w.mode = 0;
    w.highResolution = true;
    w.interval[2] = 0;
    w.interval[3] = 20;
    w.batteryQuestion = true;
    w.rollover = true;
    w.passwords = true;
    // Mode 0 logs both quantities, so this row alone visits every page number from 0 to 11.
    QTest::newRow("DS1923 both, 20 s, passwords")
        << Family::DS1923 << w << QList<int> { 0, 1, 2, 3, 4, 5, 6, 7, 8, 9, 10, 11 } << 20;
    w = Walk();
    w.mode = 2;
    w.interval[1] = 5;
    w.interval[2] = 0;
    QTest::newRow("DS1923 humidity, 5 h")
        << Family::DS1923 << w << QList<int> { 0, 1, 3, 4, 5, 6, 7, 8, 11 } << 18000;

    w = Walk();
    w.highResolution = true;
    w.interval[2] = 3;
    w.interval[3] = 20;
    w.passwords = true;
    // 3 min 20 s is 200 s.
    QTest::newRow("DS1925 3 min 20 s, passwords") << Family::DS1925 << w << ds1922 << 200;
}

// Walks the wizard page by page with the row's choices, starts the mission, then reads the chip
// back and checks every setting, and finally runs the clock past the start to see the first
// sample.
void TestSequenceForm::missionOnEveryFamily()
{
    QFETCH(Family, family);
    QFETCH(Walk, walk);
    QFETCH(QList<int>, pages);
    QFETCH(int, interval);
    // Must be set before the Rig opens the wizard, as it decides whether password pages appear in
    // the walk.
    Settings::instance().setPasswordEnabled(walk.passwords);
    Rig rig(family);
    QVERIFY(rig.open());
    QSignalSpy updated(&rig.form, &SequenceForm::sg_updateDataDevice);
    QSignalSpy unselected(&rig.form, &SequenceForm::sg_unselectDevice);
    // Only some rows expect the question; an unexpected question would be counted by the check
    // after the walk.
    if (walk.batteryQuestion)
        rig.dialogs.questionAnswers = { true };

    // A start two hours after the simulated now, later checked against the chip's start delay of
    // about 7200 s.
    const QDateTime chosen = rig.bus.clock().now().addSecs(2 * 3600);
    const QString comment = QStringLiteral("Рейс 42, камера №3");
    const QString writePassword = QStringLiteral("запись");
    const QString readPassword = QStringLiteral("чтение");
    TabletDevice* logger = rig.logger;
    TabletDevice::Thresholds temperature;
    TabletDevice::Thresholds humidity;
    double temperatureResolution = 0;
    double humidityResolution = 0;
    // The pages actually shown, compared at the end with the row's list, so a page shown or
    // skipped wrongly fails the row.
    QList<int> visited;
    // Stops at the finish page; the guard of 20 ends a walk that never gets there.
    for (int guard = 0; guard < 20 && rig.form.currentPage() != SequenceForm::PageFinish; ++guard) {
        const int page = rig.form.currentPage();
        visited << page;
        switch (page) {
        case SequenceForm::PageMode:
            // Families without a mode choice have -1 and keep the form's own setting.
            if (walk.mode >= 0)
                rig.choose("cb_mMode", walk.mode);
            // The resolution combos exist on every family but are hidden where the quantity has no
            // choice; walk.highResolution converts to index 0 or 1.
            if (!rig.w<QComboBox>("cb_tMode")->isHidden())
                rig.choose("cb_tMode", walk.highResolution);
            if (!rig.w<QComboBox>("cb_hMode")->isHidden())
                rig.choose("cb_hMode", walk.highResolution);
            break;
        case SequenceForm::PageTemperature:
        case SequenceForm::PageHumidity: {
            // Thresholds one step inside each end of the range.
            const bool h = page == SequenceForm::PageHumidity;
            // One step inside the range, so the read-back thresholds prove the typed values reach
            // the chip and not just the bar ends.
            auto* low = rig.w<QScrollBar>(h ? "sb_hAlarm_low" : "sb_tAlarm_low");
            auto* high = rig.w<QScrollBar>(h ? "sb_hAlarm_high" : "sb_tAlarm_high");
            low->setValue(low->minimum() + 1);
            high->setValue(high->maximum() - 1);
            (h ? humidity : temperature) = { low->value(), high->value() };
            (h ? humidityResolution : temperatureResolution)
                = (h ? logger->newHumidityRange() : logger->newTemperatureRange()).resolution;
            break;
        }
        case SequenceForm::PageDelay: rig.setStart(chosen); break;
        case SequenceForm::PageInterval:
            rig.setInterval(walk.interval[0], walk.interval[1], walk.interval[2], walk.interval[3]);
            // Read back at once, because the form may change seconds when other fields change.
            QCOMPARE(rig.w<QSpinBox>("sb_interval_val_ss")->value(), walk.interval[3]);
            break;
        case SequenceForm::PageRollover:
            // walk.rollover as index: false is 0, true is 1.
            rig.w<QComboBox>("cb_roll_type")->setCurrentIndex(walk.rollover);
            break;
        case SequenceForm::PagePreview: {
            // The preview shows times to the minute, so seconds are dropped from the chosen start;
            // the end is start plus interval × log capacity, done in 64 bits.
            const QDateTime start(chosen.date(), QTime(chosen.time().hour(), chosen.time().minute()));
            QCOMPARE(rig.w<QLineEdit>("ed_measurement_startDT")->text(), start.toString("yyyy-MM-dd HH:mm"));
            QCOMPARE(rig.w<QLineEdit>("ed_measurement_overDT")->text(),
                start.addSecs(qint64(interval) * logger->newLogCapacity()).toString("yyyy-MM-dd HH:mm"));
            break;
        }
        case SequenceForm::PageComment: rig.w<QLineEdit>("ed_comment_text")->setText(comment); break;
        case SequenceForm::PageWritePassword: rig.setPasswords("W", writePassword, writePassword); break;
        case SequenceForm::PageReadPassword: rig.setPasswords("R", readPassword, readPassword); break;
        default: break;
        }
        rig.next();
        // A page that refuses keeps its number; the failure then shows the message texts the page
        // gave.
        QVERIFY2(rig.form.currentPage() != page, qPrintable(rig.dialogs.messageTexts().join('|')));
    }
    visited << rig.form.currentPage();
    QCOMPARE(visited, pages);
    QCOMPARE(rig.dialogs.questionTexts().size(), walk.batteryQuestion ? 1 : 0);
    // On the finish page there is nowhere further to go, so the next button must be disabled.
    QVERIFY(!rig.w<QPushButton>("bt_com_next")->isEnabled());

    // The operator's access password is the new write password, as after a
    // protected start at the counter.
    if (walk.passwords)
        setAccessPassword(writePassword);
    // Start must show only the success message, signal the panel once to update, not drop the
    // device, and hide the wizard with its device released.
    rig.start();
    QCOMPARE(rig.dialogs.messageTexts(), QStringList { Started });
    QCOMPARE(updated.count(), 1);
    QCOMPARE(unselected.count(), 0);
    QVERIFY(!rig.form.isVisible());
    QVERIFY(!rig.form.device());

    // What the chip now holds, through a fresh read.
    QVERIFY(SimTestLine::readAll(logger));
    QVERIFY(logger->isMissionRunning());
    QCOMPARE(logger->missionStateText(), QStringLiteral("Ожидание задержки запуска"));
    // The written clock may differ from the simulated now by a second or two, as the write happens
    // a moment later.
    QVERIFY(qAbs(logger->loggerClock().secsTo(rig.bus.clock().now())) <= 2);
    QCOMPARE(logger->sampleInterval(), interval);
    // About 7200 s: the logger counts the delay in whole minutes, so up to a minute of slack is
    // allowed.
    QVERIFY2(qAbs(logger->startDelay() - 7200) <= 60, qPrintable(QString::number(logger->startDelay())));
    QCOMPARE(logger->isRollover(), walk.rollover);
    QCOMPARE(logger->comment(), comment);
    QCOMPARE(logger->isPasswordProtected(), walk.passwords);
    QCOMPARE(logger->isReadPasswordRequired(), walk.passwords);
    // Resolution 0 marks a quantity whose page was never visited; it must then not be logged, and
    // otherwise its thresholds and resolution must match what was set.
    QCOMPARE(logger->isTemperatureLogged(), temperatureResolution > 0);
    if (temperatureResolution > 0) {
        QCOMPARE(logger->temperatureThresholds(), temperature);
        QCOMPARE(logger->temperatureRange().resolution, temperatureResolution);
    }
    QCOMPARE(logger->isHumidityLogged(), humidityResolution > 0);
    if (humidityResolution > 0) {
        QCOMPARE(logger->humidityThresholds(), humidity);
        QCOMPARE(logger->humidityRange().resolution, humidityResolution);
    }

    // The first sample comes at the chosen start, or within the minute after
    // it (the logger counts its delay in minutes), never before it.
    rig.bus.advanceMs((2 * 3600 + 3 * qint64(interval) + 60) * 1000);
    QVERIFY(SimTestLine::readAll(logger));
    QCOMPARE(logger->missionStateText(), QStringLiteral("Идёт выполнение миссии"));
    QVERIFY(logger->missionSampleCount() >= 1);
    // Seconds from the chosen start to the first sample, which must lie in 0..60.
    const qint64 offset = chosen.secsTo(logger->firstSampleTime());
    QVERIFY2(offset >= 0 && offset <= 60, qPrintable(logger->firstSampleTime().toString(Qt::ISODate)));
}

// Rows give a mission to program directly; mode -1 means the family has no mode choice.
void TestSequenceForm::clickedThroughKeepsTheCurrentMission_data()
{
    QTest::addColumn<Family>("family");
    QTest::addColumn<int>("mode"); // as the driver lists them; -1 where it has no choice
    QTest::addColumn<bool>("high");
    QTest::addColumn<int>("interval");
    QTest::newRow("DS1923 both, 10 min, 16 bit") << Family::DS1923 << 0 << true << 600;
    QTest::newRow("DS1923 humidity only, 2 min") << Family::DS1923 << 2 << false << 120;
    QTest::newRow("DS1922L 16 bit, 10 s") << Family::DS1922L << -1 << true << 10;
    QTest::newRow("DS1925 16 bit, 15 min") << Family::DS1925 << -1 << true << 900;
    QTest::newRow("DS1921G 3 min") << Family::DS1921G << -1 << false << 180;
}

// Programs a mission straight through the driver, then resets the driver's new-mission settings to
// other values, then walks every page with no edits; the started mission must match the one that
// was running.
void TestSequenceForm::clickedThroughKeepsTheCurrentMission()
{
    // A logger running a mission, then a driver with its own defaults (as
    // after the next poll): "Вперёд" on every page programs the same
    // quantities, resolutions and interval again.
    QFETCH(Family, family);
    QFETCH(int, mode);
    QFETCH(bool, high);
    QFETCH(int, interval);
    Rig rig(family);
    TabletDevice* logger = rig.logger;
    QVERIFY(SimTestLine::readAll(logger) && logger->prepareWriteAccess());
    if (mode >= 0)
        logger->setNewLoggingMode(mode);
    logger->setNewTemperatureHighResolution(high);
    logger->setNewHumidityHighResolution(high);
    // Seconds sampling for intervals under a minute, e.g. the 10 s row; others count in minutes.
    logger->setNewSecondsSampling(interval < 60);
    // Each setter returns an error text, empty on success.
    QCOMPARE(logger->setNewSampleInterval(interval), QString());
    const TabletDevice::Range& t = logger->newTemperatureRange();
    QCOMPARE(logger->setNewTemperatureThresholds({ t.minRaw + 1, t.maxRaw - 1 }), QString());
    const TabletDevice::Range& h = logger->newHumidityRange();
    // The humidity thresholds are only set where the chosen mode logs humidity.
    if (logger->newHumidityLogged())
        QCOMPARE(logger->setNewHumidityThresholds({ h.minRaw + 1, h.maxRaw - 1 }), QString());
    QVERIFY(logger->startMission());
    QVERIFY(SimTestLine::readAll(logger));
    const bool temperature = logger->isTemperatureLogged();
    const bool humidity = logger->isHumidityLogged();
    const double tResolution = logger->temperatureRange().resolution;
    const double hResolution = logger->humidityRange().resolution;
    QCOMPARE(logger->sampleInterval(), interval);
    // The driver's new-mission values are overwritten with different ones so the walk must restore
    // them from the running mission and not keep these.
    if (!logger->loggingModeNames().isEmpty())
        logger->setNewLoggingMode(1);
    logger->setNewTemperatureHighResolution(0);
    logger->setNewHumidityHighResolution(0);
    logger->setNewSecondsSampling(false);
    logger->setNewSampleInterval(60);

    // Three yes answers cover any questions asked on the way; the walk must not stall on one.
    rig.dialogs.questionAnswers = { true, true, true };
    QVERIFY(rig.open());
    QVERIFY(rig.walkTo(SequenceForm::PageFinish));
    rig.start();
    QCOMPARE(rig.dialogs.messageTexts(), QStringList { Started });
    QVERIFY(SimTestLine::readAll(logger));
    QCOMPARE(logger->isTemperatureLogged(), temperature);
    QCOMPARE(logger->isHumidityLogged(), humidity);
    QCOMPARE(logger->temperatureRange().resolution, tResolution);
    QCOMPARE(logger->humidityRange().resolution, hResolution);
    QCOMPARE(logger->sampleInterval(), interval);
}

// Each case walks to one page, sets a value that page must refuse, and presses next: the page must
// stay, and either the case's message is shown or a single question is asked and answered no.
void TestSequenceForm::refusingPageChecks()
{
    struct Case {
        const char* name;
        Family family;
        int page;
        std::function<void(Rig&)> set;
        QString message; ///< empty: the page refuses through a question answered "Нет"
    };
    // The same moment the Rigs start from, so the expected message's maximum start date matches
    // the form's.
    const QDateTime now = sim::VirtualClock::defaultStart();
    const QList<Case> cases = {
        { "thresholds crossed", Family::DS1923, SequenceForm::PageTemperature,
            [](Rig& r) {
                r.w<QScrollBar>("sb_tAlarm_low")->setValue(r.w<QScrollBar>("sb_tAlarm_low")->maximum());
                r.w<QScrollBar>("sb_tAlarm_high")->setValue(r.w<QScrollBar>("sb_tAlarm_high")->minimum());
            },
            QStringLiteral("Нижний температурный порог должен быть меньше верхнего порога") },
        { "humidity thresholds equal", Family::DS1923, SequenceForm::PageHumidity,
            [](Rig& r) {
                r.w<QScrollBar>("sb_hAlarm_low")->setValue(100);
                r.w<QScrollBar>("sb_hAlarm_high")->setValue(100);
            },
            QStringLiteral("Нижний порог влажности должен быть меньше верхнего порога") },
        { "delay beyond the maximum", Family::DS1921G, SequenceForm::PageDelay,
            [now](Rig& r) { r.setStart(now.addDays(50)); },
            QStringLiteral("Слишком большая задержка. Максимальная отсрочка начала измерений: ")
                + now.addSecs(3931980).toString("yyyy-MM-dd HH:mm") },
        { "delay in the past", Family::DS1922L, SequenceForm::PageDelay,
            [now](Rig& r) { r.setStart(now.addSecs(-3600)); }, QString() },
        { "interval above 255 min", Family::DS1921G, SequenceForm::PageInterval,
            [](Rig& r) { r.setInterval(0, 5, 0, 0); },
            QStringLiteral("Интервал измерений должен быть в промежутке [1..255] минут") },
        { "interval below 3 min", Family::DS1925, SequenceForm::PageInterval,
            [](Rig& r) { r.setInterval(0, 0, 2, 0); },
            QStringLiteral("Интервал измерений должен быть в промежутке [180..16383] секунд или, в целых минутах, [3..16383] минут") },
        { "interval below a minute", Family::DS1922L, SequenceForm::PageInterval,
            [](Rig& r) { r.setInterval(0, 0, 0, 30); }, QString() },
        { "no rollover on a DS1925", Family::DS1925, SequenceForm::PageRollover,
            [](Rig& r) { r.w<QComboBox>("cb_roll_type")->setCurrentIndex(1); },
            QStringLiteral("Выбранный режим буфера не поддерживается данным регистратором") },
        { "comment too long", Family::DS1921G, SequenceForm::PageComment,
            [](Rig& r) { r.w<QLineEdit>("ed_comment_text")->setText(QString(32, QChar(0x436))); },
            QStringLiteral("Максимально допустимый размер комментария: 31") },
        { "write password empty", Family::DS1923, SequenceForm::PageWritePassword,
            [](Rig& r) { r.setPasswords("W", QString(), QString()); },
            QStringLiteral("Пароль не может быть пустым") },
        { "write password of 9", Family::DS1925, SequenceForm::PageWritePassword,
            [](Rig& r) { r.setPasswords("W", QStringLiteral("123456789"), QStringLiteral("123456789")); },
            QStringLiteral("Максимально допустимый размер пароля: 8") },
        { "read passwords differ", Family::DS1922T, SequenceForm::PageReadPassword,
            [](Rig& r) { r.setPasswords("R", QStringLiteral("abc"), QStringLiteral("abd")); },
            QStringLiteral("Введённые пароли не совпадают") },
    };
    // Turned on so the password pages take part in the walk.
    Settings::instance().setPasswordEnabled(true);
    for (const Case& c : cases) {
        Rig rig(c.family);
        QVERIFY(rig.open());
        // Both quantities on the DS1923 make every page reachable, including the humidity page.
        if (c.family == Family::DS1923)
            rig.choose("cb_mMode", 0); // both quantities: every page
        // The read-password case needs a valid write password first, or the walk would stop on the
        // write-password page.
        if (c.page == SequenceForm::PageReadPassword)
            rig.setPasswords("W", QStringLiteral("w"), QStringLiteral("w"));
        QVERIFY2(rig.walkTo(c.page), c.name);
        c.set(rig);
        rig.next();
        QVERIFY2(rig.form.currentPage() == c.page, c.name);
        if (c.message.isEmpty()) {
            QVERIFY2(rig.dialogs.messageTexts().isEmpty(), c.name);
            QCOMPARE(rig.dialogs.questionTexts().size(), 1);
        } else {
            QCOMPARE(rig.dialogs.messageTexts(), QStringList { c.message });
            // Each outright refusal is shown as a message of kind 3.
            QCOMPARE(rig.dialogs.asked.first().messageKind, 3);
        }
    }
}

// For each page number from clock to finish, a fresh DS1923 has settings changed across many
// pages, the walk reaches that page, and the wizard is closed; the chip must be byte-for-byte
// unchanged and no signal sent.
void TestSequenceForm::cancelOnAnyPageWritesNothing()
{
    // Every page of a DS1923 with settings changed on the way; even pages end
    // with "Отмена", odd ones with the window's close button.
    Settings::instance().setPasswordEnabled(true);
    // Loops over the page enum as plain integers, so it relies on the pages being numbered
    // consecutively from PageClock to PageFinish.
    for (int page = SequenceForm::PageClock; page <= SequenceForm::PageFinish; ++page) {
        Rig rig(Family::DS1923);
        QVERIFY(rig.open());
        const QByteArray before = chipState(rig.chip);
        QSignalSpy updated(&rig.form, &SequenceForm::sg_updateDataDevice);
        QSignalSpy unselected(&rig.form, &SequenceForm::sg_unselectDevice);
        // One yes answer, presumably for the 30 s interval question, so the walk can pass that
        // page.
        rig.dialogs.questionAnswers = { true };
        // The widgets of later pages exist before they are shown, so all settings are changed
        // before walking.
        rig.choose("cb_mMode", 0);
        rig.choose("cb_tMode", 1);
        rig.setStart(rig.bus.clock().now().addSecs(3600));
        rig.setInterval(0, 0, 0, 30);
        rig.w<QLineEdit>("ed_comment_text")->setText(QStringLiteral("иное"));
        rig.setPasswords("W", QStringLiteral("w"), QStringLiteral("w"));
        rig.setPasswords("R", QStringLiteral("r"), QStringLiteral("r"));
        QVERIFY(rig.walkTo(page));
        // Even page numbers close with the Cancel button, odd ones through QWidget::close, so both
        // ways are checked across pages.
        if (page % 2 == 0)
            rig.w<QPushButton>("bt_com_close")->click();
        else
            QVERIFY(rig.form.close());
        QVERIFY(!rig.form.isVisible());
        QVERIFY(!rig.form.device());
        QCOMPARE(chipState(rig.chip), before);
        QCOMPARE(updated.count() + unselected.count(), 0);
        // A hidden wizard does not touch a logger any more.
        rig.start();
        rig.next();
        QCOMPARE(chipState(rig.chip), before);
        QCOMPARE(rig.dialogs.messageTexts(), QStringList());
    }
}

// Rows give the display unit, the typed text, the bar code expected, the field's text afterwards
// and a piece of the note beside it.
void TestSequenceForm::thresholdEditsTakeDisplayUnits_data()
{
    QTest::addColumn<int>("unit");
    QTest::addColumn<QString>("text");
    QTest::addColumn<int>("code");
    QTest::addColumn<QString>("shown");
    QTest::addColumn<QString>("note"); // beside the field afterwards ("" none)
    // DS1921G: code = (°C + 40) × 2; the bar starts at 60 (-10 °C).
    // The logger keeps another number than typed: the note says which.
    QTest::newRow("°C rounded to the step") << 0 << "25.3 °C" << 131 << "25.50 °C" << "Регистратор запишет";
    QTest::newRow("decimal comma") << 0 << "25,5" << 131 << "25.50 °C" << "";
    // -3.5 °C: (−3.5 + 40) × 2 = 73 exactly, so no note.
    QTest::newRow("decimal comma with unit") << 0 << "-3,5 °C" << 73 << "-3.50 °C" << "";
    // 77 °F is 25 °C, code (25 + 40) × 2 = 130; 77.9 °F is 25.5 °C, code 131.
    QTest::newRow("°F") << 1 << "77" << 130 << "77.00 °F" << "";
    QTest::newRow("°F, decimal comma") << 1 << "77,9" << 131 << "77.90 °F" << "";
    // 233.15 K is −40 °C, the lowest code, 0.
    QTest::newRow("K") << 2 << "233.15 K" << 0 << "233.15 K" << "";
    // Out-of-range values are clamped to the nearest end: code 0 is −40 °C, code 250 is (85 + 40)
    // × 2 = 85 °C.
    QTest::newRow("below the range") << 0 << "-100" << 0 << "-40.00 °C" << "Вне диапазона регистратора";
    QTest::newRow("huge") << 0 << "1e300" << 250 << "85.00 °C" << "Вне диапазона регистратора";
    // Texts that are not a number leave the bar where it was, code 60 (−10 °C), and restore the
    // field from it.
    QTest::newRow("not a number") << 0 << "abc" << 60 << "-10.00 °C" << "«abc» не число";
    QTest::newRow("nan") << 0 << "nan" << 60 << "-10.00 °C" << "«nan» не число";
    QTest::newRow("comma and point") << 0 << "3,5.1" << 60 << "-10.00 °C" << "«3,5.1» не число";
    QTest::newRow("empty") << 0 << "" << 60 << "-10.00 °C" << "Введите число";
}

// Types into the low-threshold field and checks code, shown text and note; for refused texts it
// also checks that the first next press is held back once.
void TestSequenceForm::thresholdEditsTakeDisplayUnits()
{
    QFETCH(int, unit);
    QFETCH(QString, text);
    QFETCH(int, code);
    QFETCH(QString, shown);
    QFETCH(QString, note);
    Rig rig(Family::DS1921G);
    // Set before the wizard opens so the fields are formatted in that unit from the start.
    temperatureFormat.unit = unit;
    QVERIFY(rig.open());
    QVERIFY(rig.walkTo(SequenceForm::PageTemperature));
    // Known start code 60, which unparsable texts must leave untouched.
    rig.w<QScrollBar>("sb_tAlarm_low")->setValue(60);
    rig.type("ed_tAlarm_low", text);
    QCOMPARE(rig.w<QScrollBar>("sb_tAlarm_low")->value(), code);
    QCOMPARE(rig.w<QLineEdit>("ed_tAlarm_low")->text(), shown);
    const QString info = rig.w<QLabel>("lb_tAlarm_low_info")->text();
    if (note.isEmpty())
        QCOMPARE(info, QString());
    else
        QVERIFY2(info.contains(note) && info.contains(shown), qPrintable(info));

    // Only the rows whose note says the text is not a number (or asks for one) go on.
    if (!note.contains(QLatin1String("число")))
        return;
    // A refused text keeps the page once, so its reason is read before leaving.
    rig.w<QScrollBar>("sb_tAlarm_high")->setValue(250);
    rig.w<QLineEdit>("ed_tAlarm_low")->setText(text); // still in the field when "Вперёд ->" is pressed
    // The first press keeps the page and shows the reason in the note, not in a message box; the
    // second press lets it through with the bar's code 60.
    rig.next();
    QCOMPARE(rig.form.currentPage(), int(SequenceForm::PageTemperature));
    QVERIFY(rig.w<QLabel>("lb_tAlarm_low_info")->text().contains(note));
    QVERIFY(rig.dialogs.messageTexts().isEmpty());
    rig.next();
    QCOMPARE(rig.form.currentPage(), int(SequenceForm::PageDelay));
    QCOMPARE(rig.logger->newTemperatureThresholds().first, 60);
}

void TestSequenceForm::humidityShowsWhatTheLoggerHoldsAsTyped_data()
{
    QTest::addColumn<QString>("typed");
    QTest::newRow("30") << "30";
    QTest::newRow("35,5") << "35,5";
    QTest::newRow("80.2") << "80.2";
}

// The humidity note must show the value the logger will hold while typing, and the field must show
// that value after leaving it.
void TestSequenceForm::humidityShowsWhatTheLoggerHoldsAsTyped()
{
    QFETCH(QString, typed);
    Rig rig(Family::DS1923);
    QVERIFY(rig.open());
    QVERIFY(rig.walkTo(SequenceForm::PageMode));
    rig.choose("cb_mMode", 0); // both quantities
    QVERIFY(rig.walkTo(SequenceForm::PageHumidity));
    const TabletDevice::Range& range = rig.logger->newHumidityRange();
    int code = 0;
    // The form's own conversion gives the code and text the test expects; the check after it makes
    // sure each row types a value the logger cannot hold exactly.
    QVERIFY(SequenceForm::thresholdCode(range, typed, QuantityHumidity, true, &code));
    const QString held = SequenceForm::thresholdText(range, code, QuantityHumidity);
    QVERIFY2(held != QStringLiteral("%1 %").arg(QString(typed).replace(',', '.').toDouble(), 0, 'f', 2), qPrintable(held));

    auto* edit = rig.w<QLineEdit>("ed_hAlarm_low");
    edit->clear();
    // Real key clicks, so the note's update while typing is what is tested.
    QTest::keyClicks(edit, typed);
    // As it is typed, before the field is left.
    QCOMPARE(rig.w<QLabel>("lb_hAlarm_low_info")->text(), QStringLiteral("Регистратор запишет: %1").arg(held));
    emit edit->editingFinished();
    QCOMPARE(edit->text(), held);
    QCOMPARE(rig.w<QScrollBar>("sb_hAlarm_low")->value(), code);
    // The field now shows another number than typed; the note says why.
    QCOMPARE(rig.w<QLabel>("lb_hAlarm_low_info")->text(), QStringLiteral("Регистратор запишет: %1").arg(held));
}

// Rows give temperatures lying between the 0.5 °C codes, so each end must be moved to a code.
void TestSequenceForm::typedBandHeldAsAPresetHoldsIt_data()
{
    QTest::addColumn<Family>("family");
    QTest::addColumn<QString>("low");
    QTest::addColumn<QString>("high");
    // Between the 0.5 °C codes of every family: the nearest code widened the
    // band on a DS1921, flooring widened it at the low end on the others.
    QTest::newRow("DS1921G") << Family::DS1921G << "2,3" << "7,8";
    QTest::newRow("DS1922L") << Family::DS1922L << "2,3" << "7,8";
    QTest::newRow("DS1923") << Family::DS1923 << "2,3" << "7,8";
    QTest::newRow("DS1925") << Family::DS1925 << "2,3" << "7,8";
    QTest::newRow("DS1922L below zero") << Family::DS1922L << "-18,2" << "-15,7";
}

// Typing both ends must give the same codes as the preset path, and the held band must lie inside
// the typed one.
void TestSequenceForm::typedBandHeldAsAPresetHoldsIt()
{
    QFETCH(Family, family);
    QFETCH(QString, low);
    QFETCH(QString, high);
    Rig rig(family);
    QVERIFY(rig.open());
    QVERIFY(rig.walkTo(SequenceForm::PageTemperature));
    // High is typed before low, so the low end is never compared against a default high of 0.
    rig.type("ed_tAlarm_high", high);
    rig.type("ed_tAlarm_low", low);

    const TabletDevice::Range& range = rig.logger->newTemperatureRange();
    const double lowValue = QString(low).replace(',', '.').toDouble();
    const double highValue = QString(high).replace(',', '.').toDouble();
    TabletDevice::Thresholds preset;
    QCOMPARE(PresetProgrammer::thresholdCodes(range, lowValue, highValue, false, &preset), QString());
    const int lowCode = rig.w<QScrollBar>("sb_tAlarm_low")->value();
    const int highCode = rig.w<QScrollBar>("sb_tAlarm_high")->value();
    QCOMPARE(lowCode, preset.first);
    QCOMPARE(highCode, preset.second);
    // For 2.3 … 7.8 the band held is 2.5 … 7.5: the low end rounds up and the high end down, never
    // widening.
    QVERIFY2(range.thresholdValue(lowCode) >= lowValue && range.thresholdValue(highCode) <= highValue,
             qPrintable(QStringLiteral("%1 … %2").arg(range.thresholdValue(lowCode)).arg(range.thresholdValue(highCode))));
}

// With "start at once" the preview shows a note about whole minutes; with a delayed start it is
// hidden.
void TestSequenceForm::startAtOnceSaysWhyAMinuteOn()
{
    Rig rig(Family::DS1922L);
    QVERIFY(rig.open());
    QVERIFY(rig.walkTo(SequenceForm::PagePreview));
    auto* note = rig.w<QLabel>("lb_measurement_startNote");
    QVERIFY(note->isVisible());
    QVERIFY2(note->text().contains(QStringLiteral("целыми минутами")), qPrintable(note->text()));

    // Back until the delay page, to set a start two hours after the wizard's base time.
    rig.back();
    while (rig.form.currentPage() > SequenceForm::PageDelay)
        rig.back();
    rig.setStart(rig.form.baseTime().addSecs(7200));
    QVERIFY(rig.walkTo(SequenceForm::PagePreview));
    QVERIFY(!note->isVisible());
}

// Rows give the second at which start is pressed and how long the wizard waits before writing the
// clock.
void TestSequenceForm::clockWaitsClearOfMinuteBoundary_data()
{
    QTest::addColumn<int>("second");
    QTest::addColumn<int>("waitSeconds");
    // :57 waits 5 s to :02; :55 waits 7 s; :01 waits 2 s to :03; :30 is clear of the boundary and
    // writes at once.
    QTest::newRow(":57 waits to :02") << 57 << 5;
    QTest::newRow(":55 waits to :02") << 55 << 7;
    QTest::newRow(":01 waits 2 s") << 1 << 2;
    QTest::newRow(":30 does not wait") << 30 << 0;
}

void TestSequenceForm::clockWaitsClearOfMinuteBoundary()
{
    QFETCH(int, second);
    QFETCH(int, waitSeconds);
    const QDateTime asked(QDate(2024, 3, 1), QTime(14, 59, second));
    // The Rig starts ten minutes earlier, so opening and walking happen before the clock is set to
    // the asked second.
    Rig rig(Family::DS1922L, asked.addSecs(-600));
    QVERIFY(rig.open());
    QVERIFY(rig.walkTo(SequenceForm::PageFinish));
    rig.bus.clock().setNow(asked);
    // While it waits the note is up and the wizard's buttons do nothing.
    QString noteDuringWait;
    // Runs once the wait's event loop runs: it records the note and presses start, back and close,
    // which must all be ignored during the wait.
    QTimer::singleShot(0, [&] {
        for (QWidget* w : QApplication::topLevelWidgets())
            if (auto* note = qobject_cast<MsgForm*>(w); note && note->isVisible())
                noteDuringWait = note->noteText();
        rig.start();
        rig.back();
        rig.w<QPushButton>("bt_com_close")->click();
    });
    const qint64 before = rig.bus.clock().elapsedMs();
    rig.start();
    // The success message appears once, so the start pressed during the wait did not start a
    // second mission.
    QCOMPARE(rig.dialogs.messageTexts(), QStringList { Started }); // once
    const qint64 waited = rig.bus.clock().elapsedMs() - before;
    // The wait lasts the row's seconds, with under half a second extra.
    QVERIFY2(waited >= waitSeconds * 1000 && waited < waitSeconds * 1000 + 500,
        qPrintable(QString::number(waited)));
    // The clock was written one second ahead of the moment it was written.
    QCOMPARE(rig.logger->loggerClock(), asked.addSecs(waitSeconds + 1));
    if (waitSeconds > 0)
        QCOMPARE(noteDuringWait, QStringLiteral("Идёт запись в регистратор...\nПожалуйста, подождите"));
}

// The failure message depends on whether a changed comment has to be written.
void TestSequenceForm::loggerRemovedBeforeStart_data()
{
    QTest::addColumn<bool>("newComment");
    QTest::addColumn<QString>("message");
    QTest::newRow("comment kept") << false << "Ошибка записи в регистратор";
    QTest::newRow("comment changed") << true << "Ошибка записи комментария";
}

// The chip is removed from the line after the walk; start must fail with the row's message, ask
// the panel to drop the device and leave the removed chip unchanged.
void TestSequenceForm::loggerRemovedBeforeStart()
{
    QFETCH(bool, newComment);
    QFETCH(QString, message);
    // At :30 the clock needs no wait, so start writes at once and meets the missing chip.
    Rig rig(Family::DS1922T, QDateTime(QDate(2024, 3, 1), QTime(12, 0, 30))); // no wait before the clock
    QVERIFY(rig.open());
    QSignalSpy updated(&rig.form, &SequenceForm::sg_updateDataDevice);
    QSignalSpy unselected(&rig.form, &SequenceForm::sg_unselectDevice);
    if (newComment)
        rig.w<QLineEdit>("ed_comment_text")->setText(QStringLiteral("новый"));
    QVERIFY(rig.walkTo(SequenceForm::PageFinish));
    const QByteArray before = chipState(rig.chip);
    std::unique_ptr<sim::SimDevice> removed = rig.bus.line().takeDevice(rig.chip);
    rig.start();
    QCOMPARE(rig.dialogs.messageTexts(), QStringList { message });
    QCOMPARE(unselected.count(), 1);
    QCOMPARE(updated.count(), 0);
    QVERIFY(!rig.form.isVisible());
    QVERIFY(!rig.logger->isMemoryRead()); // the panel reads it again when it returns
    QCOMPARE(chipState(removed.get()), before);
}

// Rows give a POSIX TZ value, its offset from UTC in seconds and the whole hours the zone field
// must show.
void TestSequenceForm::zonesKeepThePcLocalTime_data()
{
    QTest::addColumn<QByteArray>("tz");
    QTest::addColumn<int>("offset");
    QTest::addColumn<int>("field");
    QTest::newRow("+03:00") << QByteArray("MSK-3") << 10800 << 3;
    // The field keeps whole hours truncated toward zero: 19800 s is 5.5 h, shown as 5; −12600 s is
    // −3.5 h, shown as −3.
    QTest::newRow("+05:30") << QByteArray("IST-5:30") << 19800 << 5;
    QTest::newRow("+05:45") << QByteArray("NPT-5:45") << 20700 << 5;
    QTest::newRow("-03:30") << QByteArray("NST3:30") << -12600 << -3;
    QTest::newRow("+13:00") << QByteArray("TOT-13") << 46800 << 13;
}

// Runs the wizard under a different PC time zone, then restores TZ as it was, or removes it if it
// was unset.
void TestSequenceForm::zonesKeepThePcLocalTime()
{
    QFETCH(QByteArray, tz);
    QFETCH(int, offset);
    QFETCH(int, field);
    const QByteArray saved = qgetenv("TZ");
    const bool hadTz = qEnvironmentVariableIsSet("TZ");
    qputenv("TZ", tz);
    // tzset makes the C library read the new TZ before any local time is computed.
    tzset();
    {
        Rig rig(Family::DS1921G);
        QCOMPARE(rig.bus.clock().now().offsetFromUtc(), offset);
        QVERIFY(rig.open());
        auto* zone = rig.form.findChild<QSpinBox*>(QStringLiteral("ed_currDT_pcTZ"));
        QCOMPARE(zone->value(), field);
        QCOMPARE(rig.form.baseTime(), rig.bus.clock().now());
        // Another whole-hour zone moves the clock by its difference to the PC's.
        zone->setValue(field + 1);
        // Setting field + 1 moves the base time by that zone minus the PC's offset, e.g. +05:30
        // shown as 5: 6 × 3600 − 19800 = 1800 s.
        QCOMPARE(rig.bus.clock().now().secsTo(rig.form.baseTime()), qint64(field + 1) * 3600 - offset);
        // Set back to the PC's own zone, so the written clock must match the simulated local now
        // within 2 s.
        zone->setValue(field);
        QVERIFY(rig.walkTo(SequenceForm::PageFinish));
        rig.start();
        QCOMPARE(rig.dialogs.messageTexts(), QStringList { Started });
        QVERIFY(SimTestLine::readAll(rig.logger));
        const qint64 ahead = rig.bus.clock().now().secsTo(rig.logger->loggerClock());
        QVERIFY2(ahead >= 0 && ahead <= 2, qPrintable(QString::number(ahead)));
    }
    if (hadTz)
        qputenv("TZ", saved);
    else
        qunsetenv("TZ");
    tzset();
}

// Log lengths are computed in 64 bits: interval × capacity can pass the largest int.
void TestSequenceForm::durationsBeyond32Bits()
{
    // A DS1925 holds 125440 samples: a day's interval fills it in 125440
    // days, far past what 32-bit seconds hold.
    Rig rig(Family::DS1925);
    QVERIFY(rig.open());
    QVERIFY(rig.walkTo(SequenceForm::PageInterval));
    const int capacity = rig.logger->newLogCapacity();
    QVERIFY(qint64(capacity) * 86400 > std::numeric_limits<int>::max());
    rig.setInterval(1, 0, 0, 0);
    // A day's interval lasts one day per sample, so the length in days equals the capacity;
    // seconds are then disabled.
    QCOMPARE(rig.w<QSpinBox>("sb_interval_len_dd")->value(), capacity);
    QVERIFY(!rig.w<QSpinBox>("sb_interval_val_ss")->isEnabled());
    rig.setInterval(0, 4, 46, 0); // 17160 s, past the longest interval with seconds sampling
    // With 125440 samples: 17160 × 125440 = 2152550400 s, over the int limit; that is 24913 days
    // and 18 h.
    QCOMPARE(rig.w<QSpinBox>("sb_interval_len_dd")->value(), int(17160LL * capacity / 86400));
    QCOMPARE(rig.w<QSpinBox>("sb_interval_len_hh")->value(), int(17160LL * capacity % 86400 / 3600));
    QVERIFY(rig.w<QCheckBox>("cb_delay_without")->isChecked());
    // Two presses go from the interval page to the preview with no stop between.
    rig.next();
    rig.next();
    QCOMPARE(rig.form.currentPage(), int(SequenceForm::PagePreview));
    // Starting at once, the preview starts one minute after the base time.
    const QDateTime start = rig.form.baseTime().addSecs(60);
    QCOMPARE(rig.w<QLineEdit>("ed_measurement_overDT")->text(),
        start.addSecs(17160LL * capacity).toString("yyyy-MM-dd HH:mm"));
    // 982980 × 125440 = 123305011200, a product beyond 32 bits.
    QCOMPARE(SequenceRules::logDurationSeconds(982980, 125440), 123305011200LL);
}

// The calendar window opened from the delay page must carry the picked day into the date edit, and
// next must take date and time as the chosen start.
void TestSequenceForm::calendarPicksTheStartDate()
{
    Rig rig(Family::DS1921G);
    QVERIFY(rig.open());
    QVERIFY(rig.walkTo(SequenceForm::PageDelay));
    auto* showCalendar = rig.w<QPushButton>("bt_showCalendar");
    // Disabled while the start is immediate, enabled once "without delay" is off.
    QVERIFY(!showCalendar->isEnabled()); // starting at once needs no date
    rig.w<QCheckBox>("cb_delay_without")->setChecked(false);
    showCalendar->click();
    CalendarForm* calendar = nullptr;
    // The calendar is a top-level window, so it is found among them and not as a child of the
    // form.
    for (QWidget* w : QApplication::topLevelWidgets())
        if (auto* c = qobject_cast<CalendarForm*>(w); c && c->isVisible())
            calendar = c;
    QVERIFY(calendar);
    QCOMPARE(calendar->selectedDate(), QDate(2024, 3, 1));
    calendar->findChild<QCalendarWidget*>(QStringLiteral("calendarWidget"))
        ->setSelectedDate(QDate(2024, 3, 9));
    calendar->findChild<QPushButton*>(QStringLiteral("bt_ok"))->click();
    QCOMPARE(rig.w<QDateEdit>("dt_delay_data")->date(), QDate(2024, 3, 9));
    rig.w<QTimeEdit>("dt_delay_time")->setTime(QTime(7, 45));
    rig.next();
    QCOMPARE(rig.form.chosenStart(), QDateTime(QDate(2024, 3, 9), QTime(7, 45)));
}

void TestSequenceForm::closingDuringTheWaitWritesNothing_data()
{
    QTest::addColumn<int>("how");
    QTest::newRow("panel drops the logger") << 0;
    QTest::newRow("window closed") << 1;
    QTest::newRow("program quits") << 2; // last: the quit cannot be taken back
}

// Interrupts the wait before the clock is written in one of three ways; nothing may be written,
// shown or signalled, and no note may stay visible.
void TestSequenceForm::closingDuringTheWaitWritesNothing()
{
    QFETCH(int, how);
    // The walk happens at :40, clear of a wait; the clock is then set to :58 so start must wait
    // four seconds to :02.
    Rig rig(Family::DS1922L, QDateTime(QDate(2024, 3, 1), QTime(12, 0, 40)));
    QVERIFY(rig.open());
    rig.w<QLineEdit>("ed_comment_text")->setText(QStringLiteral("не записан"));
    QVERIFY(rig.walkTo(SequenceForm::PageFinish));
    rig.bus.clock().setNow(QDateTime(QDate(2024, 3, 1), QTime(12, 1, 58)));
    const QByteArray before = chipState(rig.chip);
    QSignalSpy updated(&rig.form, &SequenceForm::sg_updateDataDevice);
    QSignalSpy unselected(&rig.form, &SequenceForm::sg_unselectDevice);
    // One second into the wait of four, while the note is up.
    const qint64 started = rig.bus.clock().elapsedMs();
    // An interval of 0 fires on each pass of the wait's event loop and acts once a second of
    // simulated time has gone by.
    QTimer interrupt;
    interrupt.setInterval(0);
    connect(&interrupt, &QTimer::timeout, [&] {
        if (rig.bus.clock().elapsedMs() - started < 1000)
            return;
        interrupt.stop();
        if (how == 0)
            rig.form.setDevice(nullptr);
        else if (how == 1)
            rig.form.close();
        else
            QCoreApplication::quit();
    });
    interrupt.start();
    rig.start();
    const qint64 waited = rig.bus.clock().elapsedMs() - started;
    // The wait must end within a tenth of a second of the interruption.
    QVERIFY2(waited >= 1000 && waited < 1100, qPrintable(QString::number(waited)));
    QCOMPARE(rig.dialogs.messageTexts(), QStringList());
    QCOMPARE(updated.count() + unselected.count(), 0);
    // A quit may leave the device in place; the other two ways must release it.
    QVERIFY(!rig.form.device() || how == 2);
    QCOMPARE(chipState(rig.chip), before);
    for (QWidget* w : QApplication::topLevelWidgets())
        QVERIFY(!qobject_cast<MsgForm*>(w) || !w->isVisible());
}

// QTEST_MAIN makes a QApplication, needed because the wizard, calendar and notes are widgets.
QTEST_MAIN(TestSequenceForm)
#include "test_sequenceform.moc"
