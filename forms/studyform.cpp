// Zelkor — 1-Wire data logger tool. SPDX-License-Identifier: GPL-3.0-or-later
#include "forms/studyform.h"

#include "core/settings.h"
#include "forms/accessibletext.h"
#include "forms/messages.h"
#include "forms/plotframe.h"
#include "report/studyreport.h"
#include "ui_studyform.h"

#include <qwt_date.h>
#include <qwt_date_scale_draw.h>
#include <qwt_date_scale_engine.h>
#include <qwt_plot.h>
#include <qwt_plot_curve.h>
#include <qwt_plot_marker.h>

#include <QDir>
#include <QFileInfo>
#include <QHeaderView>

#include <algorithm>
#include <cmath>

namespace
{

/// Points per position on the preview: the lowest and highest of each span.
constexpr int PreviewSpans = 500;

const QColor HotColour(0xd6, 0x27, 0x28);
const QColor ColdColour(0x1f, 0x4e, 0xd4);

// Non-finite values, such as a NaN statistic, show as a dash instead of "nan".
QString figure(double value)
{
    return std::isfinite(value) ? QString::number(value, 'f', 2) : QStringLiteral("—");
}

// Seconds become hours with one decimal: 5400 s gives "1.5".
QString hoursText(qint64 seconds)
{
    return QString::number(double(seconds) / 3600.0, 'f', 1);
}

// X values are milliseconds since the epoch, as the date scale expects: sample k sits at
// firstSample plus k × interval seconds, so k = 10 at 60 s lands 600000 ms after the first sample.
QVector<QPointF> previewPoints(const MappingStudy::Position& p)
{
    QVector<QPointF> points;
    const double t0 = double(p.firstSample.toMSecsSinceEpoch());
    for (const int k : MappingStudy::plottedIndices(p.values, PreviewSpans))
        points.append(QPointF(t0 + double(k) * p.interval * 1000.0, p.values.at(k)));
    return points;
}

} // namespace

StudyForm::StudyForm(QVector<StudySource::Entry> given, QWidget* parent)
    : QDialog(parent)
    , ui(new Ui::StudyForm)
    , entries(std::move(given))
    , logs(StudySource::logs(entries))
{
    ui->setupUi(this);
    chart = PlotFrame::makePlot(ui->w_plot, ui->vl_plot);
    chart->setObjectName(QStringLiteral("plot_study"));
    chart->setAccessibleName(tr("График всех позиций"));
    auto* scale = new QwtDateScaleDraw(Qt::LocalTime);
    scale->setDateFormat(QwtDate::Hour, QStringLiteral("dd.MM hh:mm"));
    scale->setDateFormat(QwtDate::Day, QStringLiteral("dd.MM.yyyy"));
    chart->setAxisScaleDraw(QwtPlot::xBottom, scale);
    chart->setAxisScaleEngine(QwtPlot::xBottom, new QwtDateScaleEngine(Qt::LocalTime));
    chart->setAxisTitle(QwtPlot::yLeft, tr("Температура, °C"));

    const QStringList headers { tr("Метка"), tr("Номер"), tr("Замеров"), tr("Мин., °C"), tr("Макс., °C"),
        tr("Средн., °C"), tr("СКТ, °C"), tr("Ниже, ч"), tr("Выше, ч"), tr("Период") };
    ui->tb_positions->setColumnCount(headers.size());
    ui->tb_positions->setHorizontalHeaderLabels(headers);
    ui->tb_positions->horizontalHeader()->setSectionResizeMode(QHeaderView::ResizeToContents);
    AccessibleText::followRows(ui->tb_positions, tr("Позиции исследования"));

    // The window every mission covers; without one, all of them from the
    // earliest sample to the latest, and the table shows who falls short.
    common = MappingStudy::overlap(logs);
    // With no common window, the fallback spans every log from its first sample to its last; logs
    // without values are skipped.
    if (!common.first.isValid()) {
        for (const MappingStudy::Log& log : logs) {
            if (log.values.isEmpty())
                continue;
            // Last sample time is start + (n − 1) × interval: 100 samples at 300 s end 29700 s
            // after the start.
            const QDateTime last = log.start.addSecs(qint64(log.values.size() - 1) * log.interval);
            if (!common.first.isValid() || log.start < common.first)
                common.first = log.start;
            if (!common.second.isValid() || last > common.second)
                common.second = last;
        }
    }
    // The editors are set before the connections below are made, so these calls start no
    // recompute; the explicit call at the end does the first one.
    ui->dt_from->setDateTime(common.first);
    ui->dt_to->setDateTime(common.second);
    // The limit boxes stay disabled until the checkbox enables them, and options() reads them only
    // while it is checked.
    ui->sb_low->setEnabled(false);
    ui->sb_high->setEnabled(false);

    connect(ui->dt_from, &QDateTimeEdit::dateTimeChanged, this, &StudyForm::recompute);
    connect(ui->dt_to, &QDateTimeEdit::dateTimeChanged, this, &StudyForm::recompute);
    connect(ui->cb_limits, &QCheckBox::toggled, this, [this](bool on) {
        ui->sb_low->setEnabled(on);
        ui->sb_high->setEnabled(on);
        recompute();
    });
    connect(ui->sb_low, QOverload<double>::of(&QDoubleSpinBox::valueChanged), this, &StudyForm::recompute);
    connect(ui->sb_high, QOverload<double>::of(&QDoubleSpinBox::valueChanged), this, &StudyForm::recompute);
    recompute();
}

