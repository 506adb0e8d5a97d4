// Zelkor — 1-Wire data logger tool. SPDX-License-Identifier: GPL-3.0-or-later
//
// libFuzzer target: a driver's decoder fed any memory image under the ROM
// code of a real logger type. Byte 0 picks the type (the DS1921 variant and
// the DS1922 model live in the ROM code and the memory), the rest is the
// memory image. The driver comes from the factory, as for a stored file; then
// everything the state page, the CSV export and the PDF report read of it.
#include "data/tabletdevice_data.h"
#include "loggers/tabletdevice.h"
#include "onewire/tabletdevicefactory.h"
#include "report/csvexport.h"
#include "report/pdfreport.h"
#include "sim/simdevice.h"
#include "sim/simdeviceregistry.h"

#include <QCoreApplication>
#include <QDateTime>
#include <QLoggingCategory>
#include <QTemporaryDir>

#include <cstddef>
#include <cstdint>
#include <cstdio>
#include <cstring>
#include <memory>

namespace
{

QList<QByteArray> loggerRoms()
{
    // Sorted, so that byte 0 of a stored input keeps naming the same type.
    QStringList names = sim::SimDeviceRegistry::loggerNames();
    names.sort();
    QList<QByteArray> roms;
    for (const QString& name : names) {
        const std::unique_ptr<sim::SimDevice> device(sim::SimDeviceRegistry::createNew(name, 0x1234));
        if (device)
            roms.append(device->rom());
    }
    return roms;
}

// What the state page shows of a logger, read the way the page reads it (but
// the clock switch, which a stored image does not have), as
// labelled values: a difference between two loggers names the field. Doubles
// go by their bits, so NaN and infinities compare too.
class StateDigest
{
public:
    explicit StateDigest(const TabletDevice& logger)
    {
        const char* const textLabels[] = { "family", "model", "state", "comment", "rom", "histogram title" };
        const QString texts[] = { logger.familyName(), logger.modelName(), logger.missionStateText(),
            logger.comment(), logger.romText(), logger.histogramTitle() };
        for (int i = 0; i < 6; ++i)
            add(textLabels[i], double(qHash(texts[i])));
        const char* const timeLabels[] = { "clock", "start", "end", "first sample", "last sample", "series start" };
        const QDateTime times[] = { logger.loggerClock(), logger.missionStartTime(), logger.missionEndTime(),
            logger.firstSampleTime(), logger.lastSampleTime(), logger.seriesStartTime() };
        for (int i = 0; i < 6; ++i)
            add(timeLabels[i], double(times[i].isValid() ? times[i].toMSecsSinceEpoch() : -1));
        add("running", logger.isMissionRunning());
        add("overflowed", logger.isLogOverflowed());
        add("rollover", logger.isRollover());
        add("protected", logger.isPasswordProtected());
        add("temperature logged", logger.isTemperatureLogged());
        add("humidity logged", logger.isHumidityLogged());
        add("capacity", logger.logCapacity());
        add("mission samples", logger.missionSampleCount());
        add("total samples", logger.totalSampleCount());
        add("interval", logger.sampleInterval());
        add("delay", logger.startDelay());
        add("series interval", logger.seriesInterval());
        if (logger.isTemperatureLogged()) {
            const TabletDevice::Thresholds t = logger.temperatureThresholds();
            add("temperature low", logger.temperatureRange().thresholdValue(t.first));
            add("temperature high", logger.temperatureRange().thresholdValue(t.second));
            add("temperature alarms", logger.temperatureHighAlarm() + 2 * logger.temperatureLowAlarm());
        }
        if (logger.isHumidityLogged()) {
            const TabletDevice::Thresholds h = logger.humidityThresholds();
            add("humidity low", logger.humidityRange().thresholdValue(h.first));
            add("humidity high", logger.humidityRange().thresholdValue(h.second));
            add("humidity alarms", logger.humidityHighAlarm() + 2 * logger.humidityLowAlarm());
        }
        if (logger.hasSeries())
            for (int i = 0; i < logger.seriesCount(); ++i)
                if (const TabletDevice::Series* series = logger.series(i)) {
                    for (double value : series->values)
                        add("series value", value);
                    for (double value : { series->minimum, series->maximum, series->average,
                             double(series->lowRuns), double(series->highRuns), double(series->lowSamples),
                             double(series->highSamples) })
                        add("series statistics", value);
                }
        if (logger.hasHistogram()) {
            const TabletDevice::HistogramCounts* counts = logger.histogramCounts();
            const TabletDevice::HistogramBins* bins = logger.histogramBins();
            if (counts && bins && counts->size() != bins->size())
                __builtin_trap();
            if (counts)
                for (double value : *counts)
                    add("histogram", value);
        }
        if (logger.hasAlarmLog())
            if (const TabletDevice::AlarmTable* table = logger.alarmLog())
                for (const QStringList& row : *table)
                    add("alarm log", double(qHash(row.join(QLatin1Char(';')))));
    }

    /// The first field that differs, or nullptr.
    const char* differenceFrom(const StateDigest& other) const
    {
        for (int i = 0; i < parts.size() && i < other.parts.size(); ++i)
            if (parts[i] != other.parts[i])
                return parts[i].first;
        return parts.size() == other.parts.size() ? nullptr : "number of fields";
    }

private:
    void add(const char* label, double value)
    {
        quint64 bits = 0;
        std::memcpy(&bits, &value, sizeof bits);
        parts.append({ label, bits });
    }

    QVector<QPair<const char*, quint64>> parts;
};

QString reportPath()
{
    static QTemporaryDir folder;
    return folder.filePath(QStringLiteral("report.pdf"));
}

bool setUp()
{
    static QTemporaryDir home;
    qputenv("HOME", home.path().toUtf8());
    static int argc = 1;
    static char name[] = "fuzz_decoder";
    static char* argv[] = { name, nullptr };
    static QCoreApplication app(argc, argv);
    QLoggingCategory::setFilterRules(QStringLiteral("*.debug=false\n*.warning=false"));
    return true;
}

} // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size)
{
    static const bool ready = setUp();
    static const QList<QByteArray> roms = loggerRoms();
    (void)ready;
    if (size < 1 || roms.isEmpty() || size > 0x20000 + 1)
        return 0;
    const RomCode rom = Rom::fromBytes(roms.at(data[0] % roms.size()));
    const QByteArray memory(reinterpret_cast<const char*>(data + 1), int(size - 1));
    const std::unique_ptr<TabletDevice> logger(TabletDeviceFactory::instance().create(rom, memory));
    if (!logger)
        return 0;
    logger->decode();
    const StateDigest state(*logger);
    // The copy a saved file or the export works on must show the same logger.
    const std::unique_ptr<TabletDevice_Data> copy(TabletDevice_Data::fromDevice(logger.get()));
    if (copy) {
        if (const char* field = StateDigest(*copy).differenceFrom(state)) {
            std::fprintf(stderr, "the copy differs from the logger in: %s\n", field);
            __builtin_trap();
        }
        const QString csv = CsvExport::text(*copy, QDateTime(QDate(2025, 1, 1), QTime(0, 0)));
        (void)csv;
    }
    for (const bool english : { false, true }) {
        PdfReport::Options options;
        options.english = english;
        // A failure to write is an answer; only a crash or a sanitizer report is a finding.
        (void)PdfReport::save(*logger, reportPath(), options);
    }
    return 0;
}
