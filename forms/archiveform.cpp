// Zelkor — 1-Wire data logger tool. SPDX-License-Identifier: GPL-3.0-or-later
#include "forms/archiveform.h"

#include "archive/archivefeeder.h"
#include "archive/archivestore.h"
#include "archive/missionsummary.h"
#include "core/clock.h"
#include "core/saveaside.h"
#include "core/settings.h"
#include "core/units.h"
#include "data/signedpdf.h"
#include "data/tabletdevice_data.h"
#include "forms/accessibletext.h"
#include "forms/curveform.h"
#include "forms/histogramform.h"
#include "forms/messages.h"
#include "forms/plotframe.h"
#include "forms/reportsigning.h"
#include "forms/stateform.h"
#include "forms/studyform.h"
#include "forms/tableform.h"
#include "report/jsonexport.h"
#include "report/pdfsigner.h"
#include "ui_archiveform.h"

#include <qwt_date.h>
#include <qwt_date_scale_draw.h>
#include <qwt_date_scale_engine.h>
#include <qwt_legend.h>
#include <qwt_plot.h>
#include <qwt_plot_curve.h>

#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QTimer>

#include <algorithm>
#include <cmath>

namespace
{

// Ten colours told apart on screen and in grey print.
const QList<QColor> CurveColours = { QColor(0x1f, 0x77, 0xb4), QColor(0xd6, 0x27, 0x28), QColor(0x2c, 0xa0, 0x2c),
    QColor(0xff, 0x7f, 0x0e), QColor(0x94, 0x67, 0xbd), QColor(0x8c, 0x56, 0x4b), QColor(0xe3, 0x77, 0xc2),
    QColor(0x7f, 0x7f, 0x7f), QColor(0xbc, 0xbd, 0x22), QColor(0x17, 0xbe, 0xcf) };

QString timeCell(const QDateTime& time)
{
    return time.isValid() ? time.toString(dateTimeFormat()) : QString();
}

QString valueCell(double value, int kind)
{
    return std::isnan(value) ? QString() : formatConverted(value, kind);
}

} // namespace

ArchiveForm::ArchiveForm(QWidget* parent)
    : QWidget(parent)
    , ui(new Ui::ArchiveForm)
{
    ui->setupUi(this);
    statePage = new StateForm(this);
    curvePage = new CurveForm(this);
    histogramPage = new HistogramForm(this);
    tablePage = new TableForm(this);
    ui->tab_views->addTab(statePage, tr("Состояние"));
    ui->tab_views->addTab(curvePage, tr("График"));
    ui->tab_views->addTab(histogramPage, tr("Гистограмма"));
    ui->tab_views->addTab(tablePage, tr("Таблица"));
    plot = PlotFrame::makePlot(ui->w_comparePlot, ui->vl_comparePlot);
    plot->setObjectName(QStringLiteral("plot_compare"));
    plot->setAccessibleName(tr("График сравнения миссий"));
    auto* scale = new QwtDateScaleDraw(Qt::LocalTime);
    scale->setDateFormat(QwtDate::Hour, QStringLiteral("dd.MM hh:mm"));
    scale->setDateFormat(QwtDate::Day, QStringLiteral("dd.MM.yyyy"));
    plot->setAxisScaleDraw(QwtPlot::xBottom, scale);
    plot->setAxisScaleEngine(QwtPlot::xBottom, new QwtDateScaleEngine(Qt::LocalTime));
    plot->insertLegend(new QwtLegend(), QwtPlot::BottomLegend);

    ui->tb_missions->setColumnCount(headerTexts().size());
    ui->tb_missions->setHorizontalHeaderLabels(headerTexts());
    // The short name of the column, spelled out under the pointer.
    if (QTableWidgetItem* mkt = ui->tb_missions->horizontalHeaderItem(MktColumn))
        mkt->setToolTip(tr("Средняя кинетическая температура"));
    AccessibleText::followRows(ui->tb_missions, tr("Миссии архива"));
    const QDate today = Clock::instance().now().date();
    ui->de_from->setDate(today.addMonths(-1));
    ui->de_to->setDate(today);
    ui->de_from->setEnabled(false);
    ui->de_to->setEnabled(false);
    // Filters apply as they are typed, a moment after the last key.
    auto* delay = new QTimer(this);
    delay->setSingleShot(true);
    delay->setInterval(250);
    // A hidden page waits until it is shown: a shared server may take its
    // time to answer, and nobody is looking.
    connect(delay, &QTimer::timeout, this, [this] {
        if (isVisible())
            refresh();
    });
    auto later = [delay] { delay->start(); };
    connect(ui->ed_search, &QLineEdit::textChanged, this, later);
    connect(ui->ed_model, &QLineEdit::textChanged, this, later);
    connect(ui->de_from, &QDateEdit::dateChanged, this, later);
    connect(ui->de_to, &QDateEdit::dateChanged, this, later);
    connect(ui->cb_excursions, &QCheckBox::toggled, this, later);
    connect(ui->cb_dates, &QCheckBox::toggled, this, [this, later](bool on) {
        ui->de_from->setEnabled(on);
        ui->de_to->setEnabled(on);
        later();
    });
    if (ArchiveFeeder* feeder = ArchiveFeeder::installed()) {
        connect(feeder, &ArchiveFeeder::stateChanged, this, &ArchiveForm::sl_feederStateChanged);
        connect(feeder, &ArchiveFeeder::imported, this, later);
    }
    ui->stack_archive->setCurrentWidget(ui->pg_list);
    showState();
}

