// Zelkor — 1-Wire data logger tool. SPDX-License-Identifier: GPL-3.0-or-later
// The device panel end to end on a simulated line in virtual time: the poll
// lists the loggers, a click reads one through the progress window, the
// views show what the chip holds, and the commands reach the chip. Every
// box goes through the scripted dialogs.
#include "core/displaysettings.h"
#include "core/settings.h"
#include "data/autofilename.h"
#include "data/tabletdevice_data.h"
#include "forms/deviceform.h"
#include "forms/loadingform.h"
#include "forms/messages.h"
#include "forms/msgform.h"
#include "forms/savefilechoice.h"
#include "forms/sequenceform.h"
#include "forms/stateform.h"
#include "forms/stateform_setcomment.h"
#include "loggers/tabletdevice.h"
#include "onewire/adaptersession.h"
#include "onewire/lineportregistry.h"
#include "sim/simds1921.h"
#include "sim/simds1922.h"
#include "sim/simds1925.h"
#include "sim/simfileline.h"
#include "tests/support/scripteddialogs.h"
#include "tests/support/simtestline.h"

#include <QAccessible>
#include <QAccessibleActionInterface>
#include <QComboBox>
#include <QLabel>
#include <QLineEdit>
#include <QListWidget>
#include <QMainWindow>
#include <QProgressBar>
#include <QPushButton>
#include <QRegularExpression>
#include <QSignalSpy>
#include <QTemporaryDir>
#include <QtTest>

#include <functional>
#include <memory>

namespace {

// Expected message when the selected logger leaves the line, which means "the selected logger was
// disconnected". It is compared both after a plain poll and after a removal during an open
// command, and each time it must appear exactly once.
const QString Disconnected = QStringLiteral("Выбранный регистратор был отключен");

// Builds one simulated chip for the three type names the tests use. Any other name skips the setup
// and returns nullptr. For DS1921G the serial is cut to 32 bits by the quint32 cast. The returned
// pointer is handed straight to SimTestLine::add by every caller.
sim::SimDevice* makeChip(const QString& type, quint64 serial)
{
    sim::SimDevice* chip = nullptr;
    if (type == QLatin1String("DS1921G"))
        chip = new sim::SimDS1921(sim::SimDS1921::makeRom(sim::SimDS1921::Variant::G, quint32(serial)));
    else if (type == QLatin1String("DS1925L"))
        chip = new sim::SimDS1925(sim::SimDevice::makeRom(0x53, serial));
    else if (type == QLatin1String("DS1923"))
        chip = new sim::SimDS1922(sim::SimDevice::makeRom(0x41, serial), sim::SimDS1922::Model::DS1923);
    // A steady environment and a running demo mission give every chip logged samples before the
    // panel first reads it. readShowsWhatTheChipHolds requires more than 100 of them.
    if (chip) {
        // A steady 20 °C and 50 %RH: every statistic is known in advance.
        chip->setEnvironment(sim::SimEnvironment::constant(20.0, 50.0));
        chip->startDemoMission();
    }
    return chip;
}

/// The chip's own mission and lifetime sample counters (3 bytes, LSB first).
QPair<int, int> chipCounters(sim::SimDevice* chip)
{
    // The DS1921 model is only reachable through peek(), so its first 0x230 bytes are copied one
    // by one and its counters sit at 0x21A. The other two models hand over their whole memory with
    // the counters at 0x220. Callers pass only these three kinds.
    QByteArray memory;
    int mission = 0x220;
    if (auto* ds1921 = dynamic_cast<sim::SimDS1921*>(chip)) {
        for (int a = 0; a < 0x230; ++a)
            memory.append(char(ds1921->peek(a)));
        mission = 0x21A;
    } else if (auto* ds1922 = dynamic_cast<sim::SimDS1922*>(chip)) {
        memory = ds1922->memory();
    } else if (auto* ds1925 = dynamic_cast<sim::SimDS1925*>(chip)) {
        memory = ds1925->memory();
    }
    // Assembles three bytes, lowest first. For example, bytes 0x2C, 0x01, 0x00 give 0x00012C =
    // 300. The lifetime counter follows the mission counter three bytes later.
    auto at = [&](int a) {
        return int(quint8(memory.at(a))) | int(quint8(memory.at(a + 1))) << 8 | int(quint8(memory.at(a + 2))) << 16;
    };
    return {at(mission), at(mission + 3)};
}

QString romTextOf(const sim::SimDevice* chip)
{
    // Upper-case hex of the ROM bytes, so bytes 0x21 0xAB give "21AB". This is the form that list
    // rows end with and that ed_state_rom shows, given the family-first setting made in init().
    return QString::fromLatin1(chip->rom().toHex()).toUpper();
}

/// Every number in a text, in order ("-3.50 / 9.00 °C" → -3.5, 9).
QList<double> numbers(const QString& text)
{
    QList<double> values;
    // Matches an optional minus sign, digits and an optional fraction. Units, slashes and percent
    // signs fall between the matches, so "(100.0 %)" yields 100.
    QRegularExpressionMatchIterator it = QRegularExpression(QStringLiteral("-?\\d+(\\.\\d+)?")).globalMatch(text);
    while (it.hasNext())
        values.append(it.next().captured(0).toDouble());
    return values;
}

// Checks only the first expected.size() values and ignores any extra ones, while fewer values than
// expected fails. For example, values {-3.5, 9, 20} against {-3.5, 9} with tolerance 0.01 pass.
bool near(const QList<double>& values, const QList<double>& expected, double tolerance)
{
    if (values.size() < expected.size())
        return false;
    for (int i = 0; i < expected.size(); ++i)
        if (qAbs(values.at(i) - expected.at(i)) > tolerance)
            return false;
    return true;
}

/// A device panel on a line with the given loggers, each on a running mission.
struct Panel
{
    // Serials start at 0x100 and rise by one per chip, so three chips get distinct ROMs ending in
    // 0x100, 0x101 and 0x102. prepare runs on each chip before the form exists, so the poll the
    // form makes at construction already sees the prepared chip.
    explicit Panel(const QStringList& types, const std::function<void(sim::SimDevice*)>& prepare = {})
    {
        quint64 serial = 0x100;
        for (const QString& type : types) {
            chips.append(bus.add(makeChip(type, serial++)));
            if (prepare)
                prepare(chips.last());
        }
        // The form comes last because constructing it polls the line, which must already hold
        // every chip. show() is needed because press() and several checks test isVisible(), which
        // stays false for a widget that was never shown.
        form = std::make_unique<DeviceForm>();
        form->resize(1000, 700);
        form->show();
    }

