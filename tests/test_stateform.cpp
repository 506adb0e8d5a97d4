// Zelkor — 1-Wire data logger tool. SPDX-License-Identifier: GPL-3.0-or-later
// The state page, the comment window and the logger clock window on loggers
// whose every answer the test chooses: what is shown for stored files, the
// statistics at their edges, the password row, and the clock window in
// virtual time.
#include "core/displaysettings.h"
#include "core/settings.h"
#include "fakelogger.h"
#include "forms/realtimeform.h"
#include "forms/stateform.h"
#include "forms/stateform_setcomment.h"
#include "sim/virtualclock.h"
#include "tests/support/scripteddialogs.h"

#include <QGroupBox>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QTableWidget>
#include <QtTest>

namespace {

/// A fake logger that also answers the password and clock operations.
class PanelLogger : public FakeLogger
{
public:
    // The overrides below return these fields unchanged, so each test sets the logger's answers
    // directly.
    bool device = false;
    bool passwords = false, protectedLogger = false, readPassword = false;
    bool clockControl = false, clockStopped = false;
    QDateTime readAt;

    bool isDevice() const override { return device; }
    bool supportsPasswords() const override { return passwords; }
    bool isPasswordProtected() const override { return protectedLogger; }
    bool isReadPasswordRequired() const override { return readPassword; }
    bool supportsClockControl() const override { return clockControl; }
    bool isClockStopped() const override { return clockStopped; }
    QDateTime readTime() const override { return readAt; }
    // Write access is always granted, so write paths on this fake are never blocked.
    bool prepareWriteAccess() override { return true; }
};

/// A temperature logger with a log of `values` at 10 minutes, thresholds 2 and 8 °C.
void fillTemperature(PanelLogger& logger, const QVector<double>& values)
{
    logger.temperature = true;
    logger.temperatureRangeValue = FakeLogger::linearRange(-40, 85, 0.5, -40, 0);
    logger.temperatureLimits = {84, 96};  // 2 and 8 °C
    logger.logInfo = true;
    logger.capacity = 2048;
    // totalSamples is deliberately ten more than missionSamples, so the page must show the mission
    // count: three values give "3 из 2048".
    logger.missionSamples = values.size();
    logger.totalSamples = values.size() + 10;
    // With samples every 600 s, three values span two steps, or 1200 s, which is shown as "20м
    // 00с".
    logger.interval = 600;
    logger.statistics = true;
    logger.seriesStep = 600;
    // The series starts on a leap day, and the excursion rows in statistics_data print times from
    // this start.
    logger.seriesStart = QDateTime(QDate(2024, 2, 29), QTime(12, 0));
    logger.seriesList = {FakeLogger::makeSeries(1, values, 2, 8)};
}

// The name must match an existing QLineEdit under the form.
QString text(const QWidget& form, const QString& name)
{
    return form.findChild<QLineEdit*>(name)->text();
}

// isHidden reflects an explicit hide even on a form that was never shown, where isVisible would be
// false for every child.
bool shown(const QWidget& form, const QString& name)
{
    return !form.findChild<QWidget*>(name)->isHidden();
}

}  // namespace

// Each slot creates its own PanelLogger and form and points the form at the logger with setDevice
// or open, then reads the widgets by object name.
class TestStateForm : public QObject
{
    Q_OBJECT

private slots:
    void init();
    void storedFileHasNoDeviceControls();
    void statistics_data();
    void statistics();
    void meanKineticTemperatureFollowsTheSetting();
    void passwordRow_data();
    void passwordRow();
    void commentWindowGoesWithItsLogger();
    void clockWindow_data();
    void clockWindow();
};

// QtTest runs this before every test function and every data row, so unit, precision and password
// settings from an earlier case do not leak into the next one; apply then passes them on to the
// display.
void TestStateForm::init()
{
    Settings::instance().setTemperatureUnit(0);
    Settings::instance().setTemperaturePrecision(0);
    Settings::instance().setPasswordEnabled(false);
    DisplaySettings::apply();
}

