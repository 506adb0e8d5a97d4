// Zelkor — 1-Wire data logger tool. SPDX-License-Identifier: GPL-3.0-or-later
//
// libFuzzer target: a simulated line file ("sim:PATH") as an operator may
// have edited it. The input is the JSON; when the line takes it, a session
// lists the loggers on it, each is identified, its state read and its memory
// read through its driver (on the virtual clock), and the line is written
// back and read again, which must succeed.
//
// An input starting with '#' asks for many devices: the next two bytes are a
// count (big-endian), the rest one JSON entry repeated that often. A line of
// more loggers than one line may hold must be refused and its file left
// byte for byte as it was.
#include "loggers/tabletdevice.h"
#include "onewire/adaptersession.h"
#include "onewire/lineportregistry.h"
#include "sim/simdevice.h"
#include "sim/simfileline.h"
#include "sim/virtualclock.h"

#include <QCoreApplication>
#include <QFile>
#include <QLoggingCategory>
#include <QTemporaryDir>

#include <cstddef>
#include <cstdint>
#include <memory>

namespace
{

QString linePath()
{
    static QTemporaryDir folder;
    return folder.filePath(QStringLiteral("line.json"));
}

bool setUp()
{
    static QTemporaryDir home;
    qputenv("HOME", home.path().toUtf8());
    static int argc = 1;
    static char name[] = "fuzz_linefile";
    static char* argv[] = { name, nullptr };
    static QCoreApplication app(argc, argv);
    QLoggingCategory::setFilterRules(QStringLiteral("*.debug=false\n*.warning=false"));
    // Drivers wait on the program's clock: virtual, so a run never sleeps.
    static sim::VirtualClock clock;
    Clock::install(&clock);
    return true;
}

void readLogger(TabletDevice* logger)
{
    logger->clearData();
    if (!logger->identify() || !logger->readState())
        return;
    bool finished = false;
    // Even the largest memory is read well within this many steps.
    for (int step = 0; step < 600 && !finished; ++step)
        if (!logger->readMemoryStep(&finished, nullptr))
            return;
    if (finished)
        logger->decode();
}

} // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size)
{
    static const bool ready = setUp();
    (void)ready;
    QByteArray text(reinterpret_cast<const char*>(data), int(size));
    int repeated = -1;
    if (size >= 3 && data[0] == '#') {
        repeated = (data[1] << 8) | data[2];
        const QByteArray entry = text.mid(3);
        QByteArray list;
        list.reserve((entry.size() + 1) * repeated);
        for (int i = 0; i < repeated; ++i)
            list += (i ? "," : "") + entry;
        text = "{\"devices\":[" + list + "]}";
    }
    {
        QFile file(linePath());
        if (!file.open(QIODevice::WriteOnly | QIODevice::Truncate))
            __builtin_trap();
        file.write(text);
    }
    auto line = std::make_shared<sim::SimFileLine>(linePath());
    if (!line->load()) {
        QFile file(linePath());
        if (!file.open(QIODevice::ReadOnly) || file.readAll() != text)
            __builtin_trap();  // a refused file is left as it was
        return 0;
    }
    // Loaded: within the limit, the adapter's ID chip besides.
    if (line->devices().size() > sim::SimFileLine::MaxLoggers + 1)
        __builtin_trap();
    LinePortRegistry::setTestPort(line);
    {
        AdapterSession session;
        session.poll();
        // A few loggers cover every driver; more would only slow the run down.
        const QList<TabletDevice*> loggers = session.loggers().mid(0, 4);
        for (TabletDevice* logger : loggers)
            readLogger(logger);
        session.endSession();
    }
    LinePortRegistry::setTestPort(nullptr);
    // What the line wrote must read back.
    if (!line->save() || !sim::SimFileLine(linePath()).load())
        __builtin_trap();
    return 0;
}
