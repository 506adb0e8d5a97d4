// Zelkor — 1-Wire data logger tool. SPDX-License-Identifier: GPL-3.0-or-later
#include "app/mainform.h"

#include "app/windowowner.h"
#include "app/windowplacement.h"
#include "archive/archivefeeder.h"
#include "archive/archiveoptions.h"
#include "core/displaysettings.h"
#include "core/lineoptions.h"
#include "core/settings.h"
#include "core/version.h"
#include "forms/archiveform.h"
#include "forms/archivesettingsform.h"
#include "forms/compatibilityform.h"
#include "forms/deviceform.h"
#include "forms/fileform.h"
#include "forms/measurementform.h"
#include "forms/messages.h"
#include "forms/passwordform.h"
#include "forms/progversionform.h"
#include "forms/reportsigning.h"
#include "forms/supportedlistform.h"
#include "forms/vendorform.h"
#include "onewire/lineportregistry.h"

#include "ui_mainform.h"

#include <QCloseEvent>
#include <QLabel>
#include <QStatusBar>
#include <QDoubleSpinBox>
#include <QWidgetAction>
#include <QFileInfo>

// Each entry gives the menu action's object name, the stacked-widget page, the device panel's
// mode, the file page's view and whether export is allowed. setCurrentIndex(view.page) reaches the
// right panel only while the panels are added in the order device, file, archive.
const QList<MainForm::View>& MainForm::views()
{
    // A function-local static, built once on the first call and shared afterwards.
    static const QList<View> table {
        { "a_device_short", 0, DeviceForm::Short, 0, false },
        { "a_device_state", 0, DeviceForm::State, 0, false },
        { "a_device_curve", 0, DeviceForm::Curve, 0, false },
        { "a_device_histogram", 0, DeviceForm::Histogram, 0, false },
        { "a_device_table", 0, DeviceForm::Table, 0, false },
        { "a_device_autoProg", 0, DeviceForm::AutoProg, 0, false },
        { "a_file_info", 1, DeviceForm::Hidden, 2, true },
        { "a_file_curve", 1, DeviceForm::Hidden, 3, true },
        { "a_file_histogram", 1, DeviceForm::Hidden, 4, true },
        { "a_file_table", 1, DeviceForm::Hidden, 5, true },
        { "a_file_processing", 1, DeviceForm::Hidden, 6, false },
        { "a_file_validation", 1, DeviceForm::Hidden, 7, false },
        { "a_file_archive", 2, DeviceForm::Hidden, 0, false },
    };
    return table;
}

MainForm::MainForm(QWidget* parent)
    : QMainWindow(parent)
    , ui(new Ui::MainForm)
{
    // The LXL cipher needs no tables prepared at run time: nothing to do first.
    ui->setupUi(this);
    setWindowTitle(title());

    // The wizard, the progress and message windows stay above this one.
    new WindowOwner(this);
    // Created without a parent; addWidget reparents both panels to the stacked widget, which then
    // deletes them.
    devicePanel = new DeviceForm;
    filePanel = new FileForm;
    ui->stackedWidget->addWidget(devicePanel);
    ui->stackedWidget->addWidget(filePanel);
    // The information windows and the password form have no parent: they are separate top-level
    // windows, deleted through their unique_ptrs with this window.
    progVersionForm = std::make_unique<ProgVersionForm>();
    supportedListForm = std::make_unique<SupportedListForm>();
    measurementForm = std::make_unique<MeasurementForm>();
    vendorForm = std::make_unique<VendorForm>();
    compatibilityForm = std::make_unique<CompatibilityForm>();
    passwordForm = std::make_unique<PasswordForm>();
    // Must come before showView(): it creates the a_file_archive action and archivePanel, and
    // showView looks up the action of every entry in views().
    setUpArchive();

    showView("a_device_short");
    addActivationEnergyField();
    // Runs after the panels exist, because each settings step ends in refreshPages(), which
    // redraws both panels.
    applyStoredSettings();

    // The device panel's request to show the state view goes through the menu slot, so the check
    // marks stay in step with the page.
    connect(devicePanel, &DeviceForm::sg_showStateForm, this, [this] { on_a_device_state_triggered(true); });
    connect(ui->m_adapter, &QMenu::aboutToShow, this, &MainForm::sl_fillAdapterMenu);
    ui->a_password_enable->setChecked(Settings::instance().passwordEnabled());
    ui->a_password_set->setEnabled(Settings::instance().passwordEnabled());
    ui->a_line_overdrive->setChecked(LineOptions::overdrive());

    // Leaves room for a title bar and a task bar on a 1366×768 laptop.
    resize(1024, 660);
    // Runs after resize(), so whatever it sets takes precedence over the 1024×660 default.
    WindowPlacement::restore(this);
}