StudyForm::~StudyForm()
{
    delete ui;
}

MappingStudy::Options StudyForm::options() const
{
    MappingStudy::Options o;
    o.from = ui->dt_from->dateTime();
    o.to = ui->dt_to->dateTime();
    // The editors show minutes: a window taken from the missions keeps its seconds.
    if (common.first.isValid() && o.from == common.first.addSecs(-common.first.time().second()))
        o.from = common.first;
    if (common.second.isValid() && o.to == common.second.addSecs(-common.second.time().second()))
        o.to = common.second;
    o.studyLimits = ui->cb_limits->isChecked();
    if (o.studyLimits) {
        o.low = ui->sb_low->value();
        o.high = ui->sb_high->value();
    }
    o.activationEnergy = Settings::instance().activationEnergy();
    return o;
}

void StudyForm::recompute()
{
    QVector<MappingStudy::Place> places;
    // places is filled in the order of logs, so index i of one matches index i of the other in
    // compute().
    for (const MappingStudy::Log& log : logs)
        places.append(labels.place(log.rom));
    current = MappingStudy::compute(logs, places, options());
    showStudy();
}

void StudyForm::showStudy()
{
    const auto& p = current.positions();
    const MappingStudy::Options& o = current.options();
    QStringList lines;
    if (o.to <= o.from)
        lines << tr("Конец периода должен быть позже начала.");
    auto names = [&](const QVector<int>& indices) {
        QStringList out;
        for (const int i : indices)
            out << p.at(i).place.label;
        return out.isEmpty() ? tr("нет") : out.join(QStringLiteral("; "));
    };
    // A negative index means no hot spot; hotSpot and coldSpot are checked before indexing
    // positions.
    if (current.hotSpot() >= 0) {
        const MappingStudy::Position& h = p.at(current.hotSpot());
        lines << tr("Горячая точка: %1, макс. %2 °C в %3")
                     .arg(h.place.label, figure(h.maximum), h.maximumTime.toString(QStringLiteral("dd.MM.yyyy HH:mm")));
    }
    if (current.coldSpot() >= 0) {
        const MappingStudy::Position& c = p.at(current.coldSpot());
        lines << tr("Холодная точка: %1, мин. %2 °C в %3")
                     .arg(c.place.label, figure(c.minimum), c.minimumTime.toString(QStringLiteral("dd.MM.yyyy HH:mm")));
    }
    lines << tr("Разброс средних: %1 °C. Вне пределов: %2. Не покрывают период: %3.")
                 .arg(figure(current.meanSpread()), names(current.outsideLimits()), names(current.notCovering()));
    ui->lb_summary->setText(lines.join(QLatin1Char('\n')));

    ui->tb_positions->setRowCount(p.size());
    for (int row = 0; row < p.size(); ++row) {
        const MappingStudy::Position& q = p.at(row);
        QString coverage = tr("весь");
        // The missing-samples flag is tested first, so it takes precedence over the late and early
        // flags.
        if (q.coverage & MappingStudy::NoSamples)
            coverage = tr("нет замеров");
        else if ((q.coverage & MappingStudy::StartsLate) && (q.coverage & MappingStudy::EndsEarly))
            coverage = tr("начало позже, конец раньше");
        else if (q.coverage & MappingStudy::StartsLate)
            coverage = tr("начало позже");
        else if (q.coverage & MappingStudy::EndsEarly)
            coverage = tr("конец раньше");
        const QStringList cells { q.place.label, q.rom, QString::number(q.samples), figure(q.minimum),
            figure(q.maximum), figure(q.mean), figure(q.mkt), q.hasLimits ? hoursText(q.secondsBelow) : QStringLiteral("—"),
            q.hasLimits ? hoursText(q.secondsAbove) : QStringLiteral("—"), coverage };
        for (int column = 0; column < cells.size(); ++column) {
            auto* item = new QTableWidgetItem(cells.at(column));
            // Hot colour wins over cold on the same row. In the two hour columns (7 and 8), the
            // limit background replaces the coverage one.
            if (row == current.hotSpot())
                item->setForeground(HotColour);
            else if (row == current.coldSpot())
                item->setForeground(ColdColour);
            if (!q.coversWindow())
                item->setBackground(QColor(0xff, 0xf2, 0xcc));
            if (q.outsideLimits() && (column == 7 || column == 8))
                item->setBackground(QColor(0xf8, 0xd7, 0xda));
            ui->tb_positions->setItem(row, column, item);
        }
    }

    // Detaching with autoDelete deletes the previous curves and markers, so each recompute
    // rebuilds the chart from scratch.
    chart->detachItems(QwtPlotItem::Rtti_PlotCurve, true);
    chart->detachItems(QwtPlotItem::Rtti_PlotMarker, true);
    auto addCurve = [&](int index, const QColor& colour, double width) {
        const MappingStudy::Position& q = p.at(index);
        auto* curve = new QwtPlotCurve(q.place.label);
        curve->setPen(colour, width);
        curve->setSamples(previewPoints(q));
        curve->setRenderHint(QwtPlotItem::RenderAntialiased);
        curve->attach(chart);
    };
    // Ordinary positions get hues that step by 137°: i = 1, 2, 3 give 137, 274 and 51.
    for (int i = 0; i < p.size(); ++i)
        if (i != current.hotSpot() && i != current.coldSpot())
            addCurve(i, QColor::fromHsv((i * 137) % 360, 110, 190), 1.0);
    // The cold curve is skipped when the same position is also the hot spot, so that position gets
    // a single hot curve.
    if (current.coldSpot() >= 0 && current.coldSpot() != current.hotSpot())
        addCurve(current.coldSpot(), ColdColour, 2.5);
    if (current.hotSpot() >= 0)
        addCurve(current.hotSpot(), HotColour, 2.5);
    if (o.studyLimits) {
        for (const double limit : { o.low, o.high }) {
            auto* marker = new QwtPlotMarker();
            marker->setLineStyle(QwtPlotMarker::HLine);
            // The high line takes the hot colour and the low line the cold one; if low equals
            // high, both take the hot colour.
            marker->setLinePen(limit == o.high ? HotColour : ColdColour, 1.0, Qt::DashLine);
            marker->setYValue(limit);
            marker->attach(chart);
        }
    }
    // The x axis is fixed to the window only when the window is valid; otherwise it keeps its
    // previous scale.
    if (o.from.isValid() && o.to > o.from)
        chart->setAxisScale(QwtPlot::xBottom, double(o.from.toMSecsSinceEpoch()), double(o.to.toMSecsSinceEpoch()));
    chart->setAxisAutoScale(QwtPlot::yLeft);
    chart->setAccessibleDescription(lines.join(QLatin1Char(' ')));
    chart->replot();

    // All three exports require a hot spot, the same condition that fills the first summary line.
    const bool any = current.hotSpot() >= 0;
    ui->bt_savePdf->setEnabled(any);
    ui->bt_saveCsv->setEnabled(any);
    ui->bt_saveJson->setEnabled(any);
}

