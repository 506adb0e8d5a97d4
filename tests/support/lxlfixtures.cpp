// Zelkor — 1-Wire data logger tool. SPDX-License-Identifier: GPL-3.0-or-later
#include "tests/support/lxlfixtures.h"

#include "data/tabletdevice_data.h"
#include "sim/simds1922.h"
#include "tests/support/simtestline.h"

#include <memory>

// Runs the same identify, memory-step and decode sequence as SimTestLine::readAll, but with no cap
// on the steps: the loop ends only when readMemoryStep reports finished or fails. The line, the
// chip and the virtual clock live only for this call.
QString writeDemoLxl(const QString& path, quint64 serial)
{
    SimTestLine bus;
    auto* chip
        = bus.add(new sim::SimDS1922(sim::SimDevice::makeRom(0x41, serial), sim::SimDS1922::Model::DS1923));
    chip->startDemoMission();
    TabletDevice* logger = bus.logger(chip);
    if (!logger)
        return QStringLiteral("no logger on the line");
    bool finished = false;
    bool ok = logger->identify();
    while (ok && !finished)
        ok = logger->readMemoryStep(&finished, nullptr);
    if (!ok)
        return QStringLiteral("read failed");
    logger->decode();
    // The image comes from the decoded logger, so decode must run first; unique_ptr frees it on
    // every return below.
    const std::unique_ptr<TabletDevice_Data> image(TabletDevice_Data::fromDevice(logger));
    if (!image)
        return QStringLiteral("no image");
    return image->saveFile(path);
}