MainForm::~MainForm()
{
    // Only the generated ui holder is deleted by hand; the widgets setupUi() created are children
    // of this window and go with it.
    delete ui;
}

void MainForm::setUpArchive()
{
    // The feeder starts at the stored location. install() receives a raw pointer while
    // archiveFeeder keeps ownership, so the feeder lives exactly as long as this window.
    archiveFeeder = std::make_unique<ArchiveFeeder>(ArchiveOptions::location());
    ArchiveFeeder::install(archiveFeeder.get());
    archivePanel = new ArchiveForm;
    archivePanel->setLocation(ArchiveOptions::location());
    ui->stackedWidget->addWidget(archivePanel);
    archiveSettingsForm = std::make_unique<ArchiveSettingsForm>(this);

    // Object names must match views(), because showView() finds actions by name.
    auto* page = new QAction(tr("Архив"), this);
    page->setObjectName(QStringLiteral("a_file_archive"));
    page->setCheckable(true);
    ui->m_file->addSeparator();
    ui->m_file->addAction(page);
    connect(page, &QAction::triggered, this, &MainForm::sl_showArchive);
    auto* choose = new QAction(tr("Архив…"), this);
    choose->setObjectName(QStringLiteral("a_settings_archive"));
    ui->m_settings->addSeparator();
    ui->m_settings->addAction(choose);
    connect(choose, &QAction::triggered, this, &MainForm::sl_chooseArchive);
    // The archive page's own button opens the same dialog as the Settings menu entry.
    connect(archivePanel, &ArchiveForm::sg_chooseArchive, this, [this] { sl_chooseArchive(true); });

    connect(archiveSettingsForm.get(), &ArchiveSettingsForm::sg_archiveChosen, this,
        [this](const ArchiveLocation& location) {
            // Both the feeder and the page receive the new location, so they keep pointing at the
            // same archive.
            archiveFeeder->setLocation(location);
            archivePanel->setLocation(location);
        });
    // What waits for the archive, on every page.
    auto* state = new QLabel(this);
    state->setObjectName(QStringLiteral("lb_archiveState"));
    state->setAccessibleName(tr("Состояние архива"));
    // An ignored horizontal policy lets a long text be cut off instead of widening the window; the
    // stretch of 1 gives the label the spare width.
    state->setSizePolicy(QSizePolicy::Ignored, QSizePolicy::Preferred);
    statusBar()->addPermanentWidget(state, 1);
    auto showState = [this, state] {
        // Blank only when all three hold. For example, Idle with 2 pending still shows the
        // feeder's text.
        const bool quiet = archiveFeeder->state() == ArchiveFeeder::State::Idle && archiveFeeder->pending() == 0
            && archiveFeeder->failed() == 0;
        state->setText(quiet ? QString() : archiveFeeder->stateText());
    };
    connect(archiveFeeder.get(), &ArchiveFeeder::stateChanged, this, showState);
    // Called once so the label matches the feeder before its first stateChanged.
    showState();
}

void MainForm::sl_showArchive(bool)
{
    showView("a_file_archive");
}

void MainForm::sl_chooseArchive(bool)
{
    archiveSettingsForm->open(ArchiveOptions::location());
}

QString MainForm::title()
{
    // One literal and arg(): GCC 12 reports a false stringop-overflow inside
    // QStringBuilder for a chain of literals at -O2.
    return QStringLiteral("LX Zelkor v%1").arg(programVersion());
}