ArchiveForm::~ArchiveForm()
{
    setOpened(nullptr);
    delete ui;
}

QStringList ArchiveForm::headerTexts()
{
    return { tr("Номер"), tr("Модель"), tr("Комментарий"), tr("Начало миссии"), tr("Первый отсчёт"),
        tr("Последний отсчёт"), tr("Интервал"), tr("Отсчётов"), tr("Мин."), tr("Макс."), tr("Среднее"),
        tr("СКТ"), tr("Ниже порога"), tr("Выше порога"), tr("Нарушений"), tr("Подпись"), tr("Станция"),
        tr("Импорт"), tr("Файл") };
}

QStringList ArchiveForm::rowTexts(const ArchiveMission& m)
{
    return { MissionSummary::shownRom(m.rom), m.model, m.comment, timeCell(m.missionStart), timeCell(m.firstSample),
        timeCell(m.lastSample), m.interval > 0 ? durationText(m.interval) : QString(), QString::number(m.samples),
        valueCell(m.tMin, 1), valueCell(m.tMax, 1), valueCell(m.tMean, 1), valueCell(m.mkt, 1),
        durationText(int(m.secondsBelow)), durationText(int(m.secondsAbove)), QString::number(m.excursions),
        m.signatureValid ? tr("Контрольная сумма верна") : tr("Недействительна"), m.station,
        timeCell(m.imported.toLocalTime()),
        m.fileCount > 1 ? tr("%1 (файлов: %2)").arg(m.file).arg(m.fileCount) : m.file };
}

void ArchiveForm::setLocation(const ArchiveLocation& newLocation)
{
    location = newLocation;
    store.reset();
    missions.clear();
    if (isVisible())
        refresh();
}

ArchiveFilter ArchiveForm::filter() const
{
    ArchiveFilter f;
    f.text = ui->ed_search->text().trimmed();
    f.model = ui->ed_model->text().trimmed();
    if (ui->cb_dates->isChecked()) {
        f.from = ui->de_from->date();
        f.to = ui->de_to->date();
    }
    f.excursionsOnly = ui->cb_excursions->isChecked();
    return f;
}

void ArchiveForm::refresh()
{
    problemText.clear();
    if (!store || !store->isOpen()) {
        store = std::make_unique<ArchiveStore>();
        const ArchiveStore::OpenStatus status = store->open(location);
        if (status != ArchiveStore::OpenStatus::Open) {
            problemText = store->openProblemText(status);
            store.reset();
        }
    }
    missions.clear();
    if (store) {
        missions = store->missions(filter());
        if (!store->lastError().isEmpty()) {
            problemText = tr("Архив недоступен: %1").arg(store->lastError());
            store.reset();
        }
    }
    QTableWidget* table = ui->tb_missions;
    table->setSortingEnabled(false);
    table->clearContents();
    table->setRowCount(missions.size());
    for (int row = 0; row < missions.size(); ++row) {
        const QStringList cells = rowTexts(missions[row]);
        for (int column = 0; column < cells.size(); ++column)
            table->setItem(row, column, new QTableWidgetItem(cells[column]));
    }
    table->resizeColumnsToContents();
    showState();
}

void ArchiveForm::showState()
{
    QString text = tr("Архив: %1; миссий: %2").arg(location.toString()).arg(missions.size());
    if (!problemText.isEmpty())
        text = problemText;
    if (ArchiveFeeder* feeder = ArchiveFeeder::installed())
        text += QStringLiteral("\n") + feeder->stateText();
    ui->lb_state->setText(text);
}

void ArchiveForm::sl_feederStateChanged()
{
    showState();
}

QVector<int> ArchiveForm::selectedRows() const
{
    QVector<int> rows;
    for (const QModelIndex& index : ui->tb_missions->selectionModel()->selectedRows())
        rows << index.row();
    std::sort(rows.begin(), rows.end());
    return rows;
}