void TestStateForm::storedFileHasNoDeviceControls()
{
    // device stays false, so the form treats this logger as a stored file rather than a logger on
    // the line.
    PanelLogger stored;
    fillTemperature(stored, {5, 6, 7});
    stored.commentPresent = true;
    stored.commentText = QStringLiteral("Склад 4");
    stored.clockControl = true;
    StateForm form;
    form.show();
    form.setDevice(&stored);
    for (const char* name : {"bt_state_showRealTime", "bt_state_update", "bt_state_setComment", "bt_state_getVoltage",
                             "bt_mission_start", "bt_mission_stop", "bt_hibernate_on", "bt_hibernate_off"})
        QVERIFY2(!shown(form, QLatin1String(name)), name);
    for (const char* name : {"ed_state_comment", "group_mission", "group_measurement", "group_temperature"})
        QVERIFY2(shown(form, QLatin1String(name)), name);
    // No humidity data is filled in, so the humidity group stays hidden.
    QVERIFY(!shown(form, QStringLiteral("group_humidity")));
    QCOMPARE(text(form, QStringLiteral("ed_state_comment")), QStringLiteral("Склад 4"));
    QCOMPARE(text(form, QStringLiteral("ed_measurement_logSamples")), QStringLiteral("3 из 2048"));
    QCOMPARE(text(form, QStringLiteral("ed_measurement_timeLen")), QStringLiteral("20м 00с"));

    // The same logger on the line gets its buttons.
    stored.device = true;
    // Calling setDevice again re-evaluates which controls are shown.
    form.setDevice(&stored);
    for (const char* name : {"bt_state_showRealTime", "bt_state_update", "bt_state_setComment", "bt_mission_start",
                             "bt_hibernate_on"})
        QVERIFY2(shown(form, QLatin1String(name)), name);

    // With no logger, the link field shows the placeholder text and the data groups and buttons
    // are hidden.
    form.setDevice(nullptr);
    QCOMPARE(text(form, QStringLiteral("ed_state_link")), QStringLiteral("Регистратор не выбран"));
    QVERIFY(text(form, QStringLiteral("ed_state_rom")).isEmpty());
    for (const char* name : {"group_measurement", "group_temperature", "group_hibernate", "bt_mission_start",
                             "ed_state_comment"})
        QVERIFY2(!shown(form, QLatin1String(name)), name);
}

void TestStateForm::statistics_data()
{
    // Each excursion row holds the bound crossed, the first and last time, the duration and the
    // extreme value.
    QTest::addColumn<QVector<double>>("values");
    QTest::addColumn<int>("unit");
    QTest::addColumn<QString>("minMax");
    QTest::addColumn<QString>("average");
    QTest::addColumn<QString>("alarmFlag");
    QTest::addColumn<QString>("continuousTime");
    QTest::addColumn<QString>("commonTime");
    QTest::addColumn<QString>("mkt");
    QTest::addColumn<QList<QStringList>>("excursions");
    using Rows = QList<QStringList>;
    // A single sample of 9 is above the upper limit of 8, but it spans no interval, so every
    // duration and share is zero.
    QTest::newRow("one sample, violating")
        << QVector<double>{9} << 0 << "9.0 / 9.0 °C" << "9.0 °C" << "Нет / Да" << "00с / 00с"
        << "00с (0.0 %)/ 00с (0.0 %)" << "9.0 °C (Ea 83.144 кДж/моль)"
        << Rows{{"Верхний", "2024-02-29 12:00", "2024-02-29 12:00", "00с", "9.0 °C"}};
    // At 10-minute steps the log spans 60 minutes. The two 1s run up to the next sample at 12:20,
    // giving 20 min, or 33.3 %. The three 9s run from 12:30 to 13:00, giving 30 min, or 50.0 %.
    // The mean is 39/7, which rounds to 5.6.
    QTest::newRow("runs and shares")
        << QVector<double>{1, 1, 5, 9, 9, 9, 5} << 0 << "1.0 / 9.0 °C" << "5.6 °C" << "Да / Да"
        << "20м 00с / 30м 00с" << "20м 00с (33.3 %)/ 30м 00с (50.0 %)"
        << "6.2 °C (Ea 83.144 кДж/моль)"
        << Rows{{"Нижний", "2024-02-29 12:00", "2024-02-29 12:20", "20м 00с", "1.0 °C"},
                {"Верхний", "2024-02-29 12:30", "2024-02-29 13:00", "30м 00с", "9.0 °C"}};
    // 19 and 21 °C are 66.2 and 69.8 °F, and their mean of 20 °C is 68.0 °F. Both values are above
    // 8 °C, so the whole 10-minute span is upper excursion. MKT is 68.1, just above the mean,
    // because it weights higher temperatures more.
    QTest::newRow("average in °F")
        << QVector<double>{19, 21} << 1 << "66.2 / 69.8 °F" << "68.0 °F" << "Нет / Да" << "00с / 10м 00с"
        << "00с (0.0 %)/ 10м 00с (100.0 %)" << "68.1 °F (Ea 83.144 кДж/моль)"
        << Rows{{"Верхний", "2024-02-29 12:00", "2024-02-29 12:10", "10м 00с", "69.8 °F"}};
    // When nothing crosses a threshold, both flags are "Нет" and the excursion table is empty.
    QTest::newRow("no excursion") << QVector<double>{5, 6} << 0 << "5.0 / 6.0 °C" << "5.5 °C" << "Нет / Нет"
                                  << "00с / 00с" << "00с (0.0 %)/ 00с (0.0 %)"
                                  << "5.5 °C (Ea 83.144 кДж/моль)" << Rows{};
}