QString MainForm::restartNotice()
{
    // In both languages: the one chosen is not loaded until the restart,
    // and the box's title is in the one still shown.
    return QStringLiteral("Перезапустите программу, чтобы изменение вступило в силу.\n"
                          "Restart the program for the change to take effect.");
}

void MainForm::closeEvent(QCloseEvent* event)
{
    // Saved before the base class handles the close, while the window still has its geometry.
    WindowPlacement::save(this);
    QMainWindow::closeEvent(event);
}

// ---- views -----------------------------------------------------------------

void MainForm::showView(const char* actionName)
{
    // Unchecks every entry first, then checks only the named one. A name not in the table leaves
    // everything unchecked and the page unchanged.
    for (const View& view : views()) {
        auto* action = findChild<QAction*>(QLatin1String(view.action));
        action->setChecked(false);
    }
    for (const View& view : views()) {
        if (qstrcmp(view.action, actionName) != 0)
            continue;
        findChild<QAction*>(QLatin1String(view.action))->setChecked(true);
        const bool devicePageShown = view.page == 0;
        ui->stackedWidget->setCurrentIndex(view.page);
        // New mission, stop and save act on the device panel, so they are enabled only while page
        // 0 is shown.
        ui->a_device_newMission->setEnabled(devicePageShown);
        ui->a_device_stopMission->setEnabled(devicePageShown);
        ui->a_device_save->setEnabled(devicePageShown);
        ui->a_file_export->setEnabled(view.exportEnabled);
        // Called for every view: file and archive views pass DeviceForm::Hidden.
        devicePanel->sl_updateInfoDevice(view.deviceMode);
        if (view.page == 1)
            filePanel->showView(view.fileView);
        if (view.page == 2)
            archivePanel->refresh();
        return;
    }
}

void MainForm::on_a_device_short_triggered(bool)
{
    showView("a_device_short");
}

void MainForm::on_a_device_state_triggered(bool)
{
    showView("a_device_state");
}

void MainForm::on_a_device_curve_triggered(bool)
{
    showView("a_device_curve");
}

void MainForm::on_a_device_histogram_triggered(bool)
{
    showView("a_device_histogram");
}

void MainForm::on_a_device_table_triggered(bool)
{
    showView("a_device_table");
}

void MainForm::on_a_device_autoProg_triggered(bool)
{
    showView("a_device_autoProg");
}

void MainForm::on_a_device_newMission_triggered(bool)
{
    devicePanel->sl_startSequenceNewMission();
}

void MainForm::on_a_device_stopMission_triggered(bool)
{
    devicePanel->sl_stopCurrentDevice();
}

void MainForm::on_a_device_save_triggered(bool)
{
    devicePanel->sl_saveCurrentDevice();
}

void MainForm::on_a_file_open_triggered(bool)
{
    // The file page is brought up first, so the file opened lands on a visible page.
    showView("a_file_info");
    filePanel->on_bt_open_clicked();
}

void MainForm::openFiles(const QStringList& paths)
{
    // The file page holds one file: the first one named (options are not files).
    for (const QString& path : paths) {
        // Options are skipped. {"-x", "a.lxl", "b.lxl"} opens only a.lxl; an empty list, or one of
        // options only, changes nothing.
        if (path.startsWith(QLatin1Char('-')))
            continue;
        showView("a_file_info");
        filePanel->openFile(QFileInfo(path).absoluteFilePath());
        return;
    }
}

void MainForm::on_a_file_info_triggered(bool)
{
    showView("a_file_info");
}

void MainForm::on_a_file_curve_triggered(bool)
{
    showView("a_file_curve");
}

void MainForm::on_a_file_histogram_triggered(bool)
{
    showView("a_file_histogram");
}

void MainForm::on_a_file_table_triggered(bool)
{
    showView("a_file_table");
}

void MainForm::on_a_file_export_triggered(bool)
{
    filePanel->exportFile();
}

void MainForm::on_a_file_processing_triggered(bool)
{
    showView("a_file_processing");
}

