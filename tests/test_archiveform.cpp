// Zelkor — 1-Wire data logger tool. SPDX-License-Identifier: GPL-3.0-or-later
// The archive from the program: reads land in it, the page "Архив" finds,
// opens and compares them, and "Параметры" > "Архив…" keeps no password in clear.
#include "app/mainform.h"
#include "archive/archivefeeder.h"
#include "archive/archiveoptions.h"
#include "archive/archivequeue.h"
#include "archive/archivestore.h"
#include "archive/missionsummary.h"
#include "core/settings.h"
#include "data/tabletdevice_data.h"
#include "forms/archiveform.h"
#include "forms/archivesettingsform.h"
#include "forms/deviceform.h"
#include "sim/simds1922.h"
#include "tests/support/archivefixtures.h"
#include "tests/support/scripteddialogs.h"
#include "tests/support/simtestline.h"

#include <qwt_plot.h>
#include <qwt_plot_curve.h>

#include <QtTest>
#include <QtWidgets>

namespace
{

// The panel's row of `chip`, whichever byte order the list shows.
int rowOf(QListWidget* list, const sim::SimDevice* chip)
{
    const QString rom = QString::fromLatin1(chip->rom().toHex()).toUpper();
    QString reversed;
    for (int i = 14; i >= 0; i -= 2)
        reversed += rom.mid(i, 2);
    for (int row = 0; row < list->count(); ++row)
        if (list->item(row)->text().endsWith(rom) || list->item(row)->text().endsWith(reversed))
            return row;
    return -1;
}

void clickRow(QListWidget* list, int row)
{
    QTest::mouseClick(list->viewport(), Qt::LeftButton, {}, list->visualItemRect(list->item(row)).center());
}

template <typename T>
T* child(QWidget* parent, const char* name)
{
    T* widget = parent->findChild<T*>(QLatin1String(name));
    if (!widget)
        qWarning("no %s", name);
    return widget;
}

} // namespace

class TestArchiveForm : public QObject
{
    Q_OBJECT

private slots:
    void init();
    void readsLandOnTheArchivePage();
    void openedMissionSaves_data();
    void openedMissionSaves();
    void everyControlHasAnAccessibleName();
    void archiveChoiceKeepsNoPasswordInClear();
};

void TestArchiveForm::init()
{
    QFile::remove(ArchiveOptions::filePath());
    for (const char* suffix : { "", "-wal", "-shm" })
        QFile::remove(ArchiveLocation::defaultSqlitePath() + QLatin1String(suffix));
    QDir(ArchiveQueue::defaultFolder()).removeRecursively();
    QFile::remove(QDir::homePath() + QStringLiteral("/.pgpass"));
    qunsetenv("PGPASSFILE");
}

void TestArchiveForm::readsLandOnTheArchivePage()
{
    SimTestLine bus;
    QVector<sim::SimDS1922*> chips;
    for (quint64 serial : { 0x31, 0x32 }) {
        chips << bus.add(new sim::SimDS1922(sim::SimDevice::makeRom(0x41, serial), sim::SimDS1922::Model::DS1923));
        chips.last()->startDemoMission();
    }
    bus.advanceMs(4 * 3600 * 1000);
    ScriptedDialogs dialogs;
    QTemporaryDir out;
    MainForm window;
    window.show();
    ArchiveFeeder* feeder = ArchiveFeeder::installed();
    QVERIFY(feeder);
    DeviceForm* panel = window.devicePage();
    auto* list = child<QListWidget>(panel, "list_deviceList");
    panel->sl_poll();
    QCOMPARE(list->count(), 2);

    // A read in the device panel goes into the archive by itself.
    clickRow(list, rowOf(list, chips[0]));
    QVERIFY(panel->currentDevice() && panel->currentDevice()->isMemoryRead());
    QTRY_COMPARE_WITH_TIMEOUT(feeder->pending(), 0, 30000);
    QTRY_COMPARE(feeder->state(), ArchiveFeeder::State::Idle);
    QVERIFY(ArchiveQueue().pending().isEmpty());

    window.findChild<QAction*>(QStringLiteral("a_file_archive"))->trigger();
    ArchiveForm* page = window.archivePage();
    QVERIFY(page->isVisible());
    auto* table = child<QTableWidget>(page, "tb_missions");
    QCOMPARE(table->rowCount(), 1);

    clickRow(list, rowOf(list, chips[1]));  // the panel reads on while the archive page is away
    window.findChild<QAction*>(QStringLiteral("a_device_short"))->trigger();
    clickRow(list, rowOf(list, chips[1]));
    QTRY_COMPARE_WITH_TIMEOUT(feeder->pending(), 0, 30000);
    window.findChild<QAction*>(QStringLiteral("a_file_archive"))->trigger();
    QTRY_COMPARE(table->rowCount(), 2);

    // Filtering by a part of the ROM code.
    const QString rom = page->shownMissions().at(0).rom;
    child<QLineEdit>(page, "ed_search")->setText(rom.left(4));
    QTRY_COMPARE(table->rowCount(), 1);
    child<QLineEdit>(page, "ed_search")->clear();
    QTRY_COMPARE(table->rowCount(), 2);

    // One mission opens with the views of a file and saves as PDF.
    table->selectRow(0);
    QTest::mouseClick(child<QPushButton>(page, "bt_open"), Qt::LeftButton);
    QVERIFY(child<QWidget>(page, "pg_mission")->isVisible());
    QVERIFY(page->openedImage());
    QCOMPARE(page->openedImage()->modelName(), page->shownMissions().at(0).model);
    QTest::mouseClick(child<QPushButton>(page, "bt_back"), Qt::LeftButton);
    QVERIFY(!page->openedImage());

    // Both on one plot, on the real time axis, with a legend.
    table->selectAll();
    QTest::mouseClick(child<QPushButton>(page, "bt_compare"), Qt::LeftButton);
    QVERIFY(child<QWidget>(page, "pg_compare")->isVisible());
    const QwtPlotItemList curves = page->comparePlot()->itemList(QwtPlotItem::Rtti_PlotCurve);
    QCOMPARE(curves.size(), 2);
    QVERIFY(page->comparePlot()->legend());
    const auto* curve = static_cast<const QwtPlotCurve*>(curves.first());
    const QDateTime firstTime = QDateTime::fromMSecsSinceEpoch(qint64(curve->sample(0).x()));
    QVERIFY(firstTime == page->shownMissions().at(0).firstSample || firstTime == page->shownMissions().at(1).firstSample);
}

