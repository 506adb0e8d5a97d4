// Zelkor — 1-Wire data logger tool. SPDX-License-Identifier: GPL-3.0-or-later
#include "forms/deviceform.h"

#include "archive/archivefeeder.h"
#include "core/settings.h"
#include "core/units.h"
#include "data/autofilename.h"
#include "data/signedpdf.h"
#include "data/tabletdevice_data.h"
#include "forms/autoprogform.h"
#include "forms/curveform.h"
#include "forms/histogramform.h"
#include "forms/loadingform.h"
#include "forms/messages.h"
#include "forms/realtimeform.h"
#include "forms/reportsigning.h"
#include "forms/savefilechoice.h"
#include "forms/sequenceform.h"
#include "forms/shortform.h"
#include "forms/stateform.h"
#include "forms/tableform.h"
#include "loggers/tabletdevice.h"
#include "onewire/adaptersession.h"
#include "report/pdfsigner.h"
#include "ui_deviceform.h"

#include <QDir>
#include <QFileInfo>
#include <QLabel>
#include <QListWidget>
#include <QScopedValueRollback>
#include <QResizeEvent>
#include <QSplitter>
#include <QTimer>

#include <memory>

namespace {

constexpr int PollIntervalMs = 4000;

}  // namespace

DeviceForm::DeviceForm(QWidget* parent)
    : QWidget(parent)
    , ui(new Ui::DeviceForm)
    , session(std::make_unique<AdapterSession>())
{
    ui->setupUi(this);
    // The list at its full width; narrower only where the window leaves the
    // views too little room, or as the operator drags it.
    panelWidth = ui->devicePanel->maximumWidth();
    connect(ui->splitter, &QSplitter::splitterMoved, this,
            [this] { panelWidth = ui->splitter->sizes().value(0); });

    // The adapter's own words (permission, busy, no answer on the port …)
    // under its state: what the operator needs to act on.
    adapterDetail = new QLabel(ui->devicePanel);
    adapterDetail->setObjectName(QStringLiteral("lb_adapterDetail"));
    adapterDetail->setAccessibleName(tr("Причина состояния адаптера"));
    adapterDetail->setWordWrap(true);
    // The panel's width, not the text's: a short English line would
    // otherwise ask for one line wider than the panel and be cut.
    adapterDetail->setSizePolicy(QSizePolicy::Ignored, QSizePolicy::Preferred);
    adapterDetail->setTextInteractionFlags(Qt::TextSelectableByMouse);
    adapterDetail->hide();
    ui->devicePanelLayout->insertWidget(ui->devicePanelLayout->indexOf(ui->ed_adapterState) + 1, adapterDetail);

    shortView = new ShortForm(ui->stackedWidget);
    stateView = new StateForm(ui->stackedWidget);
    curveView = new CurveForm(ui->stackedWidget);
    histogramView = new HistogramForm(ui->stackedWidget);
    tableView = new TableForm(ui->stackedWidget);
    autoView = new AutoProgForm(ui->stackedWidget);
    for (QWidget* view : {static_cast<QWidget*>(shortView), static_cast<QWidget*>(stateView),
                          static_cast<QWidget*>(curveView), static_cast<QWidget*>(histogramView),
                          static_cast<QWidget*>(tableView), static_cast<QWidget*>(autoView)})
        ui->stackedWidget->addWidget(view);
    stateView->setCommandHost(this);

    sequence = new SequenceForm();
    loading = new LoadingForm();
    realTime = new RealTimeForm();

    connect(shortView, &ShortForm::sg_showStateForm, this, &DeviceForm::sg_showStateForm);
    connect(shortView, &ShortForm::sg_showRealTime, this, &DeviceForm::sl_showRealTime);
    connect(shortView, &ShortForm::sg_startSequenceNewMission, this, &DeviceForm::sl_startSequenceNewMission);
    connect(shortView, &ShortForm::sg_stopCurrentDevice, this, &DeviceForm::sl_stopCurrentDevice);
    connect(shortView, &ShortForm::sg_updateDevice, this, &DeviceForm::sl_reloadDevice);
    connect(stateView, &StateForm::sg_showRealTime, this, &DeviceForm::sl_showRealTime);
    connect(stateView, &StateForm::sg_startSequenceNewMission, this, &DeviceForm::sl_startSequenceNewMission);
    connect(stateView, &StateForm::sg_stopCurrentDevice, this, &DeviceForm::sl_stopCurrentDevice);
    connect(stateView, &StateForm::sg_updateDevice, this, &DeviceForm::sl_reloadDevice);
    connect(stateView, &StateForm::sg_unselectDevice, this, &DeviceForm::sl_unselectDevice);
    connect(curveView, &CurveForm::sg_updateDevice, this, &DeviceForm::sl_reloadDevice);
    connect(histogramView, &HistogramForm::sg_updateDevice, this, &DeviceForm::sl_reloadDevice);
    connect(tableView, &TableForm::sg_updateDevice, this, &DeviceForm::sl_reloadDevice);
    connect(sequence, &SequenceForm::sg_updateDataDevice, this, [this] { sl_updateInfoDevice(0); });
    connect(sequence, &SequenceForm::sg_unselectDevice, this, &DeviceForm::sl_unselectDevice);

    // The highlighted row is the logger the commands act on, whatever moved
    // the highlight: a click, the arrow keys or an accessibility tool.
    connect(ui->list_deviceList, &QListWidget::itemSelectionChanged, this, &DeviceForm::followListSelection);

    refreshFamilyFilter();
    // Once now, so the adapter state is known when the page is first shown.
    sl_poll();
    pollTimer = new QTimer(this);
    pollTimer->setTimerType(Qt::CoarseTimer);
    pollTimer->setInterval(PollIntervalMs);
    connect(pollTimer, &QTimer::timeout, this, &DeviceForm::sl_poll);
    pollTimer->start();
    sl_updateInfoDevice(0);
}