void MainForm::on_a_file_validation_triggered(bool)
{
    showView("a_file_validation");
}

// ---- settings --------------------------------------------------------------

void MainForm::checkOnly(const QList<QAction*>& group, QAction* chosen)
{
    // If `chosen` is not in the group, every action ends up unchecked.
    for (QAction* action : group)
        action->setChecked(action == chosen);
}

void MainForm::refreshPages()
{
    devicePanel->sl_updateInfoDevice(0);
    filePanel->showView(0);
}

void MainForm::chooseTemperatureUnit(int unit)
{
    // `unit` must be 0, 1 or 2, since group.at() indexes the three actions. The steps run in
    // order: check, store, apply display settings, redraw.
    const QList<QAction*> group { ui->a_temperature_d1, ui->a_temperature_d2, ui->a_temperature_d3 };
    checkOnly(group, group.at(unit));
    Settings::instance().setTemperatureUnit(unit);
    DisplaySettings::apply();
    refreshPages();
}

void MainForm::chooseTemperaturePrecision(int index)
{
    // Index 0–3 maps to p1–p4. applyStoredSettings passes decimals − 1, so 2 decimals checks p2.
    const QList<QAction*> group { ui->a_temperature_p1, ui->a_temperature_p2, ui->a_temperature_p3,
        ui->a_temperature_p4 };
    checkOnly(group, group.at(index));
    Settings::instance().setTemperaturePrecision(index);
    DisplaySettings::apply();
    refreshPages();
}

void MainForm::chooseHumidityPrecision(int index)
{
    const QList<QAction*> group { ui->a_humidity_p1, ui->a_humidity_p2, ui->a_humidity_p3,
        ui->a_humidity_p4 };
    checkOnly(group, group.at(index));
    Settings::instance().setHumidityPrecision(index);
    DisplaySettings::apply();
    refreshPages();
}

void MainForm::choosePdfColour(int colour)
{
    // Any value other than 1 checks the black entry, while the value stored is the one passed.
    checkOnly({ ui->a_pdf_black, ui->a_pdf_colourful }, colour == 1 ? ui->a_pdf_colourful : ui->a_pdf_black);
    Settings::instance().setPdfColour(colour);
}

void MainForm::chooseLanguage(int language, bool notify)
{
    checkOnly(
        { ui->a_language_en, ui->a_language_ru }, language == 1 ? ui->a_language_en : ui->a_language_ru);
    // The notice appears only when setLanguage() returns true and `notify` is set;
    // applyStoredSettings passes false.
    if (Settings::instance().setLanguage(language) && notify)
        showMessage(restartNotice(), 0);
}

void MainForm::on_a_sensType_lx_triggered(bool checked)
{
    Settings::instance().setLxFamily(checked ? 1 : 0);
    refreshPages();
}

void MainForm::on_a_temperature_d1_triggered(bool)
{
    chooseTemperatureUnit(0);
}

void MainForm::on_a_temperature_d2_triggered(bool)
{
    chooseTemperatureUnit(1);
}

void MainForm::on_a_temperature_d3_triggered(bool)
{
    chooseTemperatureUnit(2);
}

void MainForm::on_a_temperature_p1_triggered(bool)
{
    chooseTemperaturePrecision(0);
}

void MainForm::on_a_temperature_p2_triggered(bool)
{
    chooseTemperaturePrecision(1);
}

void MainForm::on_a_temperature_p3_triggered(bool)
{
    chooseTemperaturePrecision(2);
}

void MainForm::on_a_temperature_p4_triggered(bool)
{
    chooseTemperaturePrecision(3);
}

void MainForm::on_a_humidity_p1_triggered(bool)
{
    chooseHumidityPrecision(0);
}

void MainForm::on_a_humidity_p2_triggered(bool)
{
    chooseHumidityPrecision(1);
}

void MainForm::on_a_humidity_p3_triggered(bool)
{
    chooseHumidityPrecision(2);
}

void MainForm::on_a_humidity_p4_triggered(bool)
{
    chooseHumidityPrecision(3);
}

