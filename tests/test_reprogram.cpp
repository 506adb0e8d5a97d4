// Zelkor — 1-Wire data logger tool. SPDX-License-Identifier: GPL-3.0-or-later
// A logger comes back in whatever state its last mission left it: every
// family, in every such state, takes a new mission through the wizard and
// through a preset, and the chip itself then holds the mission asked for.
#include "core/clock.h"
#include "forms/sequenceform.h"
#include "loggers/presetprogrammer.h"
#include "loggers/tabletdevice.h"
#include "sim/simds1921.h"
#include "sim/simds1922.h"
#include "sim/simds1925.h"
#include "tests/support/scripteddialogs.h"
#include "tests/support/simtestline.h"

#include <QComboBox>
#include <QJsonObject>
#include <QLineEdit>
#include <QPushButton>
#include <QScrollBar>
#include <QSpinBox>
#include <QTextCodec>
#include <QtTest>

namespace {

enum class Model { DS1921G, DS1921H, DS1921Z, DS1922L, DS1922T, DS1922E, DS1922F, DS1923, DS1925L };
enum class Arrives { Stopped, Running, FullLog, WaitingDelay, WaitingAlarm };
enum class Path { Wizard, Preset };

sim::SimDevice* makeChip(Model model)
{
    using sim::SimDS1921;
    using sim::SimDS1922;
    const quint32 serial = 0x2300 + quint32(model);
    switch (model) {
    case Model::DS1921G: return new SimDS1921(SimDS1921::makeRom(SimDS1921::Variant::G, serial));
    case Model::DS1921H: return new SimDS1921(SimDS1921::makeRom(SimDS1921::Variant::H, serial));
    case Model::DS1921Z: return new SimDS1921(SimDS1921::makeRom(SimDS1921::Variant::Z, serial));
    case Model::DS1922L: return new SimDS1922(sim::SimDevice::makeRom(0x41, serial), SimDS1922::Model::DS1922L);
    case Model::DS1922T: return new SimDS1922(sim::SimDevice::makeRom(0x41, serial), SimDS1922::Model::DS1922T);
    case Model::DS1922E: return new SimDS1922(sim::SimDevice::makeRom(0x41, serial), SimDS1922::Model::DS1922E);
    case Model::DS1922F: return new SimDS1922(sim::SimDevice::makeRom(0x41, serial), SimDS1922::Model::DS1922F);
    case Model::DS1923: return new SimDS1922(sim::SimDevice::makeRom(0x41, serial), SimDS1922::Model::DS1923);
    case Model::DS1925L: return new sim::SimDS1925(sim::SimDevice::makeRom(0x53, serial));
    }
    return nullptr;
}

/// The chip's memory as a probe on the part would see it now.
QByteArray chipMemory(sim::SimDevice* chip)
{
    if (auto* ds1921 = dynamic_cast<sim::SimDS1921*>(chip)) {
        QByteArray bytes;
        for (int address = 0; address < 0x0220; ++address)
            bytes.append(char(ds1921->peek(address)));
        return bytes;
    }
    if (auto* ds1922 = dynamic_cast<sim::SimDS1922*>(chip))
        return ds1922->memory();
    return static_cast<sim::SimDS1925*>(chip)->memory();
}

int le(const QByteArray& bytes, int address, int count)
{
    int value = 0;
    for (int i = count - 1; i >= 0; --i)
        value = value << 8 | uint8_t(bytes.at(address + i));
    return value;
}

/// The previous mission: a 3-minute interval (a DS1921 logs in whole
/// minutes, a DS1925L no faster), thresholds at the ends of the range so
/// that nothing alarms, and a comment of its own.
bool startOldMission(TabletDevice* logger, int interval, int delay, bool rollover)
{
    if (!SimTestLine::readAll(logger) || !logger->prepareWriteAccess())
        return false;
    logger->setNewLoggingMode(1);
    const TabletDevice::Range& range = logger->newTemperatureRange();
    logger->setNewTemperatureThresholds({range.minRaw, range.maxRaw});
    logger->setNewSecondsSampling(interval % 60 != 0);
    logger->setNewSampleInterval(interval);
    logger->setNewStartDelay(delay);
    logger->setNewRollover(rollover);
    logger->setNewPasswords(QString(), QString());
    logger->setClockToSet(Clock::instance().now());
    return logger->setComment(QStringLiteral("Прошлый рейс")).isEmpty() && logger->startMission();
}

/// Puts a family 41h or 53h logger on a running mission into "waiting for
/// a temperature alarm", as a mission programmed elsewhere with start upon
/// alarm arrives: nothing logged yet, no stamp.
void waitForAlarm(sim::SimDevice* chip)
{
    if (auto* ds1925 = dynamic_cast<sim::SimDS1925*>(chip)) {
        ds1925->poke(0x0213, QByteArray(1, char(ds1925->peek(0x0213) | 0x20)));
        ds1925->poke(0x0215, QByteArray(1, char(ds1925->peek(0x0215) | 0x10)));
        ds1925->poke(0x0219, QByteArray(4, char(0xFF)));
        ds1925->poke(0x0220, QByteArray(3, '\0'));
        return;
    }
    QJsonObject state = chip->saveState();
    QByteArray memory = QByteArray::fromBase64(state.value(QStringLiteral("memory")).toString().toLatin1());
    memory[0x0213] = char(uint8_t(memory.at(0x0213)) | 0x20);
    memory[0x0215] = char(uint8_t(memory.at(0x0215)) | 0x10);
    memory.replace(0x0219, 6, QByteArray(6, '\0'));
    memory.replace(0x0220, 3, QByteArray(3, '\0'));
    state[QStringLiteral("memory")] = QString::fromLatin1(memory.toBase64());
    state[QStringLiteral("firstLogged")] = false;
    state[QStringLiteral("stampSet")] = false;
    chip->loadState(state);
}

/// The logger in the state it arrives in.
bool arrive(SimTestLine& bus, sim::SimDevice* chip, TabletDevice* logger, Arrives arrives)
{
    const int interval = 180;
    switch (arrives) {
    case Arrives::Stopped:
        if (!startOldMission(logger, interval, 0, false))
            return false;
        bus.advanceMs(10 * interval * 1000);
        return SimTestLine::readAll(logger) && logger->prepareWriteAccess() && logger->stopMission();
    case Arrives::Running:
        if (!startOldMission(logger, interval, 0, false))
            return false;
        bus.advanceMs(10 * interval * 1000);
        return true;
    case Arrives::FullLog: {
        // As fast as each family logs, and over the end of the log: with
        // rollover where the logger has it, else a log that stopped filling.
        const bool rollover = logger->setNewRollover(true);
        const int fast = chip->rom().at(0) == char(0x21) ? 60 : (chip->rom().at(0) == char(0x53) ? 180 : 1);
        if (!startOldMission(logger, fast, 0, rollover) || !SimTestLine::readAll(logger))
            return false;
        bus.advanceMs((qint64(logger->logCapacity()) + 5) * fast * 1000);
        return true;
    }
    case Arrives::WaitingDelay:
        if (!startOldMission(logger, interval, 3 * 3600, false))
            return false;
        bus.advanceMs(10 * 60 * 1000);
        return true;
    case Arrives::WaitingAlarm:
        if (!startOldMission(logger, interval, 0, false))
            return false;
        waitForAlarm(chip);
        bus.advanceMs(10 * interval * 1000);
        return true;
    }
    return false;
}

/// The new mission asked for: thresholds 10 codes inside each end of the
/// range, ten minutes, at once, no rollover, a new comment.
struct Request
{
    TabletDevice::Thresholds codes;
    double low = 0;
    double high = 0;
    int interval = 600;
    QString comment = QStringLiteral("Рейс 23, камера №2");
};

Request requestFor(const TabletDevice& logger)
{
    Request request;
    const TabletDevice::Range& range = logger.temperatureRange();
    request.codes = {range.minRaw + 10, range.maxRaw - 10};
    request.low = range.thresholdValue(request.codes.first);
    request.high = range.thresholdValue(request.codes.second);
    return request;
}

QString programWithWizard(TabletDevice* logger, const Request& request)
{
    ScriptedDialogs dialogs;
    dialogs.questionAnswers = QList<bool>() << true << true << true << true;
    SequenceForm form;
    if (!SimTestLine::readAll(logger) || !logger->prepareWriteAccess())
        return QStringLiteral("read failed");
    form.setDevice(logger);
    auto w = [&form](const char* name) { return form.findChild<QWidget*>(QLatin1String(name)); };
    for (int guard = 0; guard < 20 && form.currentPage() != SequenceForm::PageFinish; ++guard) {
        const int page = form.currentPage();
        switch (page) {
        case SequenceForm::PageMode: {
            auto* mode = static_cast<QComboBox*>(w("cb_mMode"));
            if (!mode->isHidden()) {
                mode->setCurrentIndex(1);  // temperature only
                emit mode->activated(1);
            }
            auto* precision = static_cast<QComboBox*>(w("cb_tMode"));
            if (!precision->isHidden()) {
                precision->setCurrentIndex(0);
                emit precision->activated(0);
            }
            break;
        }
        case SequenceForm::PageTemperature:
            static_cast<QScrollBar*>(w("sb_tAlarm_low"))->setValue(request.codes.first);
            static_cast<QScrollBar*>(w("sb_tAlarm_high"))->setValue(request.codes.second);
            break;
        case SequenceForm::PageInterval:
            static_cast<QSpinBox*>(w("sb_interval_val_dd"))->setValue(0);
            static_cast<QSpinBox*>(w("sb_interval_val_hh"))->setValue(0);
            static_cast<QSpinBox*>(w("sb_interval_val_mm"))->setValue(request.interval / 60);
            static_cast<QSpinBox*>(w("sb_interval_val_ss"))->setValue(request.interval % 60);
            break;
        case SequenceForm::PageRollover:
            static_cast<QComboBox*>(w("cb_roll_type"))->setCurrentIndex(0);
            break;
        case SequenceForm::PageComment:
            static_cast<QLineEdit*>(w("ed_comment_text"))->setText(request.comment);
            break;
        default:
            break;
        }
        static_cast<QPushButton*>(w("bt_com_next"))->click();
        if (form.currentPage() == page)
            return QStringLiteral("page %1 refused: %2").arg(page).arg(dialogs.messageTexts().join('|'));
    }
    static_cast<QPushButton*>(w("bt_com_start"))->click();
    const QStringList messages = dialogs.messageTexts();
    return messages == QStringList{QStringLiteral("Миссия успешно запущена!\nЖелаем приятной работы!")}
        ? QString()
        : messages.join('|');
}

QString programWithPreset(TabletDevice* logger, const Request& request)
{
    // As zelkor-cli and automatic processing handle a logger: its state, no full read.
    logger->clearData();
    if (!logger->identify() || !logger->readState() || !logger->prepareWriteAccess())
        return QStringLiteral("state not read");
    TabletProgSettings preset;
    preset.progMode = 1;
    preset.tMode = 1;
    preset.tLow = request.low;
    preset.tHigh = request.high;
    preset.hMode = 0;
    preset.mInterval = request.interval;
    preset.mRollover = false;
    preset.cMode = 1;
    preset.cValue = request.comment;
    preset.mPcTz = QDateTime::currentDateTime().offsetFromUtc() / 3600;
    const PresetProgrammer::Result result =
        PresetProgrammer(preset, QDateTime::currentDateTime().offsetFromUtc())
            .startNewMission(*logger, QString(), PresetProgrammer::blockingWaiter());
    return result.good ? QString() : result.status;
}

/// What the chip holds against what was asked: the mission bit, the
/// thresholds, the interval, no delay, no rollover and no start upon alarm,
/// a running clock, the comment; and that it then logs.
void checkChip(SimTestLine& bus, sim::SimDevice* chip, TabletDevice* logger, const Request& request)
{
    const uint8_t family = uint8_t(chip->rom().at(0));
    QByteArray m = chipMemory(chip);
    QByteArray comment = QTextCodec::codecForName("Windows-1251")->fromUnicode(request.comment);
    comment.append('\0');
    QCOMPARE(m.mid(0x0080, comment.size()), comment);
    int samplesAt = 0;
    if (family == 0x21) {
        QVERIFY2(uint8_t(m.at(0x0214)) & 0x20, "MIP");
        QCOMPARE(TabletDevice::Thresholds(uint8_t(m.at(0x020B)), uint8_t(m.at(0x020C))), request.codes);
        QCOMPARE(uint8_t(m.at(0x020D)) * 60, request.interval);
        QCOMPARE(uint8_t(m.at(0x020E)) & 0x98, 0);  // oscillator on, missions enabled, no rollover
        QCOMPARE(le(m, 0x0212, 2), 0);
        samplesAt = 0x021A;
    } else {
        QVERIFY2(uint8_t(m.at(0x0215)) & 0x02, "MIP");
        QCOMPARE(uint8_t(m.at(0x0215)) & 0x08, 0);  // memory no longer "cleared"
        QCOMPARE(TabletDevice::Thresholds(uint8_t(m.at(0x0208)), uint8_t(m.at(0x0209))), request.codes);
        const int rate = le(m, 0x0206, 2) & 0x3FFF;
        QCOMPARE(rate * ((uint8_t(m.at(0x0212)) & 0x02) ? 1 : 60), request.interval);
        QCOMPARE(uint8_t(m.at(0x0212)) & 0x01, 0x01);  // oscillator on
        QCOMPARE(uint8_t(m.at(0x0213)) & 0x37, 0x01);  // temperature only, 8 bit, no rollover or SUTA
        QCOMPARE(uint8_t(m.at(0x0210)) & 0x03, 0x03);  // both temperature alarms
        // "At once" is one minute on a DS1922/DS1923, whose delay starts at a minute.
        QCOMPARE(le(m, 0x0216, 3), family == 0x41 ? 1 : 0);
        samplesAt = 0x0220;
    }
    QVERIFY(SimTestLine::readAll(logger));
    QVERIFY(qAbs(logger->loggerClock().secsTo(bus.clock().now())) <= 3);
    QVERIFY(logger->isMissionRunning());

    bus.advanceMs((2 * qint64(request.interval) + 60) * 1000);
    m = chipMemory(chip);
    QVERIFY2(le(m, samplesAt, 3) >= 2, qPrintable(QString::number(le(m, samplesAt, 3))));
}

}  // namespace