DeviceForm::~DeviceForm()
{
    // The state page goes after this body, with the children: it must not
    // call back into a panel that is half gone.
    stateView->setCommandHost(nullptr);
    delete sequence;
    delete loading;
    delete realTime;
    // The views hold borrowed loggers; they must not outlive the session's.
    shortView->setDevice(nullptr);
    stateView->setDevice(nullptr);
    curveView->setDevice(nullptr);
    histogramView->setDevice(nullptr);
    tableView->setDevice(nullptr);
    current = nullptr;
    session.reset();
    delete ui;
}

void DeviceForm::resizeEvent(QResizeEvent* event)
{
    QWidget::resizeEvent(event);
    // A splitter keeps a side's shrunk width when its window grows again.
    ui->splitter->setSizes({ panelWidth, ui->splitter->width() });
}

QString DeviceForm::disconnectedText()
{
    return tr("Выбранный регистратор был отключен");
}

// --- Polling ------------------------------------------------------------------------------------

bool DeviceForm::pollSuspended() const
{
    return mode == Hidden || busy || polling || commandDepth > 0 || sequence->isVisible() || !autoView->isIdle();
}

void DeviceForm::sl_poll()
{
    if (pollSuspended())
        return;
    polling = true;
    pollLine();
    if (mode != AutoProg) {
        // Loggers already on the line when automatic processing opens are
        // never processed.
        session->markAllDelivered();
    } else if (TabletDevice* fresh = session->nextNewLogger()) {
        autoView->processLogger(fresh, false);
    }
    polling = false;
}

void DeviceForm::pollLine()
{
    const RomCode currentRom = current ? current->romCode() : RomCode();
    const bool changed = session->poll();
    showAdapterState();
    if (!changed)
        return;
    refreshFamilyFilter();
    refreshDeviceList();
    if (!current)
        return;
    // The session deleted the objects of loggers that left: the old pointer
    // is only compared, never used.
    const int index = session->indexOfRom(currentRom);
    if (index >= 0) {
        current = session->loggers().at(index);
        syncListSelection();
        return;
    }
    current = nullptr;
    giveView(mode, nullptr);
    sequence->setDevice(nullptr);
    realTime->open(nullptr);
    selectDevice(nullptr);
    if (mode != AutoProg)
        showMessage(disconnectedText(), 0);
}

QString DeviceForm::demoLineNote()
{
    return tr("Демонстрационная линия: изменения не сохраняются после выхода");
}