void MainForm::on_a_autoiSave_addComment_triggered(bool)
{
    Settings& settings = Settings::instance();
    // Toggles the stored value rather than trusting the action's state, then sets the check to
    // match. A stored 2 becomes 0 and unchecked.
    const int value = settings.addCommentToFileName() == 0 ? 1 : 0;
    settings.setAddCommentToFileName(value);
    ui->a_autoiSave_addComment->setChecked(value != 0);
}

void MainForm::on_a_pdf_black_triggered(bool)
{
    choosePdfColour(0);
}

void MainForm::on_a_pdf_colourful_triggered(bool)
{
    choosePdfColour(1);
}

void MainForm::on_a_pdf_signingKey_triggered(bool)
{
    // The message appears only when chooseKeyFile() returns true.
    if (ReportSigning::chooseKeyFile())
        showMessage(tr("Отчёты будут подписываться ключом %1").arg(ReportSigning::keyFile()), 1);
}

void MainForm::on_a_line_overdrive_triggered(bool checked)
{
    LineOptions::setOverdrive(checked);
}

void MainForm::on_a_password_enable_triggered(bool checked)
{
    Settings& settings = Settings::instance();
    settings.setPasswordEnabled(checked);
    ui->a_password_set->setEnabled(checked);
    // Enabling opens the password form; disabling clears the stored password.
    if (checked)
        passwordForm->show();
    else
        settings.setPassword(nullptr);
    // Only the device page is redrawn, and only while it is the current one.
    if (ui->stackedWidget->currentIndex() == 0)
        devicePanel->sl_updateInfoDevice(0);
}

void MainForm::on_a_password_set_triggered(bool)
{
    passwordForm->show();
}

void MainForm::on_a_language_en_triggered(bool)
{
    chooseLanguage(1, true);
}

void MainForm::on_a_language_ru_triggered(bool)
{
    chooseLanguage(0, true);
}

void MainForm::applyStoredSettings()
{
    const Settings& settings = Settings::instance();
    // No notice here: a stored value out of range is written back as the
    // language shown, which is no change the operator made.
    chooseLanguage(settings.language() != 0 ? 1 : 0, false);
    ui->a_sensType_lx->setChecked(settings.lxFamily() > 0);
    // decimalsOf() gives a count of decimals, and minus 1 turns it into an index: 1 decimal checks
    // p1, index 0.
    chooseTemperatureUnit(DisplaySettings::unitOf(settings.temperatureUnit()));
    chooseTemperaturePrecision(DisplaySettings::decimalsOf(settings.temperaturePrecision()) - 1);
    chooseHumidityPrecision(DisplaySettings::decimalsOf(settings.humidityPrecision()) - 1);
    ui->a_autoiSave_addComment->setChecked(settings.addCommentToFileName() > 0);
    // Any stored colour other than 1 is treated as black.
    choosePdfColour(settings.pdfColour() == 1 ? 1 : 0);
}

// The mean kinetic temperature's activation energy: a number typed in the menu
// itself, so the pages follow each change at once.
void MainForm::addActivationEnergyField()
{
    // The spin box is parented to the menu and shown inside it through the QWidgetAction below.
    auto* field = new QDoubleSpinBox(ui->m_mkt);
    field->setObjectName(QStringLiteral("sb_activationEnergy"));
    field->setRange(Settings::MinActivationEnergy, Settings::MaxActivationEnergy);
    field->setDecimals(3);
    field->setSingleStep(1.0);
    field->setPrefix(tr("Энергия активации: "));
    field->setSuffix(tr(" кДж/моль"));
    field->setAccessibleName(tr("Энергия активации, кДж/моль"));
    // Set before the connection is made, so loading the stored value neither stores it again nor
    // redraws the pages.
    field->setValue(Settings::instance().activationEnergy());
    // Every change of value, typed or stepped, is stored and redraws the pages.
    connect(field, qOverload<double>(&QDoubleSpinBox::valueChanged), this, [this](double value) {
        Settings::instance().setActivationEnergy(value);
        refreshPages();
    });
    auto* action = new QWidgetAction(ui->m_mkt);
    action->setObjectName(QStringLiteral("a_mkt_activationEnergy"));
    action->setDefaultWidget(field);
    ui->m_mkt->addAction(action);
}