    QListWidget* list() const { return form->findChild<QListWidget*>(QStringLiteral("list_deviceList")); }
    QString text(const QString& name) const { return form->findChild<QLineEdit*>(name)->text(); }
    QPushButton* button(const QString& name) const { return form->findChild<QPushButton*>(name); }
    QProgressBar* progress() const
    {
        return form->loadingForm()->findChild<QProgressBar*>(QStringLiteral("progressBar"));
    }
    TabletDevice* logger(const sim::SimDevice* chip)
    {
        // Looks the logger up in the form's adapter session by ROM. An index of -1 means the
        // session does not list that chip, and the result is nullptr.
        const int index = form->adapterSession().indexOfRom(Rom::fromBytes(chip->rom()));
        return index < 0 ? nullptr : form->adapterSession().loggers().at(index);
    }
    // A row is matched by suffix because its text ends with the ROM text. The result is -1 when
    // the chip is gone or its row is hidden by the family filter.
    int rowOf(const sim::SimDevice* chip) const
    {
        for (int row = 0; row < list()->count(); ++row)
            if (list()->item(row)->text().endsWith(romTextOf(chip)))
                return row;
        return -1;
    }
    void click(const sim::SimDevice* chip)
    {
        QListWidget* l = list();
        const int row = rowOf(chip);
        // On failure, the message shows the ROM looked for and the first row's text. QVERIFY2 in a
        // void helper returns from click() only, and the test records the failure.
        QVERIFY2(row >= 0, qPrintable(romTextOf(chip) + QStringLiteral(" / ") + (l->count() ? l->item(0)->text() : QString())));
        // Clicks the centre of the row's rectangle on the viewport, as a mouse would. Selecting a
        // logger that has not been read yet starts its read through the progress window within
        // this call.
        QTest::mouseClick(l->viewport(), Qt::LeftButton, {}, l->visualItemRect(l->item(row)).center());
    }
    void press(const QString& name)
    {
        QPushButton* b = button(name);
        // A missing or hidden button fails with its object name instead of being clicked.
        QVERIFY2(b && b->isVisible(), qPrintable(name));
        QTest::mouseClick(b, Qt::LeftButton);
    }
    /// Reads `chip` through the panel and shows the full state page.
    void read(const sim::SimDevice* chip)
    {
        click(chip);
        QCOMPARE(form->currentDevice(), logger(chip));
        // Clicking only selects the logger. Filling the ed_state_* fields that the tests read
        // needs the state page to be shown explicitly.
        form->sl_updateInfoDevice(DeviceForm::State);
    }
    /// Stops the mission through the panel and reads the logger again.
    void stopMission(const sim::SimDevice* chip)
    {
        // One "yes" is queued for the stop question. The scripted texts are cleared after the
        // check so later comparisons start empty, and the logger is clicked again so the page
        // shows the stopped mission.
        dialogs.questionAnswers = {true};
        form->sl_stopCurrentDevice();
        QCOMPARE(dialogs.messageTexts().last(), QStringLiteral("Миссия успешно остановлена"));
        dialogs.clear();
        read(chip);
    }
    /// Runs `action` once, the first time the read progress reaches `percent`.
    void duringRead(int percent, std::function<void()> action)
    {
        // The flag is shared between copies of the lambda, so the action runs only once even
        // though progress keeps rising past the threshold. Using the form as the context object
        // ends the connection with the form, or when the bar and form are disconnected as in
        // cancelAndSecondClickDuringRead.
        auto done = std::make_shared<bool>(false);
        QObject::connect(progress(), &QProgressBar::valueChanged, form.get(), [=](int value) {
            if (!*done && value >= percent) {
                *done = true;
                action();
            }
        });
    }

    // Members are destroyed in reverse order, so the form goes first while the simulated line and
    // the scripted dialogs still exist.
    SimTestLine bus;
    ScriptedDialogs dialogs;
    QList<sim::SimDevice*> chips;
    std::unique_ptr<DeviceForm> form;
};

}  // namespace

// Each private slot is one test, and a slot ending in _data supplies the rows for the slot of the
// same name. QtTest calls init() before every test function.
class TestDeviceForm : public QObject
{
    Q_OBJECT

private slots:
    void init();
    void readShowsWhatTheChipHolds_data();
    void readShowsWhatTheChipHolds();
    void highlightedLoggerIsTheSelectedOne_data();
    void highlightedLoggerIsTheSelectedOne();
    void cancelAndSecondClickDuringRead();
    void failedReadIsReported_data();
    void failedReadIsReported();
    void closingTheMainWindowEndsTheReadFirst();
    void stopMission_data();
    void stopMission();
    void clockStopAndStart_data();
    void clockStopAndStart();
    void comment_data();
    void comment();
    void voltageOnlyWhereTheLoggerHasIt_data();
    void voltageOnlyWhereTheLoggerHasIt();
    void removalDuringACommand_data();
    void removalDuringACommand();
    void saveFormats_data();
    void saveFormats();
    void commandsNeedAReadLogger();
    void autoProcessingIgnoresLoggersFoundOnEntry();
    void demoLineSaysItKeepsNothing();
    void lineInUseByAnotherProgram();
    void adapterCauseShownUnderItsState();
};

void TestDeviceForm::init()
{
    // Settings is one shared instance across all tests, and readShowsWhatTheChipHolds switches to
    // the second temperature unit. Resetting here and calling apply() gives each test Celsius with
    // one decimal and ROM texts that begin with the family code.
    Settings::instance().setLxFamily(0);  // ROM texts family code first
    Settings::instance().setTemperatureUnit(0);
    Settings::instance().setTemperaturePrecision(1);
    DisplaySettings::apply();
}

void TestDeviceForm::readShowsWhatTheChipHolds_data()
{
    QTest::addColumn<QString>("type");
    // Thresholds are in Celsius as the chip holds them. The checks convert them, and the
    // tolerance, to the displayed unit.
    QTest::addColumn<QList<double>>("thresholds");  // °C as the chip holds them
    QTest::addColumn<double>("tolerance");         // °C; the DS1923's sensors keep a small calibration error
    QTest::addColumn<bool>("humidity");
    QTest::newRow("DS1921G") << "DS1921G" << QList<double>{3, 9} << 0.01 << false;
    QTest::newRow("DS1923") << "DS1923" << QList<double>{0, 8} << 0.6 << true;
    QTest::newRow("DS1925L") << "DS1925L" << QList<double>{2, 8} << 0.01 << false;
}

