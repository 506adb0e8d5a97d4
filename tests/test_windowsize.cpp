// Zelkor — 1-Wire data logger tool. SPDX-License-Identifier: GPL-3.0-or-later
// The main window on a small laptop screen: how small it may be made with
// every view, in both languages, with a logger and a file shown; its size at
// the first start; the plots' axis labels apart at any size.
#include "app/mainform.h"
#include "app/windowplacement.h"
#include "core/unitformat.h"
#include "forms/curveform.h"
#include "forms/deviceform.h"
#include "forms/histogramform.h"
#include "loggers/tabletdevice.h"
#include "onewire/adaptersession.h"
#include "onewire/romcode.h"
#include "sim/simds1921.h"
#include "sim/simds1922.h"
#include "sim/simds1925.h"
#include "tests/support/layoutnow.h"
#include "tests/support/lxlfixtures.h"
#include "tests/support/scripteddialogs.h"
#include "tests/support/simtestline.h"

#include <QAction>
#include <QApplication>
#include <QFile>
#include <QHeaderView>
#include <QListWidget>
#include <QScrollBar>
#include <QTableWidget>
#include <QScopeGuard>
#include <QScreen>
#include <QStackedWidget>
#include <QTemporaryDir>
#include <QTest>
#include <QTranslator>
#include <qwt_plot.h>
#include <qwt_scale_div.h>
#include <qwt_scale_draw.h>
#include <qwt_scale_widget.h>

#include <functional>
#include <memory>

namespace
{

// A 1024x768 screen, or 1366x768 with a task bar, less the title bar: the
// smallest work areas the program is used on.
const QSize SmallestWindow(1000, 620);

QString sizeText(const QSize& size)
{
    return QStringLiteral("%1x%2").arg(size.width()).arg(size.height());
}

/// Every page a stack of the window holds, with its minimum: where to look
/// when the window has grown.
QString pageMinimums(const QWidget& window)
{
    QStringList pages;
    for (const QStackedWidget* stack : window.findChildren<QStackedWidget*>())
        for (int i = 0; i < stack->count(); ++i)
            pages.append(QLatin1String(stack->widget(i)->metaObject()->className()) + QLatin1Char(' ')
                + sizeText(stack->widget(i)->minimumSizeHint()));
    return pages.join(QStringLiteral(", "));
}

void selectLogger(DeviceForm& panel, const sim::SimDevice* chip)
{
    panel.sl_poll();
    const int index = panel.adapterSession().indexOfRom(Rom::fromBytes(chip->rom()));
    QVERIFY(index >= 0);
    const QString rom = panel.adapterSession().loggers().at(index)->romText();
    auto* list = panel.findChild<QListWidget*>(QStringLiteral("list_deviceList"));
    for (int row = 0; row < list->count(); ++row) {
        if (list->item(row)->text().endsWith(rom)) {
            QTest::mouseClick(
                list->viewport(), Qt::LeftButton, {}, list->visualItemRect(list->item(row)).center());
            QCOMPARE(panel.currentDevice(), panel.adapterSession().loggers().at(index));
            return;
        }
    }
    QFAIL("the logger is not listed");
}

/// Neighbouring major tick labels of `axis` that overlap, as "a|b".
QStringList overlappingLabels(QwtPlot* plot, int axis)
{
    const bool horizontal = axis == QwtPlot::xBottom;
    const QwtScaleDraw* draw = plot->axisScaleDraw(axis);
    const QFont font = plot->axisWidget(axis)->font();
    const QwtScaleDiv& div = plot->axisScaleDiv(axis);
    QList<double> ticks;
    for (double tick : div.ticks(QwtScaleDiv::MajorTick))
        if (div.contains(tick))
            ticks.append(tick);
    QStringList overlaps;
    for (int i = 1; i < ticks.size(); ++i) {
        const QSizeF a = draw->labelSize(font, ticks.at(i - 1));
        const QSizeF b = draw->labelSize(font, ticks.at(i));
        const double room
            = std::abs(plot->transform(axis, ticks.at(i)) - plot->transform(axis, ticks.at(i - 1)));
        const double needed = horizontal ? (a.width() + b.width()) / 2 : (a.height() + b.height()) / 2;
        if (room < needed)
            overlaps.append(
                draw->label(ticks.at(i - 1)).text() + QLatin1Char('|') + draw->label(ticks.at(i)).text());
    }
    return overlaps;
}

} // namespace

class TestWindowSize : public QObject
{
    Q_OBJECT

private slots:
    void everyViewFitsASmallScreen_data();
    void everyViewFitsASmallScreen();
    void firstStartFitsTheScreen();
    void tablesShowWholeColumnsAtTheDefaultSize_data();
    void tablesShowWholeColumnsAtTheDefaultSize();
    void plotLabelsStayApart_data();
    void plotLabelsStayApart();
};

void TestWindowSize::everyViewFitsASmallScreen_data()
{
    QTest::addColumn<bool>("english");
    QTest::newRow("Russian") << false;
    QTest::newRow("English") << true; // longer texts in places
}