void TestArchiveForm::openedMissionSaves_data()
{
    QTest::addColumn<QString>("button");
    QTest::addColumn<QString>("answer");  // the file dialog's answer
    QTest::addColumn<QString>("written");  // the file expected, empty when the save must fail
    QTest::newRow("pdf") << "bt_savePdf" << "m.pdf" << "m.pdf";
    QTest::newRow("csv") << "bt_saveCsv" << "m.csv" << "m.csv";
    QTest::newRow("json") << "bt_saveJson" << "m.json" << "m.json";
    QTest::newRow("json, no extension typed") << "bt_saveJson" << "m" << "m.json";
    QTest::newRow("json, folder missing") << "bt_saveJson" << "missing/m.json" << "";
    QTest::newRow("lxl: the archived bytes") << "bt_saveLxl" << "m.lxl" << "m.lxl";
}

void TestArchiveForm::openedMissionSaves()
{
    QFETCH(QString, button);
    QFETCH(QString, answer);
    QFETCH(QString, written);
    const QByteArray lxl = demoMissionLxl(7, 3);
    QVERIFY(!lxl.isEmpty());
    const ArchiveLocation location = ArchiveLocation::parse(QString());
    {
        ArchiveStore store;
        QCOMPARE(store.open(location), ArchiveStore::OpenStatus::Open);
        QCOMPARE(store.importBytes(lxl, QStringLiteral("a.lxl")).outcome, ArchiveStore::Outcome::Added);
    }
    ScriptedDialogs dialogs;
    QTemporaryDir out;
    ArchiveForm page;
    page.setLocation(location);
    page.show();
    page.refresh();
    QCOMPARE(page.shownMissions().size(), 1);
    const ArchiveMission mission = page.shownMissions().first();
    child<QTableWidget>(&page, "tb_missions")->selectRow(0);
    QTest::mouseClick(child<QPushButton>(&page, "bt_open"), Qt::LeftButton);
    QVERIFY(page.openedImage());

    dialogs.fileNames = QStringList { out.filePath(answer) };
    QTest::mouseClick(child<QPushButton>(&page, qPrintable(button)), Qt::LeftButton);
    const QStringList messages = dialogs.messageTexts();
    QCOMPARE(messages.size(), 1);
    if (written.isEmpty()) {
        QVERIFY2(messages.first().startsWith(QStringLiteral("Ошибка при записи файла")), qPrintable(messages.first()));
        QCOMPARE(QDir(out.path()).entryList(QDir::AllEntries | QDir::NoDotAndDotDot), QStringList());
        return;
    }
    QCOMPARE(messages.first(), QStringLiteral("Сохранение завершено"));
    QFile file(out.filePath(written));
    QVERIFY(file.open(QIODevice::ReadOnly));
    const QByteArray bytes = file.readAll();
    const QString rom = MissionSummary::shownRom(mission.rom);
    if (written.endsWith(QLatin1String(".pdf"))) {
        QVERIFY(bytes.startsWith("%PDF-"));
    } else if (written.endsWith(QLatin1String(".csv"))) {
        QVERIFY(QString::fromUtf8(bytes).contains(rom));
    } else if (written.endsWith(QLatin1String(".json"))) {
        QJsonParseError error;
        const QJsonObject json = QJsonDocument::fromJson(bytes, &error).object();
        QVERIFY2(error.error == QJsonParseError::NoError, qPrintable(error.errorString()));
        QCOMPARE(json.value(QStringLiteral("format")).toString(), QStringLiteral("zelkor-logger/1"));
        QCOMPARE(json.value(QStringLiteral("rom")).toString(), rom);
        QCOMPARE(json.value(QStringLiteral("model")).toString(), mission.model);
        const QJsonObject run = json.value(QStringLiteral("mission")).toObject();
        QCOMPARE(run.value(QStringLiteral("start")).toString(), mission.missionStart.toString(Qt::ISODate));
        QCOMPARE(run.value(QStringLiteral("samplesCounted")).toInt(), mission.samples);
    } else {
        QCOMPARE(bytes, lxl);
    }
}

