// Zelkor — 1-Wire data logger tool. SPDX-License-Identifier: GPL-3.0-or-later
// The plot, histogram and alarm-table pages on loggers read from simulated
// lines: a DS1923 (temperature and humidity), a full DS1925L log at show-all
// and zoomed in, and a DS1921 with its histogram and alarm periods.
#include "data/tabletdevice_data.h"
#include "forms/curveform.h"
#include "forms/histogramform.h"
#include "forms/tableform.h"
#include "loggers/tabletdevice.h"
#include "shots/shotregistry.h"
#include "sim/simds1921.h"
#include "sim/simds1922.h"
#include "sim/simds1925.h"
#include "tests/support/simtestline.h"

#include <QComboBox>
#include <QPushButton>
#include <QScrollBar>

#include <memory>

namespace
{

const QSize PageSize(960, 640);

/// Reads the whole memory of the logger of `chip` and decodes it.
TabletDevice* readLogger(SimTestLine& bus, const sim::SimDevice* chip)
{
    TabletDevice* logger = bus.logger(chip);
    if (!logger || !logger->identify())
        return nullptr;
    bool finished = false;
    while (!finished)
        if (!logger->readMemoryStep(&finished, nullptr))
            return nullptr;
    logger->decode();
    return logger;
}

/// A DS1925L that has sampled every 3 minutes until its log of 125440 is full.
std::unique_ptr<TabletDevice_Data> fullDs1925(SimTestLine& bus)
{
    auto* chip = bus.add(new sim::SimDS1925(sim::SimDevice::makeRom(0x53, 42)));
    TabletDevice* logger = bus.logger(chip);
    if (!logger || !logger->readState() || !logger->prepareWriteAccess())
        return nullptr;
    logger->setNewTemperatureHighResolution(0);
    logger->setNewSampleInterval(180);
    if (!logger->startMission())
        return nullptr;
    bus.advanceMs(qint64(logger->newLogCapacity()) * 180 * 1000);
    logger->clearData();
    return std::unique_ptr<TabletDevice_Data>(TabletDevice_Data::fromDevice(readLogger(bus, chip)));
}

void clickTimes(CurveForm& form, const char* button, int times)
{
    auto* bt = form.findChild<QPushButton*>(QLatin1String(button));
    for (int i = 0; i < times; ++i)
        bt->click();
}

void viewShots(ShotContext& shots)
{
    SimTestLine bus;
    CurveForm curve;
    curve.resize(PageSize);

    auto* ds1923 = bus.add(new sim::SimDS1922(sim::SimDS1922::romFor(0x1923), sim::SimDS1922::Model::DS1923));
    ds1923->startDemoMission();
    if (TabletDevice* logger = readLogger(bus, ds1923)) {
        curve.setDevice(logger);
        curve.sl_refreshView();
        curve.do_pickerClick(QPointF(100.4, 0));
        shots.save(&curve, QStringLiteral("curve-ds1923-temperature"));
        curve.findChild<QComboBox*>(QStringLiteral("cb_select"))->setCurrentIndex(1);
        curve.sl_refreshView();
        curve.do_pickerClick(QPointF(100.4, 0));
        shots.save(&curve, QStringLiteral("curve-ds1923-humidity"));
        // No histogram or alarm log of its own: both counted from the samples.
        HistogramForm histogram;
        histogram.resize(PageSize);
        histogram.setDevice(logger);
        shots.save(&histogram, QStringLiteral("histogram-ds1923"));
        auto* quantity = histogram.findChild<QComboBox*>(QStringLiteral("cb_select"));
        quantity->setCurrentIndex(1);
        emit quantity->activated(1);
        shots.save(&histogram, QStringLiteral("histogram-ds1923-humidity"));
        TableForm table;
        table.resize(PageSize);
        table.setDevice(logger);
        shots.save(&table, QStringLiteral("table-ds1923"));
    }

    if (const auto image = fullDs1925(bus)) {
        curve.setDevice(image.get());
        curve.sl_refreshView();
        curve.do_pickerClick(QPointF(60000, 0));
        shots.save(&curve, QStringLiteral("curve-ds1925-all"));
        // About a hundredfold in, on a day in the middle of the log.
        clickTimes(curve, "bt_view_in", 21);
        auto* slider = curve.findChild<QScrollBar*>(QStringLiteral("sb_view"));
        slider->setValue(slider->maximum() * 2 / 5);
        curve.sl_refreshView();
        curve.do_pickerClick(QPointF(50300, 0));
        shots.save(&curve, QStringLiteral("curve-ds1925-zoomed"));
        curve.setDevice(nullptr);
    }

    auto* ds1921 = bus.add(new sim::SimDS1921(sim::SimDS1921::makeRom(sim::SimDS1921::Variant::G, 0x1921)));
    ds1921->startDemoMission();
    if (TabletDevice* logger = readLogger(bus, ds1921)) {
        HistogramForm histogram;
        histogram.resize(PageSize);
        histogram.setDevice(logger);
        histogram.do_pickerClick(QPointF(22.2, 0));
        shots.save(&histogram, QStringLiteral("histogram-ds1921"));
        TableForm table;
        table.resize(PageSize);
        table.setDevice(logger);
        shots.save(&table, QStringLiteral("table-ds1921"));
    }
    curve.setDevice(nullptr);
    shots.save(&curve, QStringLiteral("curve-empty"));
}

} // namespace

ZELKOR_SHOTS("views", viewShots)