void TestWindowSize::everyViewFitsASmallScreen()
{
    QFETCH(bool, english);
    QTranslator translator;
    if (english) {
        QVERIFY(translator.load(QStringLiteral(ZELKOR_BIN_DIR "/Translations/translation_en")));
        QCoreApplication::installTranslator(&translator);
    }
    QTemporaryDir work;
    const QString file = work.filePath(QStringLiteral("demo.lxl"));
    QCOMPARE(writeDemoLxl(file), QString());
    ScriptedDialogs dialogs;
    dialogs.fileNames = QStringList { file };

    // The fullest pages: each family read on the device panel in turn (the
    // humidity logger fills every group of the state page, the DS1921 the
    // histogram), and a file open on the file page.
    SimTestLine bus;
    const QList<sim::SimDevice*> chips {
        bus.add(new sim::SimDS1922(sim::SimDS1922::romFor(0x3B62), sim::SimDS1922::Model::DS1923)),
        bus.add(new sim::SimDS1921(sim::SimDS1921::makeRom(sim::SimDS1921::Variant::G, 0x2A51))),
        bus.add(new sim::SimDS1925(sim::SimDevice::makeRom(0x53, 0x4C73))),
    };
    for (sim::SimDevice* chip : chips)
        chip->startDemoMission();
    MainForm window;
    window.show();
    QVERIFY(QTest::qWaitForWindowExposed(&window));
    window.findChild<QAction*>(QStringLiteral("a_file_open"))->trigger();
    QVERIFY(dialogs.messageTexts().isEmpty());

    QStringList tooLarge;
    for (sim::SimDevice* chip : chips) {
        window.findChild<QAction*>(QStringLiteral("a_device_short"))->trigger();
        selectLogger(*window.devicePage(), chip);
        if (QTest::currentTestFailed())
            return;
        const QString family = window.devicePage()->currentDevice()->romText().right(2);
        for (const MainForm::View& view : MainForm::views()) {
            window.findChild<QAction*>(QLatin1String(view.action))->trigger();
            layOutNow(&window);
            const QSize least = window.minimumSizeHint().expandedTo(window.minimumSize());
            if (least.width() > SmallestWindow.width() || least.height() > SmallestWindow.height())
                tooLarge.append(family + QLatin1Char(' ') + QLatin1String(view.action) + QLatin1Char(' ')
                    + sizeText(least));
        }
    }
    // A long message is cut: the first few say enough.
    QVERIFY2(tooLarge.isEmpty(),
        qPrintable(QString::number(tooLarge.size()) + QStringLiteral(" too large: ")
            + tooLarge.mid(0, 3).join(QStringLiteral("; ")) + QStringLiteral("\npages now: ")
            + pageMinimums(window)));

    // And it really goes that small, the logger list yielding room to the
    // views, and takes the list's full width again on a larger screen.
    auto* list = window.findChild<QWidget*>(QStringLiteral("devicePanel"));
    const QStackedWidget* views
        = window.devicePage()->findChild<QStackedWidget*>(QStringLiteral("stackedWidget"));
    window.findChild<QAction*>(QStringLiteral("a_device_curve"))->trigger();
    layOutNow(&window);
    window.resize(window.minimumSize());
    QApplication::processEvents();
    QVERIFY(window.width() <= SmallestWindow.width());
    QVERIFY(list->width() < list->maximumWidth());
    QVERIFY(views->currentWidget()->width() >= views->currentWidget()->minimumSizeHint().width());
    window.resize(1366, 700);
    QApplication::processEvents();
    QCOMPARE(list->width(), list->maximumWidth());
    QCoreApplication::removeTranslator(&translator);
}

void TestWindowSize::tablesShowWholeColumnsAtTheDefaultSize_data()
{
    QTest::addColumn<bool>("english");
    QTest::newRow("Russian") << false;
    QTest::newRow("English") << true;
}