void TestStateForm::statistics()
{
    QFETCH(QVector<double>, values);
    QFETCH(int, unit);
    // apply follows the unit change, as it does in init, so the form formats values in the chosen
    // unit.
    Settings::instance().setTemperatureUnit(unit);
    DisplaySettings::apply();
    PanelLogger logger;
    fillTemperature(logger, values);
    StateForm form;
    form.setDevice(&logger);
    QTEST(text(form, QStringLiteral("ed_temperature_minMax")), "minMax");
    QTEST(text(form, QStringLiteral("ed_temperature_average")), "average");
    QTEST(text(form, QStringLiteral("ed_temperature_alarmFlag")), "alarmFlag");
    QTEST(text(form, QStringLiteral("ed_temperature_continuousTime")), "continuousTime");
    QTEST(text(form, QStringLiteral("ed_temperature_commonTime")), "commonTime");
    QTEST(text(form, QStringLiteral("ed_temperature_mkt")), "mkt");

    // The excursion table under the results lists what the rows above sum up.
    QFETCH(QList<QStringList>, excursions);
    // Every cell is read into strings, so the whole table can be compared in one step against the
    // expected rows.
    const auto* table = form.findChild<QTableWidget*>(QStringLiteral("tw_temperature_excursions"));
    QList<QStringList> rows;
    for (int r = 0; r < table->rowCount(); ++r) {
        QStringList row;
        for (int c = 0; c < table->columnCount(); ++c)
            row << table->item(r, c)->text();
        rows << row;
    }
    QCOMPARE(rows, excursions);
    // The table is hidden exactly when there are no excursions, and the label above it either says
    // so or gives the count.
    QCOMPARE(table->isHidden(), excursions.isEmpty());
    QCOMPARE(form.findChild<QLabel*>(QStringLiteral("lb_temperature_excursions"))->text(),
             excursions.isEmpty() ? QStringLiteral("Выходов за пороги нет")
                                  : QStringLiteral("Выходы за пороги: %1").arg(excursions.size()));
}

// The activation energy chosen in the menu reaches the page at once.
void TestStateForm::meanKineticTemperatureFollowsTheSetting()
{
    PanelLogger logger;
    fillTemperature(logger, {1, 1, 5, 9, 9, 9, 5});
    StateForm form;
    // For the same log, an Ea of 150 raises MKT from 6.2 to 6.7 °C.
    Settings::instance().setActivationEnergy(150);
    form.setDevice(&logger);
    QCOMPARE(text(form, QStringLiteral("ed_temperature_mkt")),
             QStringLiteral("6.7 °C (Ea 150.000 кДж/моль)"));
    // init does not reset the activation energy, so it is restored here for the tests that follow.
    Settings::instance().setActivationEnergy(Settings::DefaultActivationEnergy);
    form.setDevice(&logger);
    QCOMPARE(text(form, QStringLiteral("ed_temperature_mkt")),
             QStringLiteral("6.2 °C (Ea 83.144 кДж/моль)"));
}

void TestStateForm::passwordRow_data()
{
    QTest::addColumn<bool>("supported");
    QTest::addColumn<bool>("isProtected");
    QTest::addColumn<bool>("readRequired");
    QTest::addColumn<bool>("passwordEnabled");  // access password switched on in the program
    QTest::addColumn<QString>("shownText");      // empty: the row is hidden
    // Together the rows show the rule: the line appears only when the logger supports passwords
    // and is either protected or has the program's access password switched on.
    QTest::newRow("no passwords on this logger") << false << false << false << true << "";
    QTest::newRow("unprotected, access off") << true << false << false << false << "";
    QTest::newRow("unprotected, access on") << true << false << false << true << "Защита не установлена";
    QTest::newRow("write protected") << true << true << false << false
                                     << "Редактирование защищено паролем, чтение разрешено";
    QTest::newRow("read protected") << true << true << true << false << "Редактирование и чтение защищено паролем";
}

void TestStateForm::passwordRow()
{
    QFETCH(bool, supported);
    QFETCH(bool, isProtected);
    QFETCH(bool, readRequired);
    QFETCH(bool, passwordEnabled);
    QFETCH(QString, shownText);
    Settings::instance().setPasswordEnabled(passwordEnabled);
    PanelLogger logger;
    logger.passwords = supported;
    logger.protectedLogger = isProtected;
    logger.readPassword = readRequired;
    StateForm form;
    form.setDevice(&logger);
    // The field and its label are hidden and shown together.
    QCOMPARE(shown(form, QStringLiteral("ed_state_password")), !shownText.isEmpty());
    QCOMPARE(shown(form, QStringLiteral("lb_state_password")), !shownText.isEmpty());
    if (!shownText.isEmpty())
        QCOMPARE(text(form, QStringLiteral("ed_state_password")), shownText);
}