// ---- information -----------------------------------------------------------

void MainForm::on_a_info_progVersion_triggered(bool)
{
    progVersionForm->show();
}

void MainForm::on_a_info_supportedDevice_triggered(bool)
{
    supportedListForm->show();
}

void MainForm::on_a_info_measurement_triggered(bool)
{
    measurementForm->show();
}

void MainForm::on_a_info_vendor_triggered(bool)
{
    vendorForm->show();
}

void MainForm::on_a_info_compatibility_triggered(bool)
{
    compatibilityForm->show();
}

// ---- adapter ---------------------------------------------------------------

QStringList MainForm::adapterChoices(const QStringList& available, const QString& inForce)
{
    // For available {"serial:/dev/ttyUSB0"}, inForce "usb:1-2" and a usb back end, the result is
    // {"usb:", "serial:/dev/ttyUSB0", "usb:1-2"}.
    QStringList choices = available;
    // "The first DS9490 found" is always a choice: an adapter not plugged in
    // yet (or not allowed to this user) must still be choosable.
    const QString anyUsb = QStringLiteral("usb:");
    if (LinePortRegistry::hasScheme(QStringLiteral("usb")) && !choices.contains(anyUsb))
        choices.prepend(anyUsb);
    // An empty inForce adds nothing.
    if (!inForce.isEmpty() && !choices.contains(inForce))
        choices.append(inForce);
    return choices;
}

QString MainForm::adapterLabel(const QString& portName)
{
    // Exact names are tested before their prefixes, so "usb:" alone gets the plain label. mid(4)
    // and mid(7) drop the scheme: "usb:1-2" becomes "USB (DS9490): 1-2", and "sim:/tmp/line.txt"
    // shows "line.txt". Any other name is shown as it is.
    if (portName == QLatin1String("sim:demo"))
        return tr("Демонстрационная линия");
    if (portName.startsWith(QLatin1String("sim:")))
        return tr("Линия из файла %1").arg(QFileInfo(portName.mid(4)).fileName());
    if (portName == QLatin1String("usb:"))
        return tr("USB (DS9490)");
    if (portName.startsWith(QLatin1String("usb:")))
        return tr("USB (DS9490): %1").arg(portName.mid(4));
    if (portName.startsWith(QLatin1String("serial:")))
        return tr("DS9097U (DS2480B) на %1").arg(portName.mid(7));
    return portName;
}

void MainForm::sl_fillAdapterMenu()
{
    QMenu* menu = ui->m_adapter;
    // Rebuilt on every opening: clear() removes the previous actions, deleting those the menu
    // owns.
    menu->clear();
    const QString inForce = LinePortRegistry::defaultPortName();
    const QStringList choices = adapterChoices(LinePortRegistry::availablePorts(), inForce);
    for (const QString& port : choices) {
        QAction* action = menu->addAction(adapterLabel(port));
        action->setData(port);
        action->setCheckable(true);
        // Only the port in force is checked; the port string travels as the action's data.
        action->setChecked(port == inForce);
        // The port is captured by value, so each entry stores its own name.
        connect(action, &QAction::triggered, this, [this, port] { chooseAdapter(port); });
    }
    if (choices.isEmpty())
        menu->addAction(tr("Нет доступных адаптеров"))->setEnabled(false);
    if (inForce != LinePortRegistry::storedPortName()) {
        // The environment (or a test) decides; a choice here waits until it no longer does.
        menu->addSeparator();
        menu->addAction(tr("Порт задан переменной окружения ZELKOR_PORT"))->setEnabled(false);
    }
}

void MainForm::chooseAdapter(const QString& portName)
{
    // Only a failed store is reported, naming the file. The check marks follow the next time the
    // menu opens.
    if (!LinePortRegistry::storePortName(portName))
        showMessage(
            tr("Не удалось сохранить выбор адаптера в файл %1").arg(LinePortRegistry::portFilePath()), 3);
}