void TestWindowSize::tablesShowWholeColumnsAtTheDefaultSize()
{
    // The excursion tables of a DS1923 on the state page and on "Таблица": no
    // header cut short at the size the window starts with, and none of the
    // state page's columns out of sight.
    QFETCH(bool, english);
    QTranslator translator;
    if (english) {
        QVERIFY(translator.load(QStringLiteral(ZELKOR_BIN_DIR "/Translations/translation_en")));
        QCoreApplication::installTranslator(&translator);
    }
    const auto untranslate = qScopeGuard([&translator] { QCoreApplication::removeTranslator(&translator); });
    SimTestLine bus;
    sim::SimDevice* chip
        = bus.add(new sim::SimDS1922(sim::SimDS1922::romFor(0x3B62), sim::SimDS1922::Model::DS1923));
    chip->startDemoMission();
    ScriptedDialogs dialogs;
    MainForm window;
    window.resize(1024, 660);
    window.show();
    QVERIFY(QTest::qWaitForWindowExposed(&window));
    selectLogger(*window.devicePage(), chip);
    if (QTest::currentTestFailed())
        return;
    QStringList cut;
    for (const char* action : { "a_device_state", "a_device_table" }) {
        window.findChild<QAction*>(QLatin1String(action))->trigger();
        layOutNow(&window);
        QApplication::processEvents();
        int tables = 0;
        for (QTableWidget* table : window.devicePage()->findChildren<QTableWidget*>()) {
            if (!table->isVisible() || table->rowCount() == 0)
                continue;
            ++tables;
            const QHeaderView* header = table->horizontalHeader();
            for (int c = 0; c < table->columnCount(); ++c)
                if (header->sectionSize(c) < header->sectionSizeHint(c))
                    cut << QStringLiteral("%1 %2: \"%3\" %4 < %5")
                               .arg(QLatin1String(action), table->objectName(),
                                   table->horizontalHeaderItem(c)->text())
                               .arg(header->sectionSize(c))
                               .arg(header->sectionSizeHint(c));
            // "Таблица" still scrolls sideways in Russian at this size when its
            // date columns have wrapped; the state page's tables must not.
            if (qstrcmp(action, "a_device_state") == 0 && table->horizontalScrollBar()->maximum() > 0)
                cut << QStringLiteral("%1 %2: scrolls sideways by %3")
                           .arg(QLatin1String(action), table->objectName())
                           .arg(table->horizontalScrollBar()->maximum());
        }
        QVERIFY2(tables > 0, action);
    }
    QVERIFY2(cut.isEmpty(), qPrintable(cut.join(QStringLiteral("; "))));
}

void TestWindowSize::firstStartFitsTheScreen()
{
    // No stored place: the test screen (800x600) is smaller than the size the
    // window starts with; it may only be as wide as its pages need.
    QFile::remove(WindowPlacement::filePath());
    MainForm window;
    window.show();
    QVERIFY(QTest::qWaitForWindowExposed(&window));
    const QRect screen = window.screen()->availableGeometry();
    QVERIFY(window.height() <= screen.height());
    QVERIFY(window.width() <= std::max(screen.width(), window.minimumWidth()));
}

void TestWindowSize::plotLabelsStayApart_data()
{
    QTest::addColumn<bool>("histogram"); // the histogram page of a DS1921, else the plot of a DS1923
    QTest::addColumn<QSize>("size");
    QTest::addColumn<QString>("change"); // what happens once the page is on screen
    QTest::addColumn<int>("leastOnX"); // labels on the lower axis at least
    // No size: the page's own minimum, as in the smallest window.
    QTest::newRow("plot, smallest") << false << QSize() << "" << 3;
    QTest::newRow("plot, log arrives") << false << QSize() << "log" << 3;
    QTest::newRow("plot, full screen") << false << QSize(1800, 1000) << "" << 8;
    QTest::newRow("histogram, smallest") << true << QSize() << "" << 3;
    // Four decimals: wider labels on a page already laid out.
    QTest::newRow("histogram, longer labels") << true << QSize() << "precision" << 3;
}

void TestWindowSize::plotLabelsStayApart()
{
    QFETCH(bool, histogram);
    QFETCH(QSize, size);
    QFETCH(QString, change);
    QFETCH(int, leastOnX);
    SimTestLine bus;
    sim::SimDevice* chip = histogram
        ? static_cast<sim::SimDevice*>(
            bus.add(new sim::SimDS1921(sim::SimDS1921::makeRom(sim::SimDS1921::Variant::G, 7))))
        : bus.add(new sim::SimDS1922(sim::SimDS1922::romFor(0x3B62), sim::SimDS1922::Model::DS1923));
    chip->startDemoMission();
    TabletDevice* logger = bus.logger(chip);
    QVERIFY(SimTestLine::readAll(logger));
    const auto restore
        = qScopeGuard([decimals = temperatureFormat.precision] { temperatureFormat.precision = decimals; });
    temperatureFormat.precision = 1;
    std::unique_ptr<QWidget> page;
    std::function<void(TabletDevice*)> show;
    if (histogram) {
        auto* form = new HistogramForm;
        show = [form](TabletDevice* shown) { form->setDevice(shown); };
        page.reset(form);
    } else {
        auto* form = new CurveForm;
        show = [form](TabletDevice* shown) { form->setDevice(shown); };
        page.reset(form);
    }
    if (change != QLatin1String("log"))
        show(logger);
    if (!size.isValid())
        size = page->minimumSizeHint();
    page->resize(size);
    page->show();
    QVERIFY(QTest::qWaitForWindowExposed(page.get()));
    if (change == QLatin1String("log"))
        show(logger);
    if (change == QLatin1String("precision")) {
        temperatureFormat.precision = 4;
        show(logger);
    }
    QApplication::processEvents();

    auto* plot = page->findChild<QwtPlot*>(QStringLiteral("plot"));
    QCOMPARE(page->size(), size);
    for (const int axis : { int(QwtPlot::xBottom), int(QwtPlot::yLeft) })
        QCOMPARE(overlappingLabels(plot, axis), QStringList());
    // Not fewer than there is room for.
    QVERIFY(plot->axisScaleDiv(QwtPlot::xBottom).ticks(QwtScaleDiv::MajorTick).size() >= leastOnX);
}

QTEST_MAIN(TestWindowSize)
#include "test_windowsize.moc"