void TestDeviceForm::readShowsWhatTheChipHolds()
{
    QFETCH(QString, type);
    QFETCH(QList<double>, thresholds);
    QFETCH(double, tolerance);
    QFETCH(bool, humidity);

    // All three loggers are put on the line for every row, so the list always has three entries
    // and the filter has four. Index 0 shows every logger, and the others each select one family,
    // as the filter checks below rely on.
    Panel panel({QStringLiteral("DS1921G"), QStringLiteral("DS1923"), QStringLiteral("DS1925L")});
    // The poll at construction has listed every logger and the adapter.
    QCOMPARE(panel.text(QStringLiteral("ed_adapterState")), QStringLiteral("Адаптер найден"));
    QCOMPARE(panel.list()->count(), 3);
    QCOMPARE(panel.form->findChild<QComboBox*>(QStringLiteral("cb_nameFilter"))->count(), 4);
    // The chip is found by its type's position in the same order in which the panel was built.
    sim::SimDevice* chip = panel.chips.at(QStringList({"DS1921G", "DS1923", "DS1925L"}).indexOf(type));

    // The spy is set before the click because the whole read runs inside the click call. By the
    // time click() returns, the bar has reported 100 and the progress window is hidden again.
    QSignalSpy progress(panel.progress(), &QProgressBar::valueChanged);
    panel.click(chip);
    QVERIFY(!progress.isEmpty());
    QCOMPARE(progress.last().first().toInt(), 100);
    QVERIFY(!panel.form->loadingForm()->isVisible());
    TabletDevice* logger = panel.logger(chip);
    QCOMPARE(panel.form->currentDevice(), logger);
    QCOMPARE(panel.list()->currentRow(), panel.rowOf(chip));
    QCOMPARE(panel.text(QStringLiteral("ed_state")), QStringLiteral("Регистратор запущен"));

    // The button only emits sg_showStateForm, and nothing here connects to it, so the state page
    // is shown by calling the slot directly.
    QSignalSpy showState(panel.form.get(), &DeviceForm::sg_showStateForm);
    panel.press(QStringLiteral("bt_showState"));
    QCOMPARE(showState.count(), 1);
    panel.form->sl_updateInfoDevice(DeviceForm::State);

    QVERIFY(panel.text(QStringLiteral("ed_state_caption")).contains(type));
    QCOMPARE(panel.text(QStringLiteral("ed_state_rom")), romTextOf(chip));
    QCOMPARE(panel.text(QStringLiteral("ed_state_link")), QStringLiteral("Успешно"));
    QCOMPARE(panel.text(QStringLiteral("ed_mission_state")), QStringLiteral("Идёт выполнение миссии"));
    const QPair<int, int> counters = chipCounters(chip);
    QVERIFY(counters.first > 100);
    QCOMPARE(panel.text(QStringLiteral("ed_measurement_missionSamples")).toInt(), counters.first);
    QCOMPARE(panel.text(QStringLiteral("ed_measurement_commonSamples")).toInt(), counters.second);
    // The log-samples field may carry text after its count; its first number must equal the
    // mission counter.
    QCOMPARE(numbers(panel.text(QStringLiteral("ed_measurement_logSamples"))).first(), double(counters.first));
    QCOMPARE(panel.text(QStringLiteral("ed_measurement_rollover")), QStringLiteral("Однократный"));

    // unit converts an expected Celsius value into the displayed unit. The tolerance is scaled by
    // 1.8 so it holds in Fahrenheit too. For example, DS1921G thresholds 3 and 9 become 37.4 and
    // 48.2 °F with a margin of 0.018.
    auto checkTemperature = [&](const std::function<double(double)>& unit, const QString& symbol) {
        QVERIFY2(near(numbers(panel.text(QStringLiteral("ed_temperature_alarm"))),
                      {unit(thresholds.at(0)), unit(thresholds.at(1))}, tolerance * 1.8),
                 qPrintable(panel.text(QStringLiteral("ed_temperature_alarm"))));
        QVERIFY(panel.text(QStringLiteral("ed_temperature_alarm")).endsWith(symbol));
        QVERIFY2(near(numbers(panel.text(QStringLiteral("ed_temperature_minMax"))), {unit(20), unit(20)}, tolerance * 1.8),
                 qPrintable(panel.text(QStringLiteral("ed_temperature_minMax"))));
        QVERIFY2(near(numbers(panel.text(QStringLiteral("ed_temperature_average"))), {unit(20)}, tolerance * 1.8),
                 qPrintable(panel.text(QStringLiteral("ed_temperature_average"))));
        // 20 °C is above every high threshold for the whole log.
        QCOMPARE(panel.text(QStringLiteral("ed_temperature_alarmFlag")), QStringLiteral("Нет / Да"));
        QVERIFY2(panel.text(QStringLiteral("ed_temperature_commonTime")).endsWith(QStringLiteral("(100.0 %)")),
                 qPrintable(panel.text(QStringLiteral("ed_temperature_commonTime"))));
    };
    checkTemperature([](double c) { return c; }, QStringLiteral("°C"));
    // The humidity group is visible only for the DS1923 row. Its alarm flags read "No / No"
    // because 50 %RH lies between the limits of about 30 and 80.
    QCOMPARE(panel.form->findChild<QWidget*>(QStringLiteral("group_humidity"))->isVisible(), humidity);
    if (humidity) {
        QVERIFY(near(numbers(panel.text(QStringLiteral("ed_humidity_average"))), {50}, 2));
        QVERIFY(near(numbers(panel.text(QStringLiteral("ed_humidity_alarm"))), {30, 80}, 2));
        QCOMPARE(panel.text(QStringLiteral("ed_humidity_alarmFlag")), QStringLiteral("Нет / Нет"));
    }

    Settings::instance().setTemperatureUnit(1);
    DisplaySettings::apply();
    // Redraws the page after the unit changes, so the same fields are checked again in °F.
    panel.form->sl_updateInfoDevice(0);
    checkTemperature([](double c) { return c * 1.8 + 32; }, QStringLiteral("°F"));

    // A family chosen in the filter hides the others; the current logger
    // stays current even when its row is hidden.
    auto* filter = panel.form->findChild<QComboBox*>(QStringLiteral("cb_nameFilter"));
    // Picks a family entry other than the logger's own. If the logger's family is at index 1,
    // index 2 is chosen, and otherwise index 1. Each family has one logger here, so one row
    // remains and none of them is the current logger's.
    const int other = filter->findText(logger->familyName()) == 1 ? 2 : 1;
    filter->setCurrentIndex(other);
    // setCurrentIndex does not emit activated(), which Qt sends only for user choices, so the
    // signal is emitted by hand to make the form filter.
    emit filter->activated(other);
    QCOMPARE(panel.list()->count(), 1);
    QCOMPARE(panel.list()->currentRow(), -1);
    QCOMPARE(panel.form->currentDevice(), logger);
    filter->setCurrentIndex(0);
    emit filter->activated(0);

    // Leaving the line unselects it, with one message.
    chip->setAttached(false);
    // Two polls after the chip detaches must still give exactly one message; the second poll must
    // not repeat it. The list keeps the other two loggers, and the state page falls back to "no
    // logger selected".
    panel.form->sl_poll();
    panel.form->sl_poll();
    QCOMPARE(panel.dialogs.messageTexts(), QStringList{Disconnected});
    QCOMPARE(panel.form->currentDevice(), nullptr);
    QCOMPARE(panel.list()->count(), 2);
    QCOMPARE(panel.text(QStringLiteral("ed_state_link")), QStringLiteral("Регистратор не выбран"));
    QVERIFY(!panel.form->findChild<QWidget*>(QStringLiteral("group_temperature"))->isVisible());
}

void TestDeviceForm::highlightedLoggerIsTheSelectedOne_data()
{
    QTest::addColumn<QString>("how");
    QTest::newRow("mouse") << "mouse";
    QTest::newRow("arrow key") << "key";
    QTest::newRow("accessible toggle") << "accessible";
    QTest::newRow("other logger removed") << "removed";
}