void DeviceForm::showAdapterState()
{
    const AdapterSession::AdapterState state = session->state();
    ui->ed_adapterState->setText(AdapterSession::stateText(state));
    ui->ed_adapterState->setStyleSheet(statusStyleSheet(AdapterSession::stateColourKind(state)));
    QString detail = session->stateDetail();
    // The demo line lives in this program only: what is done to its loggers
    // is gone at exit, and another program (zelkor-cli) sees a line of its own.
    if (detail.isEmpty() && state == AdapterSession::Found && session->portName() == QLatin1String("sim:demo"))
        detail = demoLineNote();
    ui->ed_adapterState->setToolTip(detail);
    adapterDetail->setText(detail);
    adapterDetail->setVisible(!detail.isEmpty());
}

void DeviceForm::beginCommand()
{
    ++commandDepth;
}

void DeviceForm::endCommand()
{
    if (commandDepth > 0)
        --commandDepth;
}

TabletDevice* DeviceForm::confirmLogger(TabletDevice* logger)
{
    if (!logger)
        return nullptr;
    const RomCode rom = logger->romCode();
    const bool wasCurrent = logger == current;
    pollLine();
    const int index = session->indexOfRom(rom);
    if (index >= 0)
        return session->loggers().at(index);
    // The current logger's departure was reported by pollLine() outside
    // automatic processing.
    if (!wasCurrent || mode == AutoProg)
        showMessage(disconnectedText(), 0);
    return nullptr;
}

// --- Views, filter and list ----------------------------------------------------------------------

void DeviceForm::giveView(int viewMode, TabletDevice* logger)
{
    switch (viewMode) {
    case State: stateView->setDevice(logger); break;
    case Curve: curveView->setDevice(logger); break;
    case Histogram: histogramView->setDevice(logger); break;
    case Table: tableView->setDevice(logger); break;
    case AutoProg: break;
    default: shortView->setDevice(logger); break;
    }
}

void DeviceForm::sl_updateInfoDevice(int newMode)
{
    if (newMode != 0 && newMode != mode) {
        if (mode != AutoProg)
            giveView(mode, nullptr);
        mode = newMode;
        if (mode == AutoProg) {
            // Note what is on the line before anything is handed over, even
            // when the page was hidden and nothing was polled meanwhile.
            if (!busy && !polling && commandDepth == 0) {
                polling = true;
                pollLine();
                polling = false;
            }
            session->markAllDelivered();
        }
    }
    switch (mode) {
    case Short: ui->stackedWidget->setCurrentWidget(shortView); break;
    case State: ui->stackedWidget->setCurrentWidget(stateView); break;
    case Curve: ui->stackedWidget->setCurrentWidget(curveView); break;
    case Histogram: ui->stackedWidget->setCurrentWidget(histogramView); break;
    case Table: ui->stackedWidget->setCurrentWidget(tableView); break;
    case AutoProg: ui->stackedWidget->setCurrentWidget(autoView); break;
    default: ui->stackedWidget->setCurrentWidget(shortView); break;
    }
    if (mode >= Short && mode <= Table)
        giveView(mode, current);
    else if (mode != AutoProg)
        shortView->setDevice(nullptr);
    refreshFamilyFilter();
    refreshDeviceList();
    syncListSelection();
}

void DeviceForm::refreshFamilyFilter()
{
    const QString remembered = ui->cb_nameFilter->currentIndex() >= 1 ? ui->cb_nameFilter->currentText() : QString();
    ui->cb_nameFilter->clear();
    ui->cb_nameFilter->addItem(tr("Все семейства"));
    QStringList added;
    for (const TabletDevice* logger : session->loggers()) {
        const QString name = logger->familyName();
        if (name.isEmpty() || added.contains(name))
            continue;
        added.append(name);
        ui->cb_nameFilter->addItem(name);
        if (name == remembered)
            ui->cb_nameFilter->setCurrentIndex(ui->cb_nameFilter->count() - 1);
    }
}

void DeviceForm::refreshDeviceList()
{
    const QScopedValueRollback<bool> quiet(listSyncing, true);
    ui->list_deviceList->clear();
    rowMap.clear();
    const bool filtered = ui->cb_nameFilter->currentIndex() >= 1;
    const QString family = ui->cb_nameFilter->currentText();
    const QList<TabletDevice*>& loggers = session->loggers();
    for (int i = 0; i < loggers.size(); ++i) {
        if (filtered && loggers.at(i)->familyName() != family)
            continue;
        ui->list_deviceList->addItem(loggerTitle(*loggers.at(i)));
        rowMap.append(i);
    }
}

