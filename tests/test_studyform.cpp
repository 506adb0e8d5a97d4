// Zelkor — 1-Wire data logger tool. SPDX-License-Identifier: GPL-3.0-or-later
// "Картирование…" on the archive page: the chosen missions as one study, its
// window, limits and labels, and the three documents it saves.
#include "archive/archivestore.h"
#include "forms/archiveform.h"
#include "forms/studyform.h"
#include "tests/support/accessiblenames.h"
#include "tests/support/archivefixtures.h"
#include "tests/support/scripteddialogs.h"

#include <qwt_plot.h>
#include <qwt_plot_curve.h>

#include <QtTest>
#include <QtWidgets>

class TestStudyForm : public QObject
{
    Q_OBJECT

private slots:
    void initTestCase();
    void selectedMissionsOpenAsOneStudy();
    void savesPdfCsvAndJson_data();
    void savesPdfCsvAndJson();

private:
    /// The archive page on a fresh archive of three demo missions, all rows selected.
    std::unique_ptr<ArchiveForm> pageWithMissions();
    StudyForm* openStudy(ArchiveForm* page);

    QTemporaryDir dir;
    ArchiveLocation location;
    QVector<ArchiveMission> missions;
};

void TestStudyForm::initTestCase()
{
    location = ArchiveLocation::parse(dir.filePath(QStringLiteral("archive.sqlite")));
    ArchiveStore store;
    QCOMPARE(store.open(location), ArchiveStore::OpenStatus::Open);
    // The same demo mission read after four, two and three hours: the window
    // all three cover ends with the shortest.
    const int hours[] = { 4, 2, 3 };
    for (quint64 serial = 1; serial <= 3; ++serial)
        QVERIFY(store.importBytes(demoMissionLxl(serial, hours[serial - 1]), QStringLiteral("%1.lxl").arg(serial)).stored());
    missions = store.missions({});
    QCOMPARE(missions.size(), 3);
}

std::unique_ptr<ArchiveForm> TestStudyForm::pageWithMissions()
{
    auto page = std::make_unique<ArchiveForm>();
    page->setLocation(location);
    page->show();
    page->refresh();
    page->findChild<QTableWidget*>(QStringLiteral("tb_missions"))->selectAll();
    return page;
}

StudyForm* TestStudyForm::openStudy(ArchiveForm* page)
{
    page->on_bt_study_clicked();
    return page->findChild<StudyForm*>();
}