void TestDeviceForm::highlightedLoggerIsTheSelectedOne()
{
    QFETCH(QString, how);
    Panel panel({QStringLiteral("DS1921G"), QStringLiteral("DS1923"), QStringLiteral("DS1925L")});
    // Returns the chip whose row is row, or nullptr when no chip is shown there.
    auto chipOnRow = [&](int row) {
        for (sim::SimDevice* chip : panel.chips)
            if (panel.rowOf(chip) == row)
                return chip;
        return static_cast<sim::SimDevice*>(nullptr);
    };
    // Starts from row 1 so that the arrow key, row 2 and removing row 0 each move or shift the
    // selection.
    sim::SimDevice* first = chipOnRow(1);
    panel.click(first);
    QCOMPARE(panel.form->currentDevice(), panel.logger(first));

    sim::SimDevice* target = chipOnRow(2);
    QListWidget* list = panel.list();
    if (how == QLatin1String("mouse")) {
        panel.click(target);
    } else if (how == QLatin1String("key")) {
        QTest::keyClick(list, Qt::Key_Down);
    } else if (how == QLatin1String("accessible")) {
        QAccessibleInterface* view = QAccessible::queryAccessibleInterface(list);
        QVERIFY(view);
        // Cell index 2 is taken as the cell of row 2. Its toggle action selects it the way an
        // assistive tool would.
        QAccessibleInterface* cell = view->child(2);
        QVERIFY(cell && cell->actionInterface());
        cell->actionInterface()->doAction(QAccessibleActionInterface::toggleAction());
    } else {
        // The row above goes: the highlight must stay on the selected logger.
        target = first;
        // Detaching the chip on row 0 shifts the selected logger from row 1 to row 0. The target
        // becomes the first chip because the selection must follow it rather than stay on row 1.
        chipOnRow(0)->setAttached(false);
        panel.form->sl_poll();
        QCOMPARE(list->count(), 2);
    }
    TabletDevice* logger = panel.logger(target);
    QCOMPARE(list->selectedItems().size(), 1);
    QCOMPARE(list->row(list->selectedItems().first()), panel.rowOf(target));
    QCOMPARE(panel.form->currentDevice(), logger);
    // Every way of selecting, including a keyboard or accessibility one, leads to a full memory
    // read.
    QVERIFY(logger->isMemoryRead());

    // The summary, every question and the wizard name the logger they act on.
    const QString title = logger->modelName() + QLatin1Char(' ') + romTextOf(target);
    QVERIFY(!logger->modelName().isEmpty());
    QCOMPARE(panel.text(QStringLiteral("ed_logger")), title);
    panel.dialogs.clear();
    // Two "yes" answers cover the two questions that starting a mission asks. Their texts are
    // listed in commandsNeedAReadLogger.
    panel.dialogs.questionAnswers = {true, true};
    panel.press(QStringLiteral("bt_start"));
    QCOMPARE(panel.dialogs.questionTexts().size(), 2);
    for (const QString& question : panel.dialogs.questionTexts())
        QVERIFY2(question.contains(title), qPrintable(question));
    QCOMPARE(panel.form->sequenceForm()->device(), logger);
    QVERIFY2(panel.form->sequenceForm()->windowTitle().contains(title),
             qPrintable(panel.form->sequenceForm()->windowTitle()));
    // Releases the wizard's hold on the logger before the next commands.
    panel.form->sequenceForm()->setDevice(nullptr);

    panel.dialogs.clear();
    // Answering "no" leaves the mission running; only the question's title is checked.
    panel.dialogs.questionAnswers = {false};
    panel.press(QStringLiteral("bt_stop"));
    QCOMPARE(panel.dialogs.questionTexts().size(), 1);
    QVERIFY2(panel.dialogs.questionTexts().first().contains(title), qPrintable(panel.dialogs.questionTexts().first()));

    // Taking the highlight off its row (Ctrl+click) unselects.
    QTest::mouseClick(list->viewport(), Qt::LeftButton, Qt::ControlModifier,
                      list->visualItemRect(list->item(panel.rowOf(target))).center());
    QVERIFY(list->selectedItems().isEmpty());
    // QTRY_COMPARE keeps processing events until the condition holds or it times out, so an
    // unselection that reaches the form through the event loop is still seen.
    QTRY_COMPARE(panel.form->currentDevice(), nullptr);
    QCOMPARE(panel.text(QStringLiteral("ed_logger")), QString());
}

void TestDeviceForm::cancelAndSecondClickDuringRead()
{
    Panel panel({QStringLiteral("DS1925L"), QStringLiteral("DS1921G")});
    sim::SimDevice* first = panel.chips.at(0);
    sim::SimDevice* second = panel.chips.at(1);
    // At 20 % the read is still running and its window is open. A click on the other logger must
    // be ignored, and Cancel then ends the read with nothing selected, nothing stored and no
    // message.
    panel.duringRead(20, [&] {
        QVERIFY(panel.form->loadingForm()->isVisible());
        panel.click(second);  // ignored: a read runs
        QTest::mouseClick(panel.form->loadingForm()->findChild<QPushButton*>(QStringLiteral("bt_cancel")),
                          Qt::LeftButton);
    });
    panel.click(first);
    QCOMPARE(panel.form->currentDevice(), nullptr);
    QVERIFY(!panel.form->isBusy());
    QVERIFY(!panel.form->loadingForm()->isVisible());
    QVERIFY(!panel.logger(first)->isMemoryRead());
    QVERIFY(panel.logger(first)->memoryImage().isEmpty());
    QVERIFY(!panel.logger(second)->isMemoryRead());
    QVERIFY(panel.dialogs.messageTexts().isEmpty());
    QCOMPARE(panel.list()->currentRow(), -1);

    // Clicked again: a fresh read to the end.
    panel.form->disconnect(panel.progress());
    panel.progress()->disconnect(panel.form.get());
    panel.click(first);
    QCOMPARE(panel.form->currentDevice(), panel.logger(first));
    QVERIFY(panel.logger(first)->isMemoryRead());
    QCOMPARE(panel.form->loadingForm()->progress(), 100);

    // Read already: made current again without a new read.
    panel.form->sl_unselectDevice();
    QSignalSpy again(panel.progress(), &QProgressBar::valueChanged);
    panel.click(first);
    QVERIFY(again.isEmpty());
    QCOMPARE(panel.form->currentDevice(), panel.logger(first));
}

void TestDeviceForm::failedReadIsReported_data()
{
    QTest::addColumn<QString>("type");
    // -1 detaches the chip before the click. -2 injects read errors before the form exists, so its
    // first poll already cannot identify the model. Values of 0 or more detach the chip when the
    // read reaches that percent.
    QTest::addColumn<int>("percent");  // the chip leaves when the read reaches this; -1 before the click
    QTest::addColumn<QString>("message");
    const QString readError = QStringLiteral("Ошибка при чтении данных с регистратора!");
    QTest::newRow("DS1921G gone mid-read") << "DS1921G" << 30 << readError;
    QTest::newRow("DS1925L gone mid-read") << "DS1925L" << 30 << readError;
    QTest::newRow("DS1921G gone before") << "DS1921G" << -1 << readError;
    QTest::newRow("DS1923 gone before") << "DS1923" << -1 << readError;
    // A DS1923 whose model could not be read when it was found must be
    // identified at the click; a line too noisy for that looks like a
    // password the program does not know.
    QTest::newRow("DS1923 not identified")
        << "DS1923" << -2 << "Не удаётся прочитать регистратор. Возможно, он защищён паролем.";
}

