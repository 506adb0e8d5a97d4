// Zelkor — 1-Wire data logger tool. SPDX-License-Identifier: GPL-3.0-or-later
// "Текущие показания" on the state page of a connected logger, offscreen on
// the simulated line in virtual time: offered only between missions, a
// reading at once and then one per interval, the counter and the plot after
// each, refusals shown and not plotted, the line's polling held off while the
// window reads and the page refreshed when it closes.
#include "forms/livereadingform.h"
#include "forms/loggercommandhost.h"
#include "forms/stateform.h"
#include "loggers/tabletdevice.h"
#include "sim/simds1922.h"
#include "sim/simenvironment.h"
#include "tests/support/simtestline.h"

#include <QCheckBox>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QSpinBox>
#include <QtTest>
#include <qwt_plot.h>
#include <qwt_plot_curve.h>
#include <qwt_plot_item.h>

namespace {

/// Counts the commands a page holds open.
class CountingHost : public LoggerCommandHost
{
public:
    int open = 0;
    void beginCommand() override { ++open; }
    void endCommand() override { --open; }
    TabletDevice* confirmLogger(TabletDevice* logger) override { return logger; }
};

QString fieldText(const QWidget& form, const char* name)
{
    return form.findChild<QLineEdit*>(QLatin1String(name))->text();
}

int plottedPoints(const LiveReadingForm& form)
{
    const auto* plot = form.findChild<QwtPlot*>();
    const QwtPlotItemList curves = plot->itemList(QwtPlotItem::Rtti_PlotCurve);
    return int(static_cast<const QwtPlotCurve*>(curves.first())->dataSize());
}

}  // namespace

class TestLiveReadingForm : public QObject
{
    Q_OBJECT

private slots:
    void offeredOnlyBetweenMissions();
    void readingsCounterAndPlot();
    void refusalShownClockStartedOnRequest();
};

void TestLiveReadingForm::offeredOnlyBetweenMissions()
{
    SimTestLine bus;
    auto* chip = bus.add(SimTestLine::makeLoggerChip(QStringLiteral("DS1923")));
    chip->startDemoMission();
    TabletDevice* logger = bus.logger(chip);
    QVERIFY(logger && logger->readState());
    StateForm page;
    page.setDevice(logger);
    page.show();
    auto* button = page.findChild<QPushButton*>(QStringLiteral("bt_state_liveReading"));
    QVERIFY(!button->isVisible());
    QVERIFY(logger->stopMission());
    page.setDevice(nullptr);
    page.setDevice(logger);
    QVERIFY(button->isVisible());
}

void TestLiveReadingForm::readingsCounterAndPlot()
{
    SimTestLine bus;
    auto* chip = static_cast<sim::SimDS1922*>(bus.add(SimTestLine::makeLoggerChip(QStringLiteral("DS1923"))));
    chip->setEnvironment(sim::SimEnvironment::constant(21.5, 40));
    TabletDevice* logger = bus.logger(chip);
    QVERIFY(logger && logger->readState());
    const int before = logger->totalSampleCount();
    CountingHost host;
    StateForm page;
    page.setCommandHost(&host);
    page.setDevice(logger);
    page.show();

    QTest::mouseClick(page.findChild<QPushButton*>(QStringLiteral("bt_state_liveReading")), Qt::LeftButton);
    LiveReadingForm* form = page.liveReadingWindow();
    QVERIFY(form->isVisible());
    QCOMPARE(host.open, 1);  // no poll may delete the logger under the window
    QVERIFY(form->isTicking());
    QCOMPARE(form->intervalSeconds(), 10);
    QVERIFY(form->findChild<QLabel*>(QStringLiteral("lb_battery"))->text().contains(QStringLiteral("батареи")));
    // The first reading comes at once.
    QCOMPARE(form->readings().size(), 1);
    QCOMPARE(fieldText(*form, "ed_counter"), QString::number(before + 1));
    QVERIFY(fieldText(*form, "ed_temperature").startsWith(QStringLiteral("21.")));
    QVERIFY(form->findChild<QLineEdit*>(QStringLiteral("ed_humidity"))->isVisible());
    QVERIFY(fieldText(*form, "ed_humidity").endsWith(QStringLiteral(" %")));
    QVERIFY(qAbs(form->readings().first().humidity - 40) < 0.5);

    form->findChild<QSpinBox*>(QStringLiteral("sb_interval"))->setValue(30);
    QCOMPARE(form->intervalSeconds(), 30);
    for (int n = 2; n <= 3; ++n) {
        bus.advanceMs(30 * 1000);
        QVERIFY(form->takeReading().ok());
        QCOMPARE(fieldText(*form, "ed_counter"), QString::number(before + n));
    }
    QCOMPARE(plottedPoints(*form), 3);
    QVERIFY(form->findChild<QwtPlot*>()->accessibleDescription().contains(QStringLiteral("3")));

    form->close();
    QVERIFY(!form->isTicking());
    QCOMPARE(host.open, 0);
    // The page shows the counter the readings left.
    QCOMPARE(logger->totalSampleCount(), before + 3);
}

void TestLiveReadingForm::refusalShownClockStartedOnRequest()
{
    SimTestLine bus;
    auto* chip = static_cast<sim::SimDS1922*>(bus.add(SimTestLine::makeLoggerChip(QStringLiteral("DS1922L"))));
    TabletDevice* logger = bus.logger(chip);
    QVERIFY(logger && logger->readState() && logger->setClockStopped(true));
    LiveReadingForm form;
    form.open(logger);
    QVERIFY(fieldText(form, "ed_status").contains(QStringLiteral("Часы регистратора остановлены")));
    QVERIFY(form.readings().isEmpty());
    QCOMPARE(plottedPoints(form), 0);
    QVERIFY(!chip->isHung());
    QVERIFY(!form.findChild<QLineEdit*>(QStringLiteral("ed_humidity"))->isVisible());

    form.findChild<QCheckBox*>(QStringLiteral("cb_startClock"))->setChecked(true);
    const LiveReading r = form.takeReading();
    QVERIFY2(r.ok(), qPrintable(r.error));
    QVERIFY(!logger->isClockStopped());
    QCOMPARE(plottedPoints(form), 1);
    QVERIFY(fieldText(form, "ed_status").contains(QStringLiteral("Часы регистратора запущены")));

    // Another logger chosen on the page ends the readings.
    StateForm page;
    page.setDevice(logger);
    page.liveReadingWindow()->open(logger);
    QVERIFY(page.liveReadingWindow()->isTicking());
    page.setDevice(nullptr);
    QVERIFY(!page.liveReadingWindow()->isTicking());
    QVERIFY(!page.liveReadingWindow()->isVisible());
}

QTEST_MAIN(TestLiveReadingForm)
#include "test_livereadingform.moc"