void TestStudyForm::selectedMissionsOpenAsOneStudy()
{
    ScriptedDialogs dialogs;
    auto page = pageWithMissions();
    page->findChild<QTableWidget*>(QStringLiteral("tb_missions"))->clearSelection();
    page->on_bt_study_clicked();
    QVERIFY(!page->findChild<StudyForm*>());
    QCOMPARE(dialogs.messageTexts().size(), 1);

    page->findChild<QTableWidget*>(QStringLiteral("tb_missions"))->selectAll();
    StudyForm* form = openStudy(page.get());
    QVERIFY(form);
    QVERIFY(form->isVisible());
    QVERIFY2(accessibilityFaults(form).isEmpty(), qPrintable(accessibilityFaults(form).join(QLatin1Char('\n'))));

    // The window is the period every mission covers: from the common start to
    // the end of the shortest read.
    const QDateTime shortest = missions.at(2).lastSample;
    QCOMPARE(form->overlap().first, missions.at(0).firstSample);
    QCOMPARE(form->overlap().second, shortest);
    const MappingStudy& study = form->study();
    QCOMPARE(study.options().to, shortest);
    QCOMPARE(study.positions().size(), 3);
    QVERIFY(study.notCovering().isEmpty());
    auto* table = form->findChild<QTableWidget*>(QStringLiteral("tb_positions"));
    QCOMPARE(table->rowCount(), 3);
    QCOMPARE(form->plot()->itemList(QwtPlotItem::Rtti_PlotCurve).size(), 3);
    QVERIFY(!form->plot()->accessibleDescription().isEmpty());

    // A later end: the two shorter reads no longer cover it, and say so.
    auto* to = form->findChild<QDateTimeEdit*>(QStringLiteral("dt_to"));
    to->setDateTime(missions.at(0).lastSample);
    QCOMPARE(form->study().notCovering().size(), 2);
    QCOMPARE(form->study().notCovering(), (QVector<int> { 1, 2 }));
    QCOMPARE(table->item(2, 9)->text(), QStringLiteral("конец раньше"));
    QCOMPARE(table->item(0, 9)->text(), QStringLiteral("весь"));
    form->findChild<QPushButton*>(QStringLiteral("bt_overlap"))->click();
    QVERIFY(form->study().notCovering().isEmpty());

    // The study's limits replace the loggers' thresholds: the demo logs stay
    // within a few degrees, so 20..30 °C puts all three below.
    auto* limits = form->findChild<QCheckBox*>(QStringLiteral("cb_limits"));
    auto* low = form->findChild<QDoubleSpinBox*>(QStringLiteral("sb_low"));
    QVERIFY(!low->isEnabled());
    limits->setChecked(true);
    QVERIFY(low->isEnabled());
    form->findChild<QDoubleSpinBox*>(QStringLiteral("sb_high"))->setValue(30);
    low->setValue(20);
    QCOMPARE(form->study().options().low, 20.0);
    QCOMPARE(form->study().outsideLimits().size(), 3);

    // Labels: a bad line is refused with its number, a good file names the rows.
    const QString labels = dir.filePath(QStringLiteral("labels.csv"));
    QFile file(labels);
    QVERIFY(file.open(QIODevice::WriteOnly));
    file.write("rom;label\n" + study.positions().at(0).rom.toLatin1() + ";Door\nshelf;Shelf\n");
    file.close();
    dialogs.fileNames = QStringList { labels };
    form->findChild<QPushButton*>(QStringLiteral("bt_labels"))->click();
    QVERIFY(form->findChild<QLabel*>(QStringLiteral("lb_labels"))->text().contains(labels + QStringLiteral(":3:")));
    QCOMPARE(table->item(0, 0)->text(), study.positions().at(0).rom);
    QVERIFY(file.open(QIODevice::WriteOnly));
    file.write("rom;label\n" + study.positions().at(1).rom.toLatin1() + ";Door\n");
    file.close();
    QVERIFY(form->setLabelsFile(labels));
    QCOMPARE(table->item(1, 0)->text(), QStringLiteral("Door"));
    QCOMPARE(table->item(0, 0)->text(), study.positions().at(0).rom);
}

void TestStudyForm::savesPdfCsvAndJson_data()
{
    QTest::addColumn<QString>("button");
    QTest::addColumn<QString>("name");
    QTest::addColumn<QByteArray>("start");
    QTest::newRow("pdf") << QStringLiteral("bt_savePdf") << QStringLiteral("study") << QByteArray("%PDF-");
    QTest::newRow("csv") << QStringLiteral("bt_saveCsv") << QStringLiteral("study") << QByteArray("label;rom;");
    QTest::newRow("json") << QStringLiteral("bt_saveJson") << QStringLiteral("study.json") << QByteArray("{");
}

void TestStudyForm::savesPdfCsvAndJson()
{
    QFETCH(QString, button);
    QFETCH(QString, name);
    QFETCH(QByteArray, start);
    ScriptedDialogs dialogs;
    auto page = pageWithMissions();
    StudyForm* form = openStudy(page.get());
    QVERIFY(form);
    QTemporaryDir out;
    dialogs.fileNames = QStringList { out.filePath(name) };
    form->findChild<QPushButton*>(button)->click();
    QCOMPARE(dialogs.messageTexts(), QStringList { QStringLiteral("Сохранение завершено") });
    // A name without an extension gets the format's.
    const QStringList files = QDir(out.path()).entryList(QDir::Files | QDir::Hidden);
    QCOMPARE(files.size(), 1);
    QVERIFY(files.first().endsWith(QLatin1Char('.') + button.mid(7).toLower()));
    QFile saved(out.filePath(files.first()));
    QVERIFY(saved.open(QIODevice::ReadOnly));
    QVERIFY(saved.readAll().trimmed().startsWith(start));
}

QTEST_MAIN(TestStudyForm)
#include "test_studyform.moc"
