// Zelkor — 1-Wire data logger tool. SPDX-License-Identifier: GPL-3.0-or-later
// The main window: view switching, the settings menus and what they store,
// the language notice, password access, the information dialogs, the adapter
// choice and the window's place on screen.
#include "app/mainform.h"
#include "app/windowplacement.h"
#include "core/displaysettings.h"
#include "core/settings.h"
#include "core/unitformat.h"
#include "forms/compatibilityform.h"
#include "forms/deviceform.h"
#include "forms/fileform.h"
#include "forms/sequenceform.h"
#include "forms/measurementform.h"
#include "forms/passwordform.h"
#include "forms/progversionform.h"
#include "forms/supportedlistform.h"
#include "forms/vendorform.h"
#include "onewire/adaptersession.h"
#include "onewire/lineportregistry.h"
#include "sim/simports.h"
#include "tests/support/scripteddialogs.h"

#include <QAction>
#include <QApplication>
#include <QDesktopServices>
#include <QDoubleSpinBox>
#include <QDir>
#include <QFile>
#include <QLineEdit>
#include <QLabel>
#include <QListWidget>
#include <QMenu>
#include <QScreen>
#include <QPushButton>
#include <QStackedWidget>
#include <QTest>
#include <QTranslator>
#include <QWindow>

namespace
{

const QStringList viewActions { "a_device_short", "a_device_state", "a_device_curve", "a_device_histogram",
    "a_device_table", "a_device_autoProg", "a_file_info", "a_file_curve", "a_file_histogram", "a_file_table",
    "a_file_processing", "a_file_validation" };

QAction* action(const MainForm& window, const QString& name)
{
    auto* found = window.findChild<QAction*>(name);
    if (!found)
        qFatal("no action %s", qPrintable(name));
    return found;
}

QStringList checkedOf(const MainForm& window, const QStringList& names)
{
    QStringList checked;
    for (const QString& name : names)
        if (action(window, name)->isChecked())
            checked.append(name);
    return checked;
}

template <typename T> T* topLevel()
{
    for (QWidget* widget : QApplication::topLevelWidgets())
        if (auto* found = qobject_cast<T*>(widget))
            return found;
    return nullptr;
}

/// The stored value of a field as a fresh start reads it from Settings.bin.
int storedAfterRestart(const QString& field)
{
    Settings& settings = Settings::instance();
    settings.load();
    const QMap<QString, int> values {
        { "temperatureUnit", settings.temperatureUnit() },
        { "temperaturePrecision", settings.temperaturePrecision() },
        { "humidityPrecision", settings.humidityPrecision() },
        { "lxFamily", settings.lxFamily() },
        { "addCommentToFileName", settings.addCommentToFileName() },
        { "pdfColour", settings.pdfColour() },
        { "language", settings.language() },
    };
    if (!values.contains(field))
        qFatal("no field %s", qPrintable(field));
    return values.value(field);
}

void writeFile(const QString& path, const QByteArray& content)
{
    QDir().mkpath(QFileInfo(path).path());
    QFile file(path);
    QVERIFY(file.open(QIODevice::WriteOnly));
    file.write(content);
}

} // namespace

class TestMainForm : public QObject
{
    Q_OBJECT

private slots:
    void init();
    void viewSwitching_data();
    void viewSwitching();
    void shortSummaryAsksForTheFullState();
    void settingsChoicesSurviveARestart_data();
    void settingsChoicesSurviveARestart();
    void storedValuesOutOfRangeShowTheFirstChoice();
    void languageNoticeOnlyOnAChange();
    void qtsOwnTextsFollowTheLanguage();
    void wizardIsOwnedByTheMainWindow();
    void versionShowsTheBuildDate();
    void passwordAccess();
    void activationEnergyField();
    void informationDialogs_data();
    void informationDialogs();
    void supportedLoggerPages();
    void adapterMenuChoosesThePort();
    void adapterMenuShowsTheEnvironmentOverride();
    void windowComesBackWhereItWas();
    void placementFitsAScreenThatExists_data();
    void placementFitsAScreenThatExists();
};

void TestMainForm::init()
{
    QFile::remove(Settings::folder() + QLatin1Char('/') + Settings::instance().fileName());
    Settings::instance().load();
    Settings::instance().setPasswordEnabled(false);
    Settings::instance().setPassword(nullptr);
    QFile::remove(LinePortRegistry::portFilePath());
    QDir(sim::SimPorts::linesFolder()).removeRecursively();
    QFile::remove(WindowPlacement::filePath());
    qunsetenv("ZELKOR_PORT");
}

