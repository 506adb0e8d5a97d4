// Zelkor — 1-Wire data logger tool. SPDX-License-Identifier: GPL-3.0-or-later
#include "tests/support/archivefixtures.h"

#include "data/lxlfile.h"
#include "data/lxlkey.h"
#include "loggers/tabletdevice.h"
#include "onewire/romcode.h"
#include "sim/simds1922.h"
#include "tests/support/simtestline.h"

#include <QtTest>

namespace
{

QByteArray ds1923Lxl(quint64 serial, int hours)
{
    SimTestLine bus;
    auto* chip
        = bus.add(new sim::SimDS1922(sim::SimDevice::makeRom(0x41, serial), sim::SimDS1922::Model::DS1923));
    if (hours >= 0)
        chip->startDemoMission();
    bus.advanceMs(qint64(qMax(hours, 0)) * 3600 * 1000);
    TabletDevice* logger = bus.logger(chip);
    if (!logger || !SimTestLine::readAll(logger))
        return {};
    QByteArray key;
    if (!LxlKey::load(&key))
        return {};
    return LxlFile::encode(Rom::toBytes(logger->romCode()), logger->memoryImage(), key);
}

} // namespace

QByteArray demoMissionLxl(quint64 serial, int hours)
{
    return ds1923Lxl(serial, hours);
}

QByteArray neverStartedLxl(quint64 serial)
{
    return ds1923Lxl(serial, -1);
}

void ArchiveBackends::addRows()
{
    QTest::addColumn<QString>("backend");
    QTest::newRow("sqlite") << QStringLiteral("sqlite");
    QTest::newRow("postgresql") << QStringLiteral("postgresql");
}

QString ArchiveBackends::fresh(const QString& backend, ArchiveLocation* location, const QString& encoding)
{
    const QString name = QStringLiteral("archive%1").arg(++count);
    if (backend == QLatin1String("sqlite")) {
        *location = ArchiveLocation::parse(folder.filePath(name + QStringLiteral(".sqlite")));
        return {};
    }
    const QString error = server.start();
    if (!error.isEmpty())
        return error;
    return server.createDatabase(name, location, encoding);
}