void DeviceForm::syncListSelection()
{
    const QScopedValueRollback<bool> quiet(listSyncing, true);
    const int row = current ? rowMap.indexOf(session->indexOf(current)) : -1;
    ui->list_deviceList->setCurrentRow(row);
    if (row < 0)
        ui->list_deviceList->clearSelection();
}

void DeviceForm::on_cb_nameFilter_activated(int)
{
    refreshDeviceList();
    syncListSelection();
}

void DeviceForm::on_list_deviceList_clicked(const QModelIndex& index)
{
    // Automatic processing takes a logger only on a deliberate click: a
    // highlight moved by the keys must not program anything.
    if (mode != AutoProg || !autoView->isIdle())
        return;
    const int row = index.row();
    if (row < 0 || row >= rowMap.size())
        return;
    if (TabletDevice* logger = session->loggers().value(rowMap.at(row)))
        autoView->processLogger(logger, true);
}

TabletDevice* DeviceForm::highlightedLogger() const
{
    const QList<QListWidgetItem*> selected = ui->list_deviceList->selectedItems();
    const int row = selected.isEmpty() ? -1 : ui->list_deviceList->row(selected.first());
    return row >= 0 && row < rowMap.size() ? session->loggers().value(rowMap.at(row)) : nullptr;
}

void DeviceForm::followListSelection()
{
    if (listSyncing || mode == AutoProg || mode == Hidden)
        return;
    TabletDevice* logger = highlightedLogger();
    if (!logger && current && !busy) {
        // A single-selection list clears before it selects another row (an
        // accessibility tool does so): only a highlight still gone once
        // events have settled unselects.
        QTimer::singleShot(0, this, [this] {
            if (!listSyncing && !busy && mode != AutoProg && mode != Hidden && current && !highlightedLogger())
                selectDevice(nullptr);
        });
        return;
    }
    if (busy) {
        // A read runs: the highlight stays on the logger being read.
        syncListSelection();
        return;
    }
    if (logger == current && (!logger || logger->isMemoryRead()))
        return;
    selectDevice(logger);
}

// --- Reading -------------------------------------------------------------------------------------

void DeviceForm::selectDevice(TabletDevice* logger)
{
    if (busy)
        return;
    busy = true;
    current = logger;
    switch (loading->load(logger)) {
    case LoadingForm::IdentifyFailed:
        showMessage(logger->supportsPasswords()
                        ? tr("Не удаётся прочитать регистратор. Возможно, он защищён паролем.")
                        : tr("Ошибка! Не удаётся прочитать регистратор."),
                    3);
        current = nullptr;
        break;
    case LoadingForm::ReadFailed:
        showMessage(tr("Ошибка при чтении данных с регистратора!"), 3);
        current = nullptr;
        break;
    case LoadingForm::Cancelled: current = nullptr; break;
    case LoadingForm::Loaded:
        // Model and family names are exact only once the logger is read.
        refreshFamilyFilter();
        refreshDeviceList();
        break;
    }
    busy = false;
    syncListSelection();
    sl_updateInfoDevice(0);
}

void DeviceForm::sl_reloadDevice()
{
    if (!current || busy)
        return;
    TabletDevice* logger = current;
    logger->clearData();
    selectDevice(logger);
}

void DeviceForm::sl_unselectDevice()
{
    selectDevice(nullptr);
}

// --- Commands ------------------------------------------------------------------------------------

void DeviceForm::sl_startSequenceNewMission()
{
    LoggerCommandScope command(this);
    if (!current) {
        showMessage(tr("Регистратор не выбран"), 0);
        return;
    }
    if (!current->isMemoryRead()) {
        showMessage(tr("Перед запуском необходимо считать данные с устройства"), 2);
        return;
    }
    if (!current->prepareWriteAccess()) {
        showMessage(tr("Ошибка! Возможно, регистратор защищён паролем"), 3);
        return;
    }
    TabletDevice* logger = current;
    if (logger->isMissionRunning()) {
        if (!askQuestion(tr("Запуск новой миссии на регистраторе %1 прервёт выполнение текущей.\nПродолжить?")
                             .arg(loggerTitle(*logger))))
            return;
        if (!(logger = confirmLogger(logger)))
            return;
    }
    if (logger->hasLogInfo() && logger->missionSampleCount() > 0) {
        if (!askQuestion(tr("Запуск новой миссии удалит текущие замеры регистратора %1.\nПродолжить?")
                             .arg(loggerTitle(*logger))))
            return;
        if (!(logger = confirmLogger(logger)))
            return;
    }
    sequence->setDevice(logger);
}