// The MKT's activation energy is typed in the "Параметры" menu, kept within
// its limits, and comes back with the next start.
void TestMainForm::activationEnergyField()
{
    QFile::remove(Settings::folder() + QStringLiteral("/Statistics.ini"));
    Settings::instance().load();
    {
        MainForm window;
        auto* field = window.findChild<QDoubleSpinBox*>(QStringLiteral("sb_activationEnergy"));
        QVERIFY(field);
        QVERIFY(!field->accessibleName().isEmpty());
        QCOMPARE(field->value(), 83.144);
        QCOMPARE(field->minimum(), 40.0);
        QCOMPARE(field->maximum(), 150.0);
        field->setValue(100.5);
        QCOMPARE(Settings::instance().activationEnergy(), 100.5);
    }
    Settings::instance().load();
    MainForm window;
    QCOMPARE(window.findChild<QDoubleSpinBox*>(QStringLiteral("sb_activationEnergy"))->value(), 100.5);
    QFile::remove(Settings::folder() + QStringLiteral("/Statistics.ini"));
    Settings::instance().load();
}

void TestMainForm::viewSwitching_data()
{
    QTest::addColumn<QString>("trigger");
    QTest::addColumn<QString>("checked");
    QTest::addColumn<int>("page");
    QTest::addColumn<int>("deviceMode");
    QTest::addColumn<int>("fileView"); // -1: the file page is not asked
    QTest::addColumn<bool>("exportEnabled");
    QTest::newRow("short") << "a_device_short"
                           << "a_device_short" << 0 << 2 << -1 << false;
    QTest::newRow("state") << "a_device_state"
                           << "a_device_state" << 0 << 3 << -1 << false;
    QTest::newRow("curve") << "a_device_curve"
                           << "a_device_curve" << 0 << 4 << -1 << false;
    QTest::newRow("histogram") << "a_device_histogram"
                               << "a_device_histogram" << 0 << 5 << -1 << false;
    QTest::newRow("table") << "a_device_table"
                           << "a_device_table" << 0 << 6 << -1 << false;
    QTest::newRow("auto") << "a_device_autoProg"
                          << "a_device_autoProg" << 0 << 7 << -1 << false;
    QTest::newRow("file info") << "a_file_info"
                               << "a_file_info" << 1 << 1 << 2 << true;
    QTest::newRow("file curve") << "a_file_curve"
                                << "a_file_curve" << 1 << 1 << 3 << true;
    QTest::newRow("file histogram") << "a_file_histogram"
                                    << "a_file_histogram" << 1 << 1 << 4 << true;
    QTest::newRow("file table") << "a_file_table"
                                << "a_file_table" << 1 << 1 << 5 << true;
    QTest::newRow("conversion") << "a_file_processing"
                                << "a_file_processing" << 1 << 1 << 6 << false;
    QTest::newRow("verification") << "a_file_validation"
                                  << "a_file_validation" << 1 << 1 << 7 << false;
    QTest::newRow("open") << "a_file_open"
                          << "a_file_info" << 1 << 1 << 2 << true;
}

void TestMainForm::viewSwitching()
{
    // "Открыть файл" asks for a file: cancelled here.
    ScriptedDialogs dialogs;
    QFETCH(QString, trigger);
    QFETCH(QString, checked);
    QFETCH(int, page);
    QFETCH(int, deviceMode);
    QFETCH(int, fileView);
    QFETCH(bool, exportEnabled);
    MainForm window;
    QCOMPARE(checkedOf(window, viewActions), QStringList { "a_device_short" });

    // From a view of the other page, so every state has to change; and twice,
    // since triggering a checked entry would uncheck it on its own.
    const QString other = page == 0 ? QStringLiteral("a_file_validation") : QStringLiteral("a_device_table");
    action(window, other)->trigger();
    window.filePage()->showView(9);
    for (int round = 0; round < 2; ++round) {
        action(window, trigger)->trigger();
        QCOMPARE(checkedOf(window, viewActions), QStringList { checked });
        QCOMPARE(window.findChild<QStackedWidget*>("stackedWidget")->currentIndex(), page);
        QCOMPARE(window.findChild<QStackedWidget*>("stackedWidget")->currentWidget(),
            page == 0 ? static_cast<QWidget*>(window.devicePage()) : window.filePage());
        QCOMPARE(window.devicePage()->viewMode(), deviceMode);
        QCOMPARE(window.filePage()->currentView(), fileView < 0 ? 9 : fileView);
        for (const char* command : { "a_device_newMission", "a_device_stopMission", "a_device_save" })
            QCOMPARE(action(window, command)->isEnabled(), page == 0);
        QCOMPARE(action(window, "a_file_export")->isEnabled(), exportEnabled);
    }
}

