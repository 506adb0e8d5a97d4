// Zelkor — 1-Wire data logger tool. SPDX-License-Identifier: GPL-3.0-or-later
#include "report/jsonexport.h"

#include "core/saveaside.h"
#include "core/settings.h"
#include "loggers/tabletdevice.h"

#include <QCoreApplication>
#include <QDateTime>
#include <QLocale>

#include <cmath>

namespace
{

/// A JSON text built front to back, keys in the order written.
class JsonWriter
{
public:
    QByteArray bytes;

    void string(const QString& text)
    {
        const QByteArray utf8 = text.toUtf8();
        bytes += '"';
        for (const char c : utf8) {
            switch (c) {
            case '"': bytes += "\\\""; break;
            case '\\': bytes += "\\\\"; break;
            case '\n': bytes += "\\n"; break;
            case '\r': bytes += "\\r"; break;
            case '\t': bytes += "\\t"; break;
            default:
                if (uchar(c) < 0x20)
                    bytes += "\\u00" + QByteArray::number(uchar(c), 16).rightJustified(2, '0');
                else
                    bytes += c;
            }
        }
        bytes += '"';
    }
    void number(double v)
    {
        // Shortest text that reads back as the same double; JSON has no NaN.
        if (std::isfinite(v))
            bytes += QByteArray::number(v, 'g', QLocale::FloatingPointShortest);
        else
            bytes += "null";
    }
    void integer(qint64 v) { bytes += QByteArray::number(v); }
    void boolean(bool v) { bytes += v ? "true" : "false"; }
    void null() { bytes += "null"; }
    void time(const QDateTime& t)
    {
        if (t.isValid())
            string(t.toString(QStringLiteral("yyyy-MM-dd'T'HH:mm:ss")));
        else
            null();
    }
    /// Opens the next member of an object: separator, indentation, key.
    void key(const char* name)
    {
        separate();
        bytes += '"';
        bytes += name;
        bytes += "\": ";
    }
    /// Opens the next element of an array.
    void element() { separate(); }
    void open(char bracket)
    {
        bytes += bracket;
        first.append(true);
    }
    void close(char bracket)
    {
        const bool empty = first.takeLast();
        if (!empty)
            newline();
        bytes += bracket;
    }

private:
    QVector<bool> first;