void DeviceForm::sl_stopCurrentDevice()
{
    LoggerCommandScope command(this);
    if (!current) {
        showMessage(tr("Регистратор не выбран"), 0);
        return;
    }
    if (!current->isMemoryRead()) {
        showMessage(tr("Перед остановкой необходимо считать данные регистратора"), 2);
        return;
    }
    if (!current->isMissionRunning()) {
        showMessage(tr("Регистратор уже остановлен"), 0);
        return;
    }
    if (!current->prepareWriteAccess()) {
        showMessage(tr("Ошибка! Возможно, регистратор защищён паролем"), 3);
        return;
    }
    if (!askQuestion(tr("Выполнение миссии регистратора %1 будет прервано. Продолжить?").arg(loggerTitle(*current))))
        return;
    TabletDevice* logger = confirmLogger(current);
    if (!logger)
        return;
    if (logger->stopMission())
        showMessage(tr("Миссия успешно остановлена"), 1);
    else if (logger->supportsPasswords() && logger->isPasswordProtected())
        showMessage(tr("Ошибка: Возможно, защищено паролем"), 3);
    else
        showMessage(tr("Ошибка при работе с регистратором"), 3);
    // The logger's state changed: read it again, still selected, so the
    // operator sees the stopped mission rather than an empty page.
    logger->clearData();
    selectDevice(logger);
}

void DeviceForm::sl_showRealTime()
{
    LoggerCommandScope command(this);
    if (!current) {
        showMessage(tr("Регистратор не выбран"), 0);
        return;
    }
    if (!current->isMemoryRead()) {
        showMessage(tr("Перед просмотром необходимо считать данные регистратора"), 2);
        return;
    }
    realTime->open(current);
}

QString DeviceForm::saveFilter() const
{
    return tr("Бинарный") + QStringLiteral(" (*.lxl);;Pdf (*.pdf);;") + tr("Таблица") + QStringLiteral(" (*.csv)");
}

void DeviceForm::sl_saveCurrentDevice()
{
    LoggerCommandScope command(this);
    if (!current) {
        showMessage(tr("Регистратор не выбран"), 0);
        return;
    }
    if (!current->isMemoryRead()) {
        showMessage(tr("Перед сохранением необходимо считать данные регистратора"), 2);
        return;
    }
    const std::unique_ptr<TabletDevice_Data> image(TabletDevice_Data::fromDevice(current));
    if (!image) {
        showMessage(tr("Сохранение не выполнено"), 3);
        return;
    }
    Settings& settings = Settings::instance();
    QString selectedFilter;
    // The automatic file name in the last folder used, as the archive page proposes.
    const QString folder = settings.saveFilePath().isEmpty() ? QDir::homePath() : settings.saveFilePath();
    const QString suggested = QDir(folder).filePath(
        AutoFileName::unique(folder, AutoFileName::baseName(*image), QStringLiteral(".lxl")));
    const QString name = askSaveFileName(tr("Сохранить файл"), suggested, saveFilter(), &selectedFilter);
    if (name.isEmpty())
        return;
    const SaveFileChoice choice = SaveFileChoice::choose(name, selectedFilter);
    // The dialog asked about replacing the name typed, not the one with the
    // extension added.
    if (choice.extensionAdded && QFileInfo::exists(choice.path)
        && !askQuestion(tr("Файл %1 уже существует.\nЗаменить его?").arg(QFileInfo(choice.path).fileName())))
        return;
    settings.setSaveFilePath(QFileInfo(choice.path).absolutePath());
    std::unique_ptr<PdfSigner> signer;
    if (choice.format == SaveFileChoice::Pdf && !ReportSigning::offerSigning(&signer))
        return;
    QString error;
    switch (choice.format) {
    case SaveFileChoice::Lxl: error = image->saveFile(choice.path); break;
    case SaveFileChoice::Pdf: error = SignedPdf::save(*image, choice.path, signer.get()); break;
    case SaveFileChoice::Csv: error = image->saveCsv(choice.path); break;
    }
    if (error.isEmpty() && choice.format == SaveFileChoice::Lxl)
        ArchiveFeeder::offerFile(choice.path);
    if (error.isEmpty())
        showMessage(tr("Сохранение завершено"), 0);
    else
        showMessage(error, 3);
}