void TestDeviceForm::failedReadIsReported()
{
    QFETCH(QString, type);
    QFETCH(int, percent);
    QFETCH(QString, message);
    Panel panel({type}, [percent](sim::SimDevice* chip) {
        if (percent == -2)
            static_cast<sim::SimDS1922*>(chip)->injectReadErrors(1000000);
    });
    sim::SimDevice* chip = panel.chips.first();
    QCOMPARE(panel.list()->count(), 1);
    if (percent == -1)
        chip->setAttached(false);
    else if (percent == -2)
        QVERIFY(panel.logger(chip)->modelName().isEmpty());
    if (percent >= 0)
        panel.duringRead(percent, [chip] { chip->setAttached(false); });
    panel.click(chip);
    // Every way of failing must give exactly one message, leave nothing selected or read, and
    // leave the form no longer busy.
    QCOMPARE(panel.dialogs.messageTexts(), QStringList{message});
    QCOMPARE(panel.dialogs.asked.first().messageKind, 3);
    QCOMPARE(panel.form->currentDevice(), nullptr);
    QVERIFY(!panel.logger(chip)->isMemoryRead());
    QVERIFY(!panel.form->isBusy());
}

void TestDeviceForm::closingTheMainWindowEndsTheReadFirst()
{
    // This test builds its own window instead of a Panel because the form must sit inside a
    // QMainWindow, which owns it once set as its central widget. The line and dialogs are declared
    // first, so they outlive the window.
    SimTestLine bus;
    ScriptedDialogs dialogs;
    sim::SimDevice* chip = bus.add(makeChip(QStringLiteral("DS1925L"), 7));
    QMainWindow window;
    auto* form = new DeviceForm();
    window.setCentralWidget(form);
    window.show();
    auto* list = form->findChild<QListWidget*>(QStringLiteral("list_deviceList"));
    auto* bar = form->loadingForm()->findChild<QProgressBar*>(QStringLiteral("progressBar"));
    bool refused = false;
    int valueAtClose = -1;
    // At the first progress value of 20 % or more, the window is asked to close. close() returning
    // false means the form refused while the read was running.
    connect(bar, &QProgressBar::valueChanged, &window, [&](int value) {
        if (valueAtClose < 0 && value >= 20) {
            valueAtClose = value;
            refused = !window.close();
        }
    });
    QTest::mouseClick(list->viewport(), Qt::LeftButton, {}, list->visualItemRect(list->item(0)).center());
    QVERIFY(refused);
    // The close attempt came before the read finished, and the read was then ended without keeping
    // any memory or showing any message.
    QVERIFY(valueAtClose < 100);
    TabletDevice* logger = form->adapterSession().loggers().first();
    QCOMPARE(form->currentDevice(), nullptr);
    QVERIFY(!logger->isMemoryRead());
    QVERIFY(logger->memoryImage().isEmpty());
    QVERIFY(dialogs.messageTexts().isEmpty());
    // The window goes once the read has ended.
    QTRY_VERIFY(!window.isVisible());
    // The chip only has to be on the line; the test reaches it through the form's list.
    Q_UNUSED(chip);
}

namespace {

// Shared rows for the tests that run once on each supported logger type.
void familyRows()
{
    QTest::addColumn<QString>("type");
    QTest::newRow("DS1921G") << "DS1921G";
    QTest::newRow("DS1923") << "DS1923";
    QTest::newRow("DS1925L") << "DS1925L";
}

}  // namespace

void TestDeviceForm::stopMission_data()
{
    familyRows();
}

void TestDeviceForm::stopMission()
{
    QFETCH(QString, type);
    Panel panel({type});
    sim::SimDevice* chip = panel.chips.first();
    panel.click(chip);
    // One "yes" answers the stop question. The question must name the logger by the same title
    // that loggerTitle() gives.
    panel.dialogs.questionAnswers = {true};
    panel.press(QStringLiteral("bt_stop"));
    QCOMPARE(panel.dialogs.questionTexts(),
             QStringList{QStringLiteral("Выполнение миссии регистратора %1 будет прервано. Продолжить?")
                             .arg(loggerTitle(*panel.logger(chip)))});
    QCOMPARE(panel.dialogs.messageTexts(), QStringList{QStringLiteral("Миссия успешно остановлена")});
    // Still selected, read back from the chip: the summary shows the stop.
    QCOMPARE(panel.form->currentDevice(), panel.logger(chip));
    QVERIFY(panel.logger(chip)->isMemoryRead());
    QVERIFY(!panel.logger(chip)->isMissionRunning());
    QCOMPARE(panel.text(QStringLiteral("ed_state")), QStringLiteral("Регистратор остановлен"));
    QCOMPARE(panel.list()->currentRow(), panel.rowOf(chip));

    panel.dialogs.clear();
    panel.form->sl_updateInfoDevice(DeviceForm::State);
    QCOMPARE(panel.text(QStringLiteral("ed_mission_state")), QStringLiteral("Миссия остановлена"));
    // Stopping an already stopped logger answers only with "the logger is already stopped"; no
    // answer was queued for it.
    panel.form->sl_stopCurrentDevice();
    QCOMPARE(panel.dialogs.messageTexts(), QStringList{QStringLiteral("Регистратор уже остановлен")});
}

void TestDeviceForm::clockStopAndStart_data()
{
    familyRows();
}

void TestDeviceForm::clockStopAndStart()
{
    QFETCH(QString, type);
    Panel panel({type});
    sim::SimDevice* chip = panel.chips.first();
    panel.read(chip);
    QCOMPARE(panel.text(QStringLiteral("ed_hibernate_state")), QStringLiteral("Часы запущены"));
    // The clock-start button stays disabled while the clock runs.
    QVERIFY(!panel.button(QStringLiteral("bt_hibernate_off"))->isEnabled());

    panel.dialogs.questionAnswers = {true};
    // Stopping the clock asks one question that warns the mission will be stopped too. Afterwards
    // the mission is not running and, on the DS1921, the oscillator is off.
    panel.press(QStringLiteral("bt_hibernate_on"));
    QCOMPARE(panel.dialogs.questionTexts(),
             QStringList{QStringLiteral("Для останова часов регистратора %1 его текущая миссия будет остановлена. Продолжить?")
                             .arg(loggerTitle(*panel.logger(chip)))});
    QCOMPARE(panel.dialogs.messageTexts(), QStringList{QStringLiteral("Часы успешно остановлены")});
    if (auto* ds1921 = dynamic_cast<sim::SimDS1921*>(chip))
        QVERIFY(!ds1921->isOscillatorRunning());

    // Still selected and read again: the page shows the stopped clock.
    panel.dialogs.clear();
    QCOMPARE(panel.form->currentDevice(), panel.logger(chip));
    QVERIFY(panel.logger(chip)->isMemoryRead());
    QVERIFY(panel.logger(chip)->isClockStopped());
    QVERIFY(!panel.logger(chip)->isMissionRunning());
    QCOMPARE(panel.text(QStringLiteral("ed_hibernate_state")), QStringLiteral("Часы остановлены"));
    // Restarting the clock asks nothing and reports success, and the re-read page shows the clock
    // running again.
    panel.press(QStringLiteral("bt_hibernate_off"));
    QVERIFY(panel.dialogs.questionTexts().isEmpty());
    QCOMPARE(panel.dialogs.messageTexts(), QStringList{QStringLiteral("Часы успешно запущены")});
    QCOMPARE(panel.form->currentDevice(), panel.logger(chip));
    QCOMPARE(panel.text(QStringLiteral("ed_hibernate_state")), QStringLiteral("Часы запущены"));
    QVERIFY(!panel.logger(chip)->isClockStopped());
    if (auto* ds1921 = dynamic_cast<sim::SimDS1921*>(chip))
        QVERIFY(ds1921->isOscillatorRunning());
}