    void separate()
    {
        if (!first.last())
            bytes += ',';
        first.last() = false;
        newline();
    }
    void newline()
    {
        bytes += '\n';
        bytes += QByteArray(2 * first.size(), ' ');
    }
};

/// The mission state as a stable word; the logger answers it only as a
/// translated text, compared here with the shared texts.
QString missionState(const TabletDevice& logger)
{
    const QString text = logger.missionStateText();
    const struct
    {
        TabletDevice::MissionState state;
        const char* word;
    } states[] = {{TabletDevice::MissionState::Stopped, "stopped"},
                  {TabletDevice::MissionState::Running, "running"},
                  {TabletDevice::MissionState::WaitingDelay, "waitingForDelay"},
                  {TabletDevice::MissionState::WaitingAlarm, "waitingForAlarm"}};
    for (const auto& s : states)
        if (text == TabletDevice::missionStateName(s.state))
            return QString::fromLatin1(s.word);
    return logger.isMissionRunning() ? QStringLiteral("running") : QStringLiteral("stopped");
}

void writeMission(JsonWriter& w, const TabletDevice& logger)
{
    const bool log = logger.hasLogInfo();
    w.key("mission");
    w.open('{');
    w.key("state");
    w.string(missionState(logger));
    w.key("running");
    w.boolean(logger.isMissionRunning());
    w.key("start");
    w.time(logger.missionStartTime());
    w.key("end");
    w.time(logger.missionEndTime());
    w.key("firstSample");
    w.time(log ? logger.firstSampleTime() : QDateTime());
    w.key("lastSample");
    w.time(log ? logger.lastSampleTime() : QDateTime());
    auto integerOrNull = [&](const char* name, qint64 value) {
        w.key(name);
        if (log)
            w.integer(value);
        else
            w.null();
    };
    integerOrNull("interval", logger.sampleInterval());
    integerOrNull("delay", logger.startDelay());
    w.key("rollover");
    if (log)
        w.boolean(logger.isRollover());
    else
        w.null();
    integerOrNull("samplesCounted", logger.missionSampleCount());
    integerOrNull("totalSamples", logger.totalSampleCount());
    w.close('}');
}

void writeStatistics(JsonWriter& w, const TabletDevice& logger, const TabletDevice::Series& s,
                     double activationEnergy)
{
    w.key("statistics");
    if (s.values.isEmpty()) {
        w.null();
        return;
    }
    const bool temperature = s.quantity == 1;
    const QDateTime start = logger.seriesStartTime();
    const int interval = logger.seriesInterval();
    w.open('{');
    w.key("min");
    w.number(s.minimum);
    w.key("max");
    w.number(s.maximum);
    w.key("mean");
    w.number(s.average);
    w.key("mkt");
    if (temperature)
        w.number(s.meanKineticTemperature(activationEnergy));
    else
        w.null();
    w.key("secondsBelow");
    w.integer(qint64(s.lowSamples) * interval);
    w.key("secondsAbove");
    w.integer(qint64(s.highSamples) * interval);
    w.key("excursions");
    w.open('[');
    for (const Excursion& e : s.excursions) {
        w.element();
        w.open('{');
        w.key("side");
        w.string(e.side == Excursion::Side::Low ? QStringLiteral("low") : QStringLiteral("high"));
        w.key("start");
        w.time(e.start(start, interval));
        w.key("end");
        w.time(e.end(start, interval));
        w.key("seconds");
        w.integer(e.seconds(interval));
        w.key("extreme");
        w.number(e.extreme);
        w.close('}');
    }
    w.close(']');
    w.close('}');
}

void writeSeries(JsonWriter& w, const TabletDevice& logger, const TabletDevice::Series& s,
                 double activationEnergy)
{
    const bool humidity = s.quantity == 2;
    w.open('{');
    w.key("quantity");
    w.string(humidity ? QStringLiteral("humidity") : QStringLiteral("temperature"));
    w.key("unit");
    w.string(humidity ? QStringLiteral("%RH") : QStringLiteral("°C"));
    w.key("thresholds");
    if (s.hasThresholds) {
        w.open('{');
        w.key("low");
        w.number(s.lowThreshold);
        w.key("high");
        w.number(s.highThreshold);
        w.close('}');
    } else {
        w.null();
    }
    w.key("samples");
    // One sample a line: a full DS1925L log is 125440 of them.
    w.bytes += '[';
    const QDateTime start = logger.seriesStartTime();
    const qint64 interval = logger.seriesInterval();
    const QByteArray indent = QByteArray(8, ' ');
    for (int k = 0; k < s.values.size(); ++k) {
        w.bytes += k == 0 ? "\n" : ",\n";
        w.bytes += indent;
        w.bytes += '[';
        w.time(start.addSecs(k * interval));
        w.bytes += ", ";
        w.number(s.values.at(k));
        w.bytes += ']';
    }
    if (!s.values.isEmpty())
        w.bytes += "\n      ";
    w.bytes += ']';
    writeStatistics(w, logger, s, activationEnergy);
    w.close('}');
}

} // namespace

QByteArray JsonExport::document(const TabletDevice& logger, double activationEnergy)
{
    JsonWriter w;
    w.open('{');
    w.key("format");
    w.string(QString::fromLatin1(Format));
    w.key("rom");
    w.string(logger.romText());
    w.key("model");
    w.string(logger.modelName());
    w.key("comment");
    if (logger.hasComment())
        w.string(logger.comment());
    else
        w.null();
    w.key("loggerClock");
    w.time(logger.loggerClock());
    writeMission(w, logger);
    w.key("series");
    w.open('[');
    if (logger.hasSeries()) {
        for (int i = 0; i < logger.seriesCount(); ++i) {
            if (const TabletDevice::Series* s = logger.series(i)) {
                w.element();
                writeSeries(w, logger, *s, activationEnergy);
            }
        }
    }
    w.close(']');
    w.close('}');
    w.bytes += '\n';
    return w.bytes;
}

QString JsonExport::write(const TabletDevice& logger, const QString& path)
{
    const QByteArray bytes = document(logger, Settings::instance().activationEnergy());
    return SaveAside::write(path, bytes);
}