Q_DECLARE_METATYPE(Model)
Q_DECLARE_METATYPE(Arrives)
Q_DECLARE_METATYPE(Path)

class TestReprogram : public QObject
{
    Q_OBJECT

private slots:
    void newMissionWhateverTheLoggerArrivesIn_data()
    {
        QTest::addColumn<Model>("model");
        QTest::addColumn<Arrives>("arrives");
        QTest::addColumn<Path>("path");
        const QList<QPair<Model, const char*>> models = {
            {Model::DS1921G, "DS1921G"}, {Model::DS1921H, "DS1921H"}, {Model::DS1921Z, "DS1921Z"},
            {Model::DS1922L, "DS1922L"}, {Model::DS1922T, "DS1922T"}, {Model::DS1922E, "DS1922E"},
            {Model::DS1922F, "DS1922F"}, {Model::DS1923, "DS1923"},   {Model::DS1925L, "DS1925L"}};
        const QList<QPair<Arrives, const char*>> states = {
            {Arrives::Stopped, "stopped"},
            {Arrives::Running, "running"},
            {Arrives::FullLog, "full log"},
            {Arrives::WaitingDelay, "waiting for its start"},
            {Arrives::WaitingAlarm, "waiting for an alarm"}};
        for (const auto& model : models) {
            for (const auto& state : states) {
                // A DS1921 has no start upon alarm.
                if (state.first == Arrives::WaitingAlarm && model.second[5] == '1')
                    continue;
                for (Path path : {Path::Wizard, Path::Preset}) {
                    QTest::addRow("%s %s, %s", model.second, state.second,
                                  path == Path::Wizard ? "wizard" : "preset")
                        << model.first << state.first << path;
                }
            }
        }
    }

    void newMissionWhateverTheLoggerArrivesIn()
    {
        QFETCH(Model, model);
        QFETCH(Arrives, arrives);
        QFETCH(Path, path);
        SimTestLine bus;
        sim::SimDevice* chip = bus.add(makeChip(model));
        TabletDevice* logger = bus.logger(chip);
        QVERIFY(logger);
        QVERIFY(arrive(bus, chip, logger, arrives));
        QVERIFY(SimTestLine::readAll(logger));
        QCOMPARE(logger->isMissionRunning(), arrives != Arrives::Stopped);

        const Request request = requestFor(*logger);
        const QString error =
            path == Path::Wizard ? programWithWizard(logger, request) : programWithPreset(logger, request);
        QVERIFY2(error.isEmpty(), qPrintable(error));
        checkChip(bus, chip, logger, request);
    }
};

QTEST_MAIN(TestReprogram)
#include "test_reprogram.moc"