void TestMainForm::shortSummaryAsksForTheFullState()
{
    MainForm window;
    emit window.devicePage()->sg_showStateForm();
    QCOMPARE(checkedOf(window, viewActions), QStringList { "a_device_state" });
    QCOMPARE(window.devicePage()->viewMode(), 3);
}

void TestMainForm::settingsChoicesSurviveARestart_data()
{
    QTest::addColumn<QString>("trigger");
    QTest::addColumn<QString>("field");
    QTest::addColumn<int>("stored");
    QTest::addColumn<QStringList>("checkedAfter"); // of `group`
    QTest::addColumn<QStringList>("group");
    QTest::addColumn<QList<int>>("formats"); // temperature unit and decimals, humidity decimals
    const QStringList units { "a_temperature_d1", "a_temperature_d2", "a_temperature_d3" };
    const QStringList tPrec { "a_temperature_p1", "a_temperature_p2", "a_temperature_p3",
        "a_temperature_p4" };
    const QStringList hPrec { "a_humidity_p1", "a_humidity_p2", "a_humidity_p3", "a_humidity_p4" };
    const QStringList pdf { "a_pdf_black", "a_pdf_colourful" };
    const QStringList lang { "a_language_en", "a_language_ru" };
    // Defaults: °C, 4 and 4 decimals, LX family on, colour PDF, Russian.
    QTest::newRow("fahrenheit") << "a_temperature_d2"
                                << "temperatureUnit" << 1 << QStringList { units[1] } << units
                                << QList<int> { 1, 4, 4 };
    QTest::newRow("kelvin") << "a_temperature_d3"
                            << "temperatureUnit" << 2 << QStringList { units[2] } << units
                            << QList<int> { 2, 4, 4 };
    QTest::newRow("temperature 0.0") << "a_temperature_p1"
                                     << "temperaturePrecision" << 0 << QStringList { tPrec[0] } << tPrec
                                     << QList<int> { 0, 1, 4 };
    QTest::newRow("temperature 0.000")
        << "a_temperature_p3"
        << "temperaturePrecision" << 2 << QStringList { tPrec[2] } << tPrec << QList<int> { 0, 3, 4 };
    QTest::newRow("humidity 0.00") << "a_humidity_p2"
                                   << "humidityPrecision" << 1 << QStringList { hPrec[1] } << hPrec
                                   << QList<int> { 0, 4, 2 };
    QTest::newRow("LX family off") << "a_sensType_lx"
                                   << "lxFamily" << 0 << QStringList {} << QStringList { "a_sensType_lx" }
                                   << QList<int> { 0, 4, 4 };
    QTest::newRow("comment in names")
        << "a_autoiSave_addComment"
        << "addCommentToFileName" << 1 << QStringList { "a_autoiSave_addComment" }
        << QStringList { "a_autoiSave_addComment" } << QList<int> { 0, 4, 4 };
    QTest::newRow("black PDF") << "a_pdf_black"
                               << "pdfColour" << 0 << QStringList { pdf[0] } << pdf << QList<int> { 0, 4, 4 };
    QTest::newRow("English") << "a_language_en"
                             << "language" << 1 << QStringList { lang[0] } << lang << QList<int> { 0, 4, 4 };
}