void ArchiveForm::setOpened(TabletDevice_Data* image)
{
    // The views let go of the old image before it goes.
    statePage->setDevice(image);
    curvePage->setDevice(image);
    histogramPage->setDevice(image);
    tablePage->setDevice(image);
    opened.reset(image);
}

void ArchiveForm::on_bt_open_clicked()
{
    const QVector<int> rows = selectedRows();
    if (rows.size() != 1) {
        showMessage(tr("Выберите одну миссию в таблице."), 1);
        return;
    }
    const ArchiveMission& m = missions[rows.first()];
    TabletDevice_Data* image = store ? store->loadImage(m.fileId) : nullptr;
    if (!image) {
        showMessage(tr("Ошибка обработки файла"), 3);
        return;
    }
    setOpened(image);
    openedMission = m;
    ui->lb_mission->setText(tr("%1 %2, %3").arg(m.model, MissionSummary::shownRom(m.rom), timeCell(m.missionStart)));
    ui->stack_archive->setCurrentWidget(ui->pg_mission);
}

void ArchiveForm::on_tb_missions_cellDoubleClicked(int row, int)
{
    ui->tb_missions->selectRow(row);
    on_bt_open_clicked();
}

void ArchiveForm::on_bt_back_clicked()
{
    setOpened(nullptr);
    ui->stack_archive->setCurrentWidget(ui->pg_list);
}

void ArchiveForm::on_bt_backFromCompare_clicked()
{
    plot->detachItems(QwtPlotItem::Rtti_PlotCurve, true);
    ui->stack_archive->setCurrentWidget(ui->pg_list);
}

void ArchiveForm::on_bt_refresh_clicked()
{
    store.reset();
    refresh();
}

void ArchiveForm::on_bt_settings_clicked()
{
    emit sg_chooseArchive();
}

QVector<QPointF> ArchiveForm::timePoints(const TabletDevice& logger, int seriesIndex, int maxPoints)
{
    QVector<QPointF> points;
    const TabletDevice::Series* s = logger.series(seriesIndex);
    if (!s || s->values.isEmpty() || !logger.seriesStartTime().isValid())
        return points;
    const double start = double(logger.seriesStartTime().toMSecsSinceEpoch());
    const double step = logger.seriesInterval() * 1000.0;
    const QVector<double>& v = s->values;
    const int spans = std::max(1, maxPoints / 4);
    const int perSpan = std::max(1, int((v.size() + spans - 1) / spans));
    auto at = [&](int i) { return QPointF(start + i * step, convertValue(v[i], s->quantity)); };
    for (int from = 0; from < v.size(); from += perSpan) {
        const int to = std::min(int(v.size()), from + perSpan) - 1;
        int low = from, high = from;
        for (int i = from; i <= to; ++i) {
            if (v[i] < v[low])
                low = i;
            if (v[i] > v[high])
                high = i;
        }
        // In time order, each index once.
        QVector<int> picks { from, low, high, to };
        std::sort(picks.begin(), picks.end());
        picks.erase(std::unique(picks.begin(), picks.end()), picks.end());
        for (int i : picks)
            points << at(i);
    }
    return points;
}

void ArchiveForm::on_bt_study_clicked()
{
    const QVector<int> rows = selectedRows();
    if (rows.isEmpty()) {
        showMessage(tr("Выберите в таблице миссии регистраторов исследования."), 1);
        return;
    }
    QVector<ArchiveMission> chosen;
    for (const int row : rows)
        chosen << missions.at(row);
    QVector<StudySource::Entry> entries;
    QString error;
    if (!store || !StudySource::forMissions(*store, chosen, &entries, &error)) {
        showMessage(error.isEmpty() ? tr("Ошибка обработки файла") : error, 3);
        return;
    }
    auto* dialog = new StudyForm(std::move(entries), this);
    dialog->setAttribute(Qt::WA_DeleteOnClose);
    dialog->setWindowModality(Qt::WindowModal);
    dialog->show();
}

