// Zelkor — 1-Wire data logger tool. SPDX-License-Identifier: GPL-3.0-or-later
// The main window on a small laptop screen: how small it may be made with
// every view, in both languages, with a logger and a file shown, and its size
// at the first start.
#include "app/mainform.h"
#include "app/windowplacement.h"
#include "forms/deviceform.h"
#include "loggers/tabletdevice.h"
#include "onewire/adaptersession.h"
#include "onewire/romcode.h"
#include "sim/simds1922.h"
#include "tests/support/lxlfixtures.h"
#include "tests/support/scripteddialogs.h"
#include "tests/support/simtestline.h"

#include <QAction>
#include <QApplication>
#include <QFile>
#include <QListWidget>
#include <QScreen>
#include <QStackedWidget>
#include <QTemporaryDir>
#include <QTest>
#include <QTranslator>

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
            QTest::mouseClick(list->viewport(), Qt::LeftButton, {}, list->visualItemRect(list->item(row)).center());
            QCOMPARE(panel.currentDevice(), panel.adapterSession().loggers().at(index));
            return;
        }
    }
    QFAIL("the logger is not listed");
}

} // namespace

class TestWindowSize : public QObject
{
    Q_OBJECT

private slots:
    void everyViewFitsASmallScreen_data();
    void everyViewFitsASmallScreen();
    void firstStartFitsTheScreen();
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

    // The fullest pages: a humidity logger (every group of the state page)
    // read on the device panel, and a file open on the file page.
    SimTestLine bus;
    auto* chip = bus.add(new sim::SimDS1922(sim::SimDS1922::romFor(0x3B62), sim::SimDS1922::Model::DS1923));
    chip->startDemoMission();
    MainForm window;
    window.show();
    QVERIFY(QTest::qWaitForWindowExposed(&window));
    selectLogger(*window.devicePage(), chip);
    window.findChild<QAction*>(QStringLiteral("a_file_open"))->trigger();
    QVERIFY(dialogs.messageTexts().isEmpty());

    QStringList tooLarge;
    for (const MainForm::View& view : MainForm::views()) {
        window.findChild<QAction*>(QLatin1String(view.action))->trigger();
        QApplication::processEvents();
        const QSize least = window.minimumSizeHint().expandedTo(window.minimumSize());
        if (least.width() > SmallestWindow.width() || least.height() > SmallestWindow.height())
            tooLarge.append(QLatin1String(view.action) + QLatin1Char(' ') + sizeText(least));
    }
    QVERIFY2(tooLarge.isEmpty(), qPrintable(tooLarge.join(QStringLiteral("; ")) + QStringLiteral("\npages: ")
                                      + pageMinimums(window)));

    // And it really goes that small.
    window.resize(SmallestWindow);
    QCOMPARE(window.size(), SmallestWindow);
    QCoreApplication::removeTranslator(&translator);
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

QTEST_MAIN(TestWindowSize)
#include "test_windowsize.moc"