void TestDeviceForm::comment_data()
{
    QTest::addColumn<QString>("type");
    QTest::addColumn<bool>("refusedInMission");
    QTest::newRow("DS1921G") << "DS1921G" << false;
    QTest::newRow("DS1923") << "DS1923" << false;
    // Its comment lives in flash, which the simulated chip does not erase during a mission.
    QTest::newRow("DS1925L") << "DS1925L" << true;
}

void TestDeviceForm::comment()
{
    QFETCH(QString, type);
    QFETCH(bool, refusedInMission);
    Panel panel({type});
    sim::SimDevice* chip = panel.chips.first();
    panel.read(chip);
    StateForm_SetComment* window = panel.form->stateForm()->commentWindow();
    auto* edit = window->findChild<QLineEdit*>(QStringLiteral("ed_comment"));

    panel.press(QStringLiteral("bt_state_setComment"));
    QVERIFY(window->isVisible());
    // While the comment window is open, the form counts a command as running, so polls wait.
    QVERIFY(panel.form->isCommandRunning());  // no poll while it is open
    const int limit = panel.logger(chip)->maxCommentLength();
    QCOMPARE(limit, 31);
    // 32 characters, one over the limit, are refused with the limit named, and the window stays
    // open for a correction.
    edit->setText(QString(limit + 1, QLatin1Char('x')));
    QTest::mouseClick(window->findChild<QPushButton*>(QStringLiteral("bt_ok")), Qt::LeftButton);
    QCOMPARE(panel.dialogs.messageTexts(), QStringList{QStringLiteral("Максимально допустимый размер комментария: 31")});
    QVERIFY(window->isVisible());

    // "Склад 4, полка " is 15 characters, so 31 - 15 = 16 sevens bring the text to exactly the
    // 31-character limit.
    const QString text = QStringLiteral("Склад 4, полка ") + QString(limit - 15, QLatin1Char('7'));
    QCOMPARE(text.size(), limit);
    if (refusedInMission) {
        // Said as what it is, not as a damaged memory; the logger stays
        // selected and its mission runs on until the operator stops it.
        panel.dialogs.clear();
        edit->setText(text);
        QTest::mouseClick(window->findChild<QPushButton*>(QStringLiteral("bt_ok")), Qt::LeftButton);
        QCOMPARE(panel.dialogs.messageTexts(),
                 QStringList{QStringLiteral("Комментарий регистратора %1 можно изменить только при остановленной "
                                            "миссии.\nМиссия продолжается, комментарий не изменён. Чтобы изменить "
                                            "его, сначала остановите миссию («Останов миссии»).")
                                 .arg(loggerTitle(*panel.logger(chip)))});
        // The DS1925L refuses the write while its mission runs. After the mission is stopped
        // through the panel, the window is opened again for the same text.
        QCOMPARE(panel.dialogs.asked.first().messageKind, 2);
        QCOMPARE(panel.form->currentDevice(), panel.logger(chip));
        QVERIFY(static_cast<sim::SimDS1925*>(chip)->peek(0x0215) & 0x02);  // mission in progress
        panel.dialogs.clear();
        panel.stopMission(chip);
        panel.press(QStringLiteral("bt_state_setComment"));
    }
    // The count before OK is kept so the check below can require that a successful save adds no
    // message.
    const int messages = panel.dialogs.messageTexts().size();
    edit->setText(text);
    QTest::mouseClick(window->findChild<QPushButton*>(QStringLiteral("bt_ok")), Qt::LeftButton);
    QVERIFY(!window->isVisible());
    QVERIFY(!panel.form->isCommandRunning());
    QVERIFY2(panel.dialogs.messageTexts().size() == messages,
             qPrintable(panel.dialogs.messageTexts().join(QLatin1Char('|'))));
    QCOMPARE(panel.text(QStringLiteral("ed_state_comment")), text);
    QVERIFY(!panel.form->stateForm()->noteWindow()->isVisible());

    // A new read takes it from the chip.
    panel.press(QStringLiteral("bt_state_update"));
    QVERIFY(panel.logger(chip)->isMemoryRead());
    QCOMPARE(panel.logger(chip)->comment(), text);
    QCOMPARE(panel.text(QStringLiteral("ed_state_comment")), text);

    // Cancel leaves it alone.
    panel.press(QStringLiteral("bt_state_setComment"));
    edit->setText(QStringLiteral("other"));
    QTest::mouseClick(window->findChild<QPushButton*>(QStringLiteral("bt_cancel")), Qt::LeftButton);
    QVERIFY(!panel.form->isCommandRunning());
    QCOMPARE(panel.logger(chip)->comment(), text);

    // The program may end with the window open.
    panel.press(QStringLiteral("bt_state_setComment"));
    QVERIFY(window->isVisible());
}

void TestDeviceForm::voltageOnlyWhereTheLoggerHasIt_data()
{
    familyRows();
}

void TestDeviceForm::voltageOnlyWhereTheLoggerHasIt()
{
    QFETCH(QString, type);
    Panel panel({type});
    sim::SimDevice* chip = panel.chips.first();
    panel.read(chip);
    auto* ds1925 = dynamic_cast<sim::SimDS1925*>(chip);
    // Only the DS1925L shows the voltage button. The others are checked by calling the slot
    // directly, which must answer that the function is unsupported.
    QCOMPARE(panel.button(QStringLiteral("bt_state_getVoltage"))->isVisible(), ds1925 != nullptr);
    if (!ds1925) {
        panel.form->stateForm()->on_bt_state_getVoltage_clicked();
        QCOMPARE(panel.dialogs.messageTexts(), QStringList{QStringLiteral("Регистратор не поддерживает данную функцию")});
        return;
    }
    // The reported value keeps four decimals: 2.875 is shown as "2.8750 В". The first request
    // comes during the mission and is refused with the chip's own reason.
    ds1925->setSupplyVoltage(2.875);
    // The chip measures only between missions; its refusal is shown as given.
    panel.press(QStringLiteral("bt_state_getVoltage"));
    QCOMPARE(panel.dialogs.messageTexts(),
             QStringList{QStringLiteral("Невозможно определить напряжение питания во время выполнения миссии")});
    QCOMPARE(panel.dialogs.asked.first().messageKind, 3);
    panel.dialogs.clear();
    panel.stopMission(chip);
    panel.press(QStringLiteral("bt_state_getVoltage"));
    QCOMPARE(panel.dialogs.messageTexts(), QStringList{QStringLiteral("Напряжение питания: 2.8750 В")});
    QCOMPARE(panel.dialogs.asked.first().messageKind, 1);
}