void TestMainForm::settingsChoicesSurviveARestart()
{
    QFETCH(QString, trigger);
    QFETCH(QString, field);
    QFETCH(int, stored);
    QFETCH(QStringList, checkedAfter);
    QFETCH(QStringList, group);
    QFETCH(QList<int>, formats);
    ScriptedDialogs dialogs;
    {
        MainForm window;
        action(window, trigger)->trigger();
        QCOMPARE(checkedOf(window, group), checkedAfter);
        QCOMPARE(
            (QList<int> { temperatureFormat.unit, temperatureFormat.precision, humidityFormat.precision }),
            formats);
    }
    // Back to the defaults in memory, as a new process starts; then read the file.
    temperatureFormat.unit = 0;
    temperatureFormat.precision = humidityFormat.precision = 2;
    QCOMPARE(storedAfterRestart(field), stored);
    MainForm window;
    QCOMPARE(checkedOf(window, group), checkedAfter);
    QCOMPARE((QList<int> { temperatureFormat.unit, temperatureFormat.precision, humidityFormat.precision }),
        formats);
    QCOMPARE(storedAfterRestart(field), stored);
}

void TestMainForm::storedValuesOutOfRangeShowTheFirstChoice()
{
    Settings& settings = Settings::instance();
    settings.setTemperatureUnit(5);
    settings.setTemperaturePrecision(-1);
    settings.setHumidityPrecision(4);
    settings.setPdfColour(7);
    settings.setLanguage(3);
    ScriptedDialogs dialogs;
    MainForm window;
    QCOMPARE(checkedOf(window, { "a_temperature_d1", "a_temperature_d2", "a_temperature_d3" }),
        QStringList { "a_temperature_d1" });
    QCOMPARE(
        checkedOf(window, { "a_temperature_p1", "a_temperature_p2", "a_temperature_p3", "a_temperature_p4" }),
        QStringList { "a_temperature_p1" });
    QCOMPARE(checkedOf(window, { "a_humidity_p1", "a_humidity_p2", "a_humidity_p3", "a_humidity_p4" }),
        QStringList { "a_humidity_p1" });
    QCOMPARE(checkedOf(window, { "a_pdf_black", "a_pdf_colourful" }), QStringList { "a_pdf_black" });
    QCOMPARE(checkedOf(window, { "a_language_en", "a_language_ru" }), QStringList { "a_language_en" });
    QCOMPARE(temperatureFormat.unit, 0);
    QCOMPARE(temperatureFormat.precision, 1);
    QCOMPARE(humidityFormat.precision, 1);
    // Written back at once as shown; starting is no language change to announce.
    QCOMPARE(storedAfterRestart("temperatureUnit"), 0);
    QCOMPARE(storedAfterRestart("temperaturePrecision"), 0);
    QCOMPARE(storedAfterRestart("humidityPrecision"), 0);
    QCOMPARE(storedAfterRestart("pdfColour"), 0);
    QCOMPARE(storedAfterRestart("language"), 1);
    QVERIFY(dialogs.asked.isEmpty());
}

void TestMainForm::languageNoticeOnlyOnAChange()
{
    ScriptedDialogs dialogs;
    MainForm window;
    const QString title = window.windowTitle();
    action(window, "a_language_ru")->trigger();
    QVERIFY(dialogs.asked.isEmpty());
    QCOMPARE(checkedOf(window, { "a_language_en", "a_language_ru" }), QStringList { "a_language_ru" });
    // Each language named in itself, whichever is shown.
    QCOMPARE(action(window, "a_language_en")->text(), QStringLiteral("English"));
    QCOMPARE(action(window, "a_language_ru")->text(), QStringLiteral("Русский"));

    action(window, "a_language_en")->trigger();
    // In both languages, the title being in the one still shown.
    QCOMPARE(dialogs.messageTexts(),
             QStringList { "Перезапустите программу, чтобы изменение вступило в силу.\n"
                           "Restart the program for the change to take effect." });
    QCOMPARE(dialogs.asked.first().messageKind, 0);
    QCOMPARE(checkedOf(window, { "a_language_en", "a_language_ru" }), QStringList { "a_language_en" });
    action(window, "a_language_en")->trigger();
    QCOMPARE(dialogs.asked.size(), 1);
    QCOMPARE(Settings::instance().language(), 1);
    QCOMPARE(window.windowTitle(), title);
    QCOMPARE(action(window, "a_device_short")->text(), QStringLiteral("Главное")); // until the restart
}

void TestMainForm::versionShowsTheBuildDate()
{
    ProgVersionForm form;
    const QDate built = QDate::fromString(form.findChild<QLabel*>("lb_buildDT_value")->text(), Qt::ISODate);
    QVERIFY(built.isValid());
    const QByteArray epoch = qgetenv("SOURCE_DATE_EPOCH");
    if (!epoch.isEmpty())
        QCOMPARE(built, QDateTime::fromSecsSinceEpoch(epoch.toLongLong(), Qt::UTC).date());
    else // the day the build was configured, not a date written into the source
        QVERIFY(qAbs(built.daysTo(QDate::currentDate())) < 60);
}