void TestStateForm::commentWindowGoesWithItsLogger()
{
    ScriptedDialogs dialogs;
    PanelLogger first, second;
    first.device = second.device = true;
    first.commentPresent = second.commentPresent = true;
    first.commentText = QStringLiteral("first");
    StateForm form;
    form.setDevice(&first);
    // The slot is called directly instead of clicking the button.
    form.on_bt_state_setComment_clicked();
    QVERIFY(form.commentWindow()->isVisible());
    QCOMPARE(form.commentWindow()->findChild<QLineEdit*>(QStringLiteral("ed_comment"))->text(), QStringLiteral("first"));
    // The comment window takes its length limit from the logger it was opened for.
    QCOMPARE(form.commentWindow()->maxLength(), first.maxCommentLength());
    // Refilling the form with the same logger keeps the window open, while a different logger or
    // no logger closes it.
    form.setDevice(&first);  // the same logger refilled: still open
    QVERIFY(form.commentWindow()->isVisible());
    form.setDevice(&second);
    QVERIFY(!form.commentWindow()->isVisible());
    form.on_bt_state_setComment_clicked();
    form.setDevice(nullptr);
    QVERIFY(!form.commentWindow()->isVisible());
    // A completion that arrives after the logger was cleared writes nothing and raises no box.
    form.sl_commentComplite(QStringLiteral("late"));  // nothing to write to
    QVERIFY(dialogs.asked.isEmpty());
}

void TestStateForm::clockWindow_data()
{
    QTest::addColumn<bool>("stopped");
    QTest::newRow("clock running") << false;
    QTest::newRow("clock stopped") << true;
}

void TestStateForm::clockWindow()
{
    QFETCH(bool, stopped);
    const QDateTime start(QDate(2024, 3, 1), QTime(12, 0, 0));
    // The virtual clock is installed so the window's ticking reads time that the test controls; it
    // is removed at the end.
    sim::VirtualClock clock(start);
    Clock::install(&clock);
    ScriptedDialogs dialogs;
    PanelLogger logger;
    logger.clockControl = true;
    logger.clockStopped = stopped;
    // The logger is 30 s behind the PC, so the difference starts at "30с".
    logger.clock = QDateTime(QDate(2024, 3, 1), QTime(11, 59, 30));  // 30 s behind the PC
    logger.readAt = start;
    RealTimeForm window;
    window.open(&logger);
    QVERIFY(window.isVisible());
    QVERIFY(window.isTicking());
    QCOMPARE(text(window, QStringLiteral("ed_currDT_pcDT")), QStringLiteral("2024-03-01 12:00 [00]"));
    QCOMPARE(text(window, QStringLiteral("ed_currDT_diffTime")), QStringLiteral("30с"));

    // The PC clock moves to 12:01:30. A running logger clock moves with it to 12:01:00 and stays
    // 30 s behind. A stopped one stays at 11:59:30, which makes the difference 2 minutes.
    clock.advanceMs(90 * 1000);
    // refresh is called directly instead of waiting for the window's timer.
    window.refresh();
    QCOMPARE(text(window, QStringLiteral("ed_currDT_pcDT")), QStringLiteral("2024-03-01 12:01 [30]"));
    QCOMPARE(text(window, QStringLiteral("ed_currDT_deviceDT")),
             stopped ? QStringLiteral("2024-03-01 11:59 [30]") : QStringLiteral("2024-03-01 12:01 [00]"));
    QCOMPARE(text(window, QStringLiteral("ed_currDT_diffTime")), stopped ? QStringLiteral("02м 00с") : QStringLiteral("30с"));

    QTest::mouseClick(window.findChild<QPushButton*>(QStringLiteral("bt_close")), Qt::LeftButton);
    QVERIFY(!window.isVisible());
    // Closing the window also stops its ticking.
    QVERIFY(!window.isTicking());

    // A logger clock that could not be read is refused.
    logger.clock = QDateTime();
    // An invalid logger time makes open report a read error and leaves the window hidden and not
    // ticking.
    window.open(&logger);
    QCOMPARE(dialogs.messageTexts(), QStringList{QStringLiteral("Ошибка чтения времени")});
    QVERIFY(!window.isVisible());
    QVERIFY(!window.isTicking());
    Clock::install(nullptr);
}

QTEST_MAIN(TestStateForm)
#include "test_stateform.moc"