void TestDeviceForm::removalDuringACommand_data()
{
    QTest::addColumn<QString>("command");
    QTest::newRow("stop question") << "stop";
    QTest::newRow("clock-stop question") << "clock";
    QTest::newRow("comment window") << "comment";
}

void TestDeviceForm::removalDuringACommand()
{
    QFETCH(QString, command);
    Panel panel({QStringLiteral("DS1921G")});
    auto* chip = static_cast<sim::SimDS1921*>(panel.chips.first());
    panel.read(chip);
    // Snapshot of the first 0x2000 bytes before any command, used to check below that nothing was
    // written.
    const QByteArray before = [&] {
        QByteArray bytes;
        for (int a = 0; a < 0x2000; a += 1)
            bytes.append(char(chip->peek(a)));
        return bytes;
    }();
    // The operator pulls the logger while the question is open, and the poll
    // timer fires before the answer.
    auto pull = [&] {
        chip->setAttached(false);
        panel.form->sl_poll();
        QVERIFY(panel.form->currentDevice() != nullptr);  // the poll waited
    };
    // The hook runs while a scripted dialog is open, and only questions trigger the removal. The
    // comment path asks no question, so there the removal happens before OK is pressed.
    panel.dialogs.whileOpen = [&](const ScriptedDialogs::Asked& asked) {
        if (asked.kind == ScriptedDialogs::Kind::Question)
            pull();
    };
    panel.dialogs.questionAnswers = {true};
    if (command == QLatin1String("stop")) {
        panel.press(QStringLiteral("bt_mission_stop"));
    } else if (command == QLatin1String("clock")) {
        panel.press(QStringLiteral("bt_hibernate_on"));
    } else {
        panel.press(QStringLiteral("bt_state_setComment"));
        StateForm_SetComment* window = panel.form->stateForm()->commentWindow();
        window->findChild<QLineEdit*>(QStringLiteral("ed_comment"))->setText(QStringLiteral("new"));
        pull();
        QTest::mouseClick(window->findChild<QPushButton*>(QStringLiteral("bt_ok")), Qt::LeftButton);
    }
    // Once the command ends, the deferred removal takes effect: one message, nothing selected on
    // the panel or the state page, no command running and an empty list.
    QCOMPARE(panel.dialogs.messageTexts(), QStringList{Disconnected});
    QCOMPARE(panel.form->currentDevice(), nullptr);
    QCOMPARE(panel.form->stateForm()->device(), nullptr);
    QVERIFY(!panel.form->isCommandRunning());
    QCOMPARE(panel.list()->count(), 0);
    // Nothing was written: the chip is as it was, its mission and clock running.
    chip->setAttached(true);
    QVERIFY(chip->isMissionRunning());
    QVERIFY(chip->isOscillatorRunning());
    for (int a = 0x80; a < 0xA0; ++a)
        QCOMPARE(chip->peek(a), quint8(before.at(a)));
}

void TestDeviceForm::saveFormats_data()
{
    // typed is the name given in the file dialog, filter is the filter chosen there, and written
    // is the file that must appear.
    QTest::addColumn<QString>("typed");
    QTest::addColumn<QString>("filter");
    QTest::addColumn<QString>("written");
    QTest::addColumn<int>("format");
    const QString lxl = QStringLiteral("Бинарный (*.lxl)");
    const QString pdf = QStringLiteral("Pdf (*.pdf)");
    const QString csv = QStringLiteral("Таблица (*.csv)");
    QTest::newRow("lxl") << "a.lxl" << lxl << "a.lxl" << int(SaveFileChoice::Lxl);
    QTest::newRow("pdf") << "b.pdf" << pdf << "b.pdf" << int(SaveFileChoice::Pdf);
    QTest::newRow("csv") << "c.csv" << csv << "c.csv" << int(SaveFileChoice::Csv);
    // A known extension wins in any letter case over the chosen filter, so "x.PDF" with the table
    // filter is written as a PDF named "x.PDF". Without a known extension, the filter's extension
    // is appended: "table.txt" becomes "table.txt.csv", and with no filter at all "plain" becomes
    // "plain.csv".
    QTest::newRow("upper-case PDF, other filter") << "x.PDF" << csv << "x.PDF" << int(SaveFileChoice::Pdf);
    QTest::newRow("upper-case LXL") << "y.Lxl" << pdf << "y.Lxl" << int(SaveFileChoice::Lxl);
    QTest::newRow("no extension, PDF filter") << "report" << pdf << "report.pdf" << int(SaveFileChoice::Pdf);
    QTest::newRow("no extension, LXL filter") << "image" << lxl << "image.lxl" << int(SaveFileChoice::Lxl);
    QTest::newRow("other extension, CSV filter") << "table.txt" << csv << "table.txt.csv" << int(SaveFileChoice::Csv);
    QTest::newRow("no extension, no filter") << "plain" << "" << "plain.csv" << int(SaveFileChoice::Csv);
}

void TestDeviceForm::saveFormats()
{
    QFETCH(QString, typed);
    QFETCH(QString, filter);
    QFETCH(QString, written);
    QFETCH(int, format);
    QTemporaryDir dir;
    Panel panel({QStringLiteral("DS1921G")});
    sim::SimDevice* chip = panel.chips.first();
    panel.click(chip);
    // The scripted dialog returns this name and filter, and the settings point at the temporary
    // folder.
    panel.dialogs.fileNames = QStringList{dir.filePath(typed)};
    panel.dialogs.selectedFilters = QStringList{filter};
    Settings::instance().setSaveFilePath(dir.path());
    panel.form->sl_saveCurrentDevice();
    QCOMPARE(panel.dialogs.messageTexts(), QStringList{QStringLiteral("Сохранение завершено")});
    const ScriptedDialogs::Asked& asked = panel.dialogs.asked.first();
    QCOMPARE(asked.text, QStringLiteral("Сохранить файл"));
    // The automatic name in the last folder used, not an empty name in the working folder.
    QCOMPARE(asked.folder, QDir(dir.path()).filePath(AutoFileName::baseName(*panel.logger(chip)) + QStringLiteral(".lxl")));
    QCOMPARE(asked.filter, QStringLiteral("Бинарный (*.lxl);;Pdf (*.pdf);;Таблица (*.csv)"));
    QCOMPARE(Settings::instance().saveFilePath(), QFileInfo(dir.path()).absoluteFilePath());
    QCOMPARE(QDir(dir.path()).entryList(QDir::Files), QStringList{written});

    const QString path = dir.filePath(written);
    QFile file(path);
    QVERIFY(file.open(QIODevice::ReadOnly));
    const QByteArray bytes = file.readAll();
    switch (format) {
    case SaveFileChoice::Lxl: {
        // The binary file is loaded back and must carry the chip's ROM and its mission sample
        // count.
        std::unique_ptr<TabletDevice_Data> image(TabletDevice_Data::loadFile(path));
        QVERIFY(image);
        QCOMPARE(image->romText(), romTextOf(chip));
        QCOMPARE(image->missionSampleCount(), chipCounters(chip).first);
        break;
    }
    case SaveFileChoice::Pdf:
        QVERIFY(bytes.startsWith("%PDF-1.4"));
        QVERIFY(bytes.trimmed().endsWith("%%EOF"));
        break;
    default: {
        // Sample rows are the lines that begin with a "dd.mm.yyyy hh:mm:ss;" timestamp. There must
        // be one per mission sample, with header lines on top of them.
        const QStringList lines = QString::fromUtf8(bytes).split(QLatin1Char('\n'), Qt::SkipEmptyParts);
        QVERIFY(lines.size() > chipCounters(chip).first);
        QVERIFY(QString::fromUtf8(bytes).contains(romTextOf(chip)));
        int sampleRows = 0;
        for (const QString& line : lines)
            if (QRegularExpression(QStringLiteral("^\\d\\d\\.\\d\\d\\.\\d{4} \\d\\d:\\d\\d:\\d\\d;")).match(line).hasMatch())
                ++sampleRows;
        QCOMPARE(sampleRows, chipCounters(chip).first);
        break;
    }
    }
}