void TestMainForm::wizardIsOwnedByTheMainWindow()
{
    MainForm window;
    window.show();
    SequenceForm* wizard = window.findChild<DeviceForm*>()->sequenceForm();
    wizard->show();
    QVERIFY(wizard->windowHandle());
    QCOMPARE(wizard->windowHandle()->transientParent(), window.windowHandle());
    wizard->hide();
}

void TestMainForm::qtsOwnTextsFollowTheLanguage()
{
    // Qt's file dialogs and standard buttons speak the interface's language.
    QTranslator russian;
    QVERIFY2(DisplaySettings::loadQtTranslation(russian, 0), "qttranslations5-l10n is not installed");
    QVERIFY(QCoreApplication::installTranslator(&russian));
    const QString cancel = QCoreApplication::translate("QPlatformTheme", "Cancel");
    const QString lookIn = QCoreApplication::translate("QFileDialog", "Look in:");
    QCoreApplication::removeTranslator(&russian);
    QCOMPARE(cancel, QStringLiteral("Отмена"));
    QVERIFY2(lookIn != QStringLiteral("Look in:"), qPrintable(lookIn));
    QTranslator english;
    QVERIFY(!DisplaySettings::loadQtTranslation(english, 1)); // Qt's own language
}

void TestMainForm::passwordAccess()
{
    ScriptedDialogs dialogs;
    MainForm window;
    const QByteArray none(8, char(0xFF));
    QAction* enable = action(window, "a_password_enable");
    QAction* set = action(window, "a_password_set");
    QVERIFY(!enable->isChecked());
    QVERIFY(!set->isEnabled());

    enable->trigger();
    auto* dialog = topLevel<PasswordForm>();
    QVERIFY(dialog && dialog->isVisible());
    QVERIFY(set->isEnabled());
    QVERIFY(Settings::instance().passwordEnabled());
    auto* edit = dialog->findChild<QLineEdit*>("ed_password");
    QCOMPARE(edit->echoMode(), QLineEdit::Password);
    auto* ok = dialog->findChild<QPushButton*>("bt_ok");

    QTest::keyClicks(edit, "123456789");
    QTest::mouseClick(ok, Qt::LeftButton);
    QCOMPARE(dialogs.messageTexts(), QStringList { "Максимально допустимый размер пароля: 8" });
    QCOMPARE(dialogs.asked.first().messageKind, 3);
    QVERIFY(dialog->isVisible());
    QCOMPARE(Settings::instance().password(), none);

    edit->clear();
    edit->setText(QStringLiteral("пароль12"));
    QTest::mouseClick(ok, Qt::LeftButton);
    QVERIFY(!dialog->isVisible());
    QCOMPARE(dialogs.asked.size(), 1);
    QCOMPARE(Settings::instance().password(),
        QByteArray("\xEF\xE0\xF0\xEE\xEB\xFC"
                   "12")); // Windows-1251
    QVERIFY(edit->text().isEmpty());

    // "Cancel" keeps the password and forgets what was typed.
    set->trigger();
    QVERIFY(dialog->isVisible());
    QTest::keyClicks(edit, "abc");
    QTest::mouseClick(dialog->findChild<QPushButton*>("bt_cancel"), Qt::LeftButton);
    QVERIFY(!dialog->isVisible());
    QVERIFY(edit->text().isEmpty());
    QCOMPARE(Settings::instance().password().left(2), QByteArray("\xEF\xE0"));

    enable->trigger();
    QVERIFY(!Settings::instance().passwordEnabled());
    QCOMPARE(Settings::instance().password(), none);
    QVERIFY(!set->isEnabled());
    QVERIFY(!dialog->isVisible());

    enable->trigger();
    QVERIFY(dialog->isVisible());
    QVERIFY(edit->text().isEmpty());
    QCOMPARE(Settings::instance().password(), none);
    dialog->hide();
}