void TestArchiveForm::everyControlHasAnAccessibleName()
{
    ArchiveForm page;
    ArchiveSettingsForm settings;
    // The short column name in the interface's language, spelled out as its tooltip.
    const QTableWidgetItem* mkt = page.findChild<QTableWidget*>(QStringLiteral("tb_missions"))
                                      ->horizontalHeaderItem(ArchiveForm::MktColumn);
    QCOMPARE(mkt->text(), QStringLiteral("СКТ"));
    QCOMPARE(mkt->toolTip(), QStringLiteral("Средняя кинетическая температура"));
    for (QWidget* form : std::initializer_list<QWidget*> { &page, &settings })
        for (QWidget* w : form->findChildren<QWidget*>()) {
            const bool control = qobject_cast<QAbstractButton*>(w) || qobject_cast<QLineEdit*>(w)
                || qobject_cast<QAbstractSpinBox*>(w) || qobject_cast<QTableWidget*>(w)
                || qobject_cast<QTabWidget*>(w) || qobject_cast<QDialogButtonBox*>(w);
            // Qt's own parts of a control (a tab bar's scroll buttons, the box's buttons) carry its name.
            const bool inner = w->objectName().startsWith(QLatin1String("qt_")) || w->objectName().isEmpty();
            // The views of a file are pages of their own, borrowed here.
            bool borrowed = false;
            for (QWidget* p = w->parentWidget(); p && p != form; p = p->parentWidget())
                borrowed = borrowed || QByteArray(p->metaObject()->className()).endsWith("Form");
            if (borrowed)
                continue;
            if (control && !inner)
                QVERIFY2(!w->accessibleName().isEmpty(), qPrintable(w->objectName()));
        }
}

void TestArchiveForm::archiveChoiceKeepsNoPasswordInClear()
{
    qRegisterMetaType<ArchiveLocation>();
    ScriptedDialogs dialogs;
    ArchiveSettingsForm form;
    QSignalSpy chosen(&form, &ArchiveSettingsForm::sg_archiveChosen);
    form.open(ArchiveLocation());
    child<QRadioButton>(&form, "rb_postgres")->setChecked(true);
    child<QLineEdit>(&form, "ed_url")->setText(QStringLiteral("postgresql://op:urlsecret@db.example/arch"));
    child<QLineEdit>(&form, "ed_password")->setText(QStringLiteral("s3cret"));
    child<QCheckBox>(&form, "cb_autoImport")->setChecked(false);
    form.accept();
    QCOMPARE(chosen.size(), 1);
    const ArchiveLocation location = chosen.at(0).at(0).value<ArchiveLocation>();
    QCOMPARE(location.password(), QStringLiteral("s3cret"));
    auto fileText = [](const QString& path) {
        QFile file(path);
        return file.open(QIODevice::ReadOnly) ? QString::fromUtf8(file.readAll()) : QString();
    };
    QString stored = fileText(ArchiveOptions::filePath());
    QVERIFY2(stored.contains(QStringLiteral("db.example")) && !stored.contains(QStringLiteral("secret")),
        qPrintable(stored));
    QVERIFY(!ArchiveOptions::autoImport());
    QVERIFY(!QFile::exists(ArchiveOptions::pgpassPath()));

    // Asked for: the password goes to ~/.pgpass, readable by its owner only.
    form.open(location);
    QCOMPARE(child<QLineEdit>(&form, "ed_password")->text(), QStringLiteral("s3cret"));
    child<QCheckBox>(&form, "cb_savePassword")->setChecked(true);
    form.accept();
    QCOMPARE(fileText(ArchiveOptions::pgpassPath()), QStringLiteral("db.example:*:arch:op:s3cret\n"));
    const QFileDevice::Permissions others = QFileDevice::ReadGroup | QFileDevice::WriteGroup | QFileDevice::ExeGroup
        | QFileDevice::ReadOther | QFileDevice::WriteOther | QFileDevice::ExeOther;
    QCOMPARE(QFile::permissions(ArchiveOptions::pgpassPath()) & others, QFileDevice::Permissions());
    stored = fileText(ArchiveOptions::filePath());
    QVERIFY(!stored.contains(QStringLiteral("secret")));

    // A malformed URL is refused with a message; nothing changes.
    child<QLineEdit>(&form, "ed_url")->setText(QStringLiteral("postgresql://h/db?options=-c"));
    form.accept();
    QCOMPARE(dialogs.asked.size(), 1);
    QCOMPARE(chosen.size(), 2);
}

QTEST_MAIN(TestArchiveForm)
#include "test_archiveform.moc"