void ArchiveForm::on_bt_compare_clicked()
{
    const QVector<int> rows = selectedRows();
    if (rows.isEmpty()) {
        showMessage(tr("Выберите в таблице миссии для сравнения."), 1);
        return;
    }
    if (rows.size() > MaxCompared) {
        showMessage(tr("На одном графике можно сравнить не более %1 миссий.").arg(MaxCompared), 1);
        return;
    }
    plot->detachItems(QwtPlotItem::Rtti_PlotCurve, true);
    QStringList names;
    QStringList spoken;  // what a screen reader says about the plot
    int kind = 0;
    for (int n = 0; n < rows.size(); ++n) {
        const ArchiveMission& m = missions[rows[n]];
        const std::unique_ptr<TabletDevice_Data> image(store ? store->loadImage(m.fileId) : nullptr);
        if (!image)
            continue;
        // Temperature where it was logged; the first series otherwise.
        int index = 0;
        for (int i = 0; i < image->seriesCount(); ++i)
            if (image->series(i) && image->series(i)->quantity == 1) {
                index = i;
                break;
            }
        const QVector<QPointF> points = timePoints(*image, index, ComparePoints);
        if (points.isEmpty())
            continue;
        if (kind == 0)
            kind = image->series(index)->quantity;
        const QString title = m.comment.isEmpty() ? MissionSummary::shownRom(m.rom) : MissionSummary::shownRom(m.rom) + QStringLiteral(" ") + m.comment;
        auto* curve = new QwtPlotCurve(title);
        curve->setPen(CurveColours[n % CurveColours.size()], 1.5);
        curve->setSamples(points);
        curve->setRenderHint(QwtPlotItem::RenderAntialiased);
        curve->attach(plot);
        names << title;
        spoken << AccessibleText::series(title, image->series(index)->quantity, image->series(index)->values);
    }
    plot->setAccessibleDescription(spoken.join(QStringLiteral("; ")));
    plot->setAxisTitle(QwtPlot::yLeft, kind ? quantityName(kind) + QStringLiteral(", ") + unitSymbol(kind) : QString());
    plot->setAxisAutoScale(QwtPlot::xBottom);
    plot->setAxisAutoScale(QwtPlot::yLeft);
    plot->replot();
    ui->lb_compare->setText(tr("Миссий на графике: %1").arg(names.size()));
    ui->stack_archive->setCurrentWidget(ui->pg_compare);
}

QString ArchiveForm::saveTarget(const QString& filterText, const QString& extension)
{
    Settings& settings = Settings::instance();
    QString base = MissionSummary::shownRom(openedMission.rom);
    const QString suggested = QDir(settings.saveFilePath()).filePath(base + extension);
    QString path = askSaveFileName(tr("Сохранить файл"), suggested, filterText, nullptr);
    if (path.isEmpty())
        return {};
    if (QFileInfo(path).suffix().isEmpty())
        path += extension;
    settings.setSaveFilePath(QFileInfo(path).absolutePath());
    return path;
}

void ArchiveForm::saveOpened(const QString& filter, const QString& extension,
    const std::function<QString(const QString&)>& write)
{
    if (!opened)
        return;
    const QString path = saveTarget(filter, extension);
    if (path.isEmpty())
        return;
    const QString error = write(path);
    showMessage(error.isEmpty() ? tr("Сохранение завершено") : error, error.isEmpty() ? 1 : 3);
}

void ArchiveForm::on_bt_savePdf_clicked()
{
    saveOpened(QStringLiteral("Pdf (*.pdf)"), QStringLiteral(".pdf"),
        [this](const QString& path) { return opened->savePdf(path); });
}

void ArchiveForm::on_bt_signPdf_clicked()
{
    if (!opened)
        return;
    const std::unique_ptr<PdfSigner> signer = ReportSigning::askSigner();
    if (signer)
        saveOpened(QStringLiteral("Pdf (*.pdf)"), QStringLiteral(".pdf"),
            [this, &signer](const QString& path) { return SignedPdf::save(*opened, path, signer.get()); });
}

void ArchiveForm::on_bt_saveCsv_clicked()
{
    saveOpened(tr("Таблица") + QStringLiteral(" (*.csv)"), QStringLiteral(".csv"),
        [this](const QString& path) { return opened->saveCsv(path); });
}

void ArchiveForm::on_bt_saveJson_clicked()
{
    saveOpened(QStringLiteral("JSON (*.json)"), QStringLiteral(".json"),
        [this](const QString& path) { return JsonExport::write(*opened, path); });
}

void ArchiveForm::on_bt_saveLxl_clicked()
{
    if (!opened || !store)
        return;
    const QString path = saveTarget(tr("Бинарный") + QStringLiteral(" (*.lxl)"), QStringLiteral(".lxl"));
    if (path.isEmpty())
        return;
    // The archived bytes as they came in, not a copy written again.
    const QByteArray bytes = store->fileBytes(openedMission.fileId);
    const QString error = bytes.isEmpty() ? tr("Ошибка при записи файла: не удаётся создать файл")
                                          : SaveAside::write(path, bytes);
    showMessage(error.isEmpty() ? tr("Сохранение завершено") : error, error.isEmpty() ? 1 : 3);
}