void TestMainForm::informationDialogs_data()
{
    QTest::addColumn<QString>("trigger");
    QTest::addColumn<QString>("className");
    QTest::newRow("version") << "a_info_progVersion"
                             << "ProgVersionForm";
    QTest::newRow("supported") << "a_info_supportedDevice"
                               << "SupportedListForm";
    QTest::newRow("metrology") << "a_info_measurement"
                               << "MeasurementForm";
    QTest::newRow("maker") << "a_info_vendor"
                           << "VendorForm";
    QTest::newRow("compatible") << "a_info_compatibility"
                                << "CompatibilityForm";
}

void TestMainForm::informationDialogs()
{
    QFETCH(QString, trigger);
    QFETCH(QString, className);
    MainForm window;
    window.show();
    action(window, trigger)->trigger();
    QWidget* shown = nullptr;
    for (QWidget* widget : QApplication::topLevelWidgets())
        if (widget->isVisible() && widget != &window) {
            QVERIFY2(!shown, "one dialog only");
            shown = widget;
        }
    QVERIFY(shown);
    QCOMPARE(shown->metaObject()->className(), className.toLatin1().constData());
    QCOMPARE(shown->windowModality(), Qt::ApplicationModal);
    // Owned by the main window, so a window manager keeps it above.
    QVERIFY(shown->windowHandle() && window.windowHandle());
    QCOMPARE(shown->windowHandle()->transientParent(), window.windowHandle());
    QTest::mouseClick(shown->findChild<QPushButton*>("bt_close"), Qt::LeftButton);
    QVERIFY(!shown->isVisible());
}

/// Captures what the forms hand to the system's browser.
class UrlCatcher : public QObject
{
    Q_OBJECT

public:
    QList<QUrl> opened;

public slots:
    void open(const QUrl& url) { opened.append(url); }
};

void TestMainForm::supportedLoggerPages()
{
    UrlCatcher browser;
    QDesktopServices::setUrlHandler("https", &browser, "open");
    SupportedListForm form;
    auto* list = form.findChild<QListWidget*>("list_support");
    QCOMPARE(list->count(), 9);
    QCOMPARE(list->item(0)->text(), QStringLiteral("VE-1G (DS1921G-F5)"));
    QCOMPARE(list->item(8)->text(), QStringLiteral("LX-5L (DS1925L-F5)"));

    // A model without a page of its own opens the catalogue.
    for (int row : { 0, 1, 4 }) {
        list->setCurrentRow(row);
        emit list->itemDoubleClicked(list->item(row));
    }
    QTest::mouseClick(form.findChild<QPushButton*>("bt_openOnSite"), Qt::LeftButton);
    QDesktopServices::unsetUrlHandler("https");
    QCOMPARE(browser.opened.size(), 4);
    QVERIFY(browser.opened[0] != SupportedListForm::catalogueAddress());
    QCOMPARE(browser.opened[1], SupportedListForm::catalogueAddress());
    QCOMPARE(browser.opened[2], SupportedListForm::catalogueAddress());
    QCOMPARE(browser.opened[3], SupportedListForm::catalogueAddress());
    QVERIFY(!SupportedListForm::addressOf(-1).isValid());
    QVERIFY(!SupportedListForm::addressOf(9).isValid());
}

void TestMainForm::adapterMenuChoosesThePort()
{
    const QString lineFile = QDir(sim::SimPorts::linesFolder()).filePath("bench.json");
    writeFile(lineFile, R"({"devices": [{"type": "AdapterId"}]})");
    const QString linePort = QStringLiteral("sim:") + lineFile;
    LinePortRegistry::storePortName("sim:demo");
    AdapterSession session;
    QTest::ignoreMessage(QtDebugMsg, "Info: OverDrive off");
    session.poll();
    QCOMPARE(session.state(), AdapterSession::Found);
    QVERIFY(!session.loggers().isEmpty());

    ScriptedDialogs dialogs;
    MainForm window;
    auto* menu = window.findChild<QMenu*>("m_adapter");
    emit menu->aboutToShow();
    // Real adapters and serial ports of the machine may be listed too; only
    // the simulated lines are this test's.
    const auto simEntries = [menu] {
        QList<QAction*> entries;
        for (QAction* entry : menu->actions())
            if (entry->data().toString().startsWith("sim:"))
                entries.append(entry);
        return entries;
    };
    QStringList ports;
    QStringList checked;
    for (QAction* entry : simEntries()) {
        ports.append(entry->data().toString());
        if (entry->isChecked())
            checked.append(entry->data().toString());
    }
    QCOMPARE(ports, (QStringList { "sim:demo", linePort }));
    QCOMPARE(checked, QStringList { "sim:demo" });
    // A USB adapter is a choice before one is plugged in.
    QAction* usb = nullptr;
    for (QAction* entry : menu->actions())
        if (entry->data().toString() == QLatin1String("usb:"))
            usb = entry;
    QVERIFY(usb);
    QCOMPARE(usb->text(), QStringLiteral("USB (DS9490)"));

    simEntries().at(1)->trigger();
    QVERIFY(dialogs.asked.isEmpty());
    QCOMPARE(LinePortRegistry::storedPortName(), linePort);
    QCOMPARE(LinePortRegistry::defaultPortName(), linePort);
    // The next poll runs on the chosen line: its adapter, none of the demo's loggers.
    QTest::ignoreMessage(QtDebugMsg, "Info: OverDrive off");
    QVERIFY(session.poll());
    QCOMPARE(session.state(), AdapterSession::Found);
    QVERIFY(session.loggers().isEmpty());

    // Reopened, the menu is built afresh: a port that has gone stays listed while chosen.
    QFile::remove(lineFile);
    emit menu->aboutToShow();
    QCOMPARE(simEntries().size(), 2);
    QCOMPARE(simEntries().at(1)->data().toString(), linePort);
    QVERIFY(simEntries().at(1)->isChecked());
}