bool StudyForm::setLabelsFile(const QString& path)
{
    QString error;
    StudyLabels read;
    // The current labels are replaced only when the new file loads, so a rejected file leaves the
    // previous places in use.
    if (!read.load(path, &error)) {
        ui->lb_labels->setText(tr("Файл меток не принят: %1").arg(error));
        return false;
    }
    labels = read;
    int named = 0;
    for (const MappingStudy::Log& log : logs)
        named += labels.place(log.rom).label.isEmpty() ? 0 : 1;
    ui->lb_labels->setText(tr("%1: метки у %2 из %3 позиций").arg(QDir::toNativeSeparators(path)).arg(named).arg(logs.size()));
    recompute();
    return true;
}

void StudyForm::on_bt_overlap_clicked()
{
    ui->dt_from->setDateTime(common.first);
    ui->dt_to->setDateTime(common.second);
}

void StudyForm::on_bt_labels_clicked()
{
    const QString path = askOpenFileName(tr("Файл меток позиций"), Settings::instance().saveFilePath(),
        tr("Таблица") + QStringLiteral(" (*.csv *.txt)"));
    if (!path.isEmpty())
        setLabelsFile(path);
}

// Shared by the three exports: the name proposed is "mapping-" plus the window start as
// yyyy-MM-dd, and the extension is added when the chosen name has none. The folder is remembered
// before writing, and an empty string from write means success.
void StudyForm::save(const QString& filter, const QString& extension, const std::function<QString(const QString&)>& write)
{
    Settings& settings = Settings::instance();
    const QString base = QStringLiteral("mapping-%1").arg(current.options().from.toString(QStringLiteral("yyyy-MM-dd")));
    QString path = askSaveFileName(tr("Сохранить файл"), QDir(settings.saveFilePath()).filePath(base + extension), filter,
        nullptr);
    if (path.isEmpty())
        return;
    if (QFileInfo(path).suffix().isEmpty())
        path += extension;
    settings.setSaveFilePath(QFileInfo(path).absolutePath());
    const QString error = write(path);
    showMessage(error.isEmpty() ? tr("Сохранение завершено") : error, error.isEmpty() ? 1 : 3);
}

void StudyForm::on_bt_savePdf_clicked()
{
    save(QStringLiteral("Pdf (*.pdf)"), QStringLiteral(".pdf"),
        [this](const QString& path) { return StudyReport::writePdf(current, path); });
}

void StudyForm::on_bt_saveCsv_clicked()
{
    save(tr("Таблица") + QStringLiteral(" (*.csv)"), QStringLiteral(".csv"),
        [this](const QString& path) { return StudyReport::writeCsv(current, path); });
}

void StudyForm::on_bt_saveJson_clicked()
{
    save(QStringLiteral("JSON (*.json)"), QStringLiteral(".json"),
        [this](const QString& path) { return StudyReport::writeJson(current, path); });
}

void StudyForm::on_bt_close_clicked()
{
    close();
}