void TestDeviceForm::commandsNeedAReadLogger()
{
    Panel panel({QStringLiteral("DS1921G")});
    // With no logger read, each of these four commands must answer only "no logger selected".
    const QList<QPair<std::function<void()>, QString>> cases{
        {[&] { panel.form->sl_startSequenceNewMission(); }, QStringLiteral("Регистратор не выбран")},
        {[&] { panel.form->sl_stopCurrentDevice(); }, QStringLiteral("Регистратор не выбран")},
        {[&] { panel.form->sl_saveCurrentDevice(); }, QStringLiteral("Регистратор не выбран")},
        {[&] { panel.form->sl_showRealTime(); }, QStringLiteral("Регистратор не выбран")},
    };
    for (const auto& c : cases) {
        panel.dialogs.clear();
        c.first();
        QCOMPARE(panel.dialogs.messageTexts(), QStringList{c.second});
    }
    // Read, then start: both questions, and the wizard gets the logger.
    panel.click(panel.chips.first());
    panel.dialogs.clear();
    panel.dialogs.questionAnswers = {true, true};
    panel.press(QStringLiteral("bt_start"));
    QCOMPARE(panel.dialogs.questionTexts(),
             (QStringList{QStringLiteral("Запуск новой миссии на регистраторе %1 прервёт выполнение текущей.\nПродолжить?")
                              .arg(loggerTitle(*panel.form->currentDevice())),
                          QStringLiteral("Запуск новой миссии удалит текущие замеры регистратора %1.\nПродолжить?")
                              .arg(loggerTitle(*panel.form->currentDevice()))}));
    QCOMPARE(panel.form->sequenceForm()->device(), panel.form->currentDevice());
    // Releases the wizard's hold on the logger.
    panel.form->sequenceForm()->setDevice(nullptr);
}

void TestDeviceForm::adapterCauseShownUnderItsState()
{
    // No test line: the port of a serial adapter that is not there.
    LinePortRegistry::setTestPort(nullptr);
    LinePortRegistry::setPortName(QStringLiteral("serial:/nonexistent/ttyZ9"));
    ScriptedDialogs dialogs;
    DeviceForm form;
    form.show();
    auto* cause = form.findChild<QLabel*>(QStringLiteral("lb_adapterDetail"));
    QVERIFY(cause);
    const QString detail = form.adapterSession().stateDetail();
    QVERIFY(!detail.isEmpty());
    QCOMPARE(cause->text(), detail);
    QVERIFY(cause->isVisible());
    // Clears the port name, as the other tests that set one do.
    LinePortRegistry::setPortName(QString());
}

void TestDeviceForm::demoLineSaysItKeepsNothing()
{
    // The demo line shows a note that changes are lost on exit, while a line file keeps its state
    // and shows no note.
    LinePortRegistry::setPortName(QStringLiteral("sim:demo"));
    {
        Panel panel({QStringLiteral("DS1921G")});
        auto* note = panel.form->findChild<QLabel*>(QStringLiteral("lb_adapterDetail"));
        QCOMPARE(panel.text(QStringLiteral("ed_adapterState")), QStringLiteral("Адаптер найден"));
        QCOMPARE(note->text(), QStringLiteral("Демонстрационная линия: изменения не сохраняются после выхода"));
        QVERIFY(note->isVisible());
    }
    // A line file keeps its state: no such note.
    LinePortRegistry::setPortName(QStringLiteral("sim:/tmp/line.json"));
    {
        Panel panel({QStringLiteral("DS1921G")});
        QVERIFY(!panel.form->findChild<QLabel*>(QStringLiteral("lb_adapterDetail"))->isVisible());
    }
    LinePortRegistry::setPortName(QString());
}

void TestDeviceForm::autoProcessingIgnoresLoggersFoundOnEntry()
{
    Panel panel({QStringLiteral("DS1921G")});
    // On the file page nothing is polled; a logger arrives meanwhile.
    panel.form->sl_updateInfoDevice(DeviceForm::Hidden);
    panel.bus.add(makeChip(QStringLiteral("DS1925L"), 0x900));
    panel.form->sl_poll();
    QCOMPARE(panel.form->adapterSession().loggers().size(), 1);
    panel.form->sl_updateInfoDevice(DeviceForm::AutoProg);
    QCOMPARE(panel.form->adapterSession().loggers().size(), 2);
    QCOMPARE(panel.form->adapterSession().nextNewLogger(), nullptr);
}

// Expands to main(), which runs every private slot of TestDeviceForm as a test.
QTEST_MAIN(TestDeviceForm)
void TestDeviceForm::lineInUseByAnotherProgram()
{
    // The line file holds an adapter and one DS1921G. The inner scope closes the QFile so its
    // contents are written before the other session opens it.
    QTemporaryDir dir;
    const QString path = dir.filePath(QStringLiteral("line.json"));
    {
        QFile file(path);
        QVERIFY(file.open(QIODevice::WriteOnly));
        file.write(R"({ "devices": [ { "type": "AdapterId" }, { "type": "DS1921G" } ] })");
    }
    // A second session in this same process holds the line, so the tooltip must name this
    // process's own id.
    sim::SimFileLine other(path);  // another program's session on the same line file
    QVERIFY(other.open());
    LinePortRegistry::setPortName(QStringLiteral("sim:") + path);
    {
        ScriptedDialogs dialogs;
        DeviceForm form;  // polls once at construction
        auto* state = form.findChild<QLineEdit*>(QStringLiteral("ed_adapterState"));
        QCOMPARE(state->text(), QStringLiteral("Линия занята другой программой"));
        QVERIFY2(state->toolTip().contains(QStringLiteral("(процесс %1)").arg(QCoreApplication::applicationPid())),
                 qPrintable(state->toolTip()));
        // The panel tries again at its next poll, once the other program has let go.
        other.close();
        // After the other session closes, the next poll finds the adapter and lists the one
        // logger.
        form.sl_poll();
        QCOMPARE(state->text(), QStringLiteral("Адаптер найден"));
        QCOMPARE(form.findChild<QListWidget*>()->count(), 1);
    }
    LinePortRegistry::setPortName(QString());
}

#include "test_deviceform.moc"