void TestMainForm::adapterMenuShowsTheEnvironmentOverride()
{
    LinePortRegistry::storePortName("sim:/nowhere/gone.json");
    qputenv("ZELKOR_PORT", "sim:demo");
    MainForm window;
    auto* menu = window.findChild<QMenu*>("m_adapter");
    emit menu->aboutToShow();
    QStringList checked;
    for (QAction* entry : menu->actions())
        if (entry->isChecked())
            checked.append(entry->data().toString());
    QCOMPARE(checked, QStringList { "sim:demo" }); // in force, not what the file says
    QVERIFY(!menu->actions().constLast()->isEnabled());
    QVERIFY(menu->actions().constLast()->text().contains("ZELKOR_PORT"));
    qunsetenv("ZELKOR_PORT");
}

void TestMainForm::windowComesBackWhereItWas()
{
    QSize shown;
    {
        MainForm window;
        window.show();
        // Its pages set how small it may get; a size just inside the screen.
        window.resize(window.minimumSizeHint().expandedTo(QSize(640, 410)).boundedTo(QSize(790, 560)));
        window.move(3, 4);
        QVERIFY(QTest::qWaitForWindowExposed(&window));
        shown = window.size();
        window.close();
    }
    QVERIFY(QFile::exists(WindowPlacement::filePath()));
    MainForm window;
    // Where it was, fitted onto the screen (the test screen is smaller than
    // the pages want).
    const QRect expected
        = WindowPlacement::fit(QRect(QPoint(3, 4), shown), { window.screen()->availableGeometry() });
    QCOMPARE(window.size(), expected.size());
    QCOMPARE(window.pos(), expected.topLeft());
}

void TestMainForm::placementFitsAScreenThatExists_data()
{
    QTest::addColumn<QRect>("stored");
    QTest::addColumn<QRect>("placed");
    // Two screens side by side: 1920x1080 at the origin, 1280x1024 right of it.
    QTest::newRow("inside") << QRect(100, 100, 800, 600) << QRect(100, 100, 800, 600);
    QTest::newRow("on the second") << QRect(2000, 50, 800, 600) << QRect(2000, 50, 800, 600);
    QTest::newRow("mostly on the second") << QRect(1800, 100, 800, 600) << QRect(1920, 100, 800, 600);
    QTest::newRow("monitor gone") << QRect(5000, 3000, 800, 600) << QRect(1120, 480, 800, 600);
    QTest::newRow("too large") << QRect(-50, -20, 3000, 2000) << QRect(0, 0, 1920, 1080);
    QTest::newRow("off the top") << QRect(300, -400, 800, 600) << QRect(300, 0, 800, 600);
}

void TestMainForm::placementFitsAScreenThatExists()
{
    QFETCH(QRect, stored);
    QFETCH(QRect, placed);
    const QList<QRect> screens { QRect(0, 0, 1920, 1080), QRect(1920, 0, 1280, 1024) };
    QCOMPARE(WindowPlacement::fit(stored, screens), placed);
}

QTEST_MAIN(TestMainForm)
#include "test_mainform.moc"
