// Zelkor — 1-Wire data logger tool. SPDX-License-Identifier: GPL-3.0-or-later
#include "forms/histogramform.h"

#include "core/unitformat.h"
#include "core/units.h"
#include "forms/accessibletext.h"
#include "forms/histogramaxiscaption.h"
#include "forms/plotframe.h"
#include "loggers/samplehistogram.h"
#include "loggers/tabletdevice.h"

#include "ui_histogramform.h"

#include <QComboBox>
#include <QLabel>

#include <qwt_picker_machine.h>
#include <qwt_plot.h>
#include <qwt_plot_grid.h>
#include <qwt_plot_histogram.h>
#include <qwt_plot_picker.h>

#include <algorithm>
#include <cmath>

HistogramForm::HistogramForm(QWidget* parent)
    : QWidget(parent)
    , ui(new Ui::HistogramForm)
{
    ui->setupUi(this);
    plot = PlotFrame::makePlot(this, ui->vLay_plot);
    picker = PlotFrame::makePicker(plot);
    // appended and moved both feed the readout, so it follows the mouse while the button is held.
    connect(picker, QOverload<const QPointF&>::of(&QwtPlotPicker::appended), this,
        &HistogramForm::do_pickerClick);
    connect(
        picker, QOverload<const QPointF&>::of(&QwtPlotPicker::moved), this, &HistogramForm::do_pickerClick);

    // Owned by the form, not the plot: it is attached in fill and detached in clear and in the
    // destructor.
    histogram = new QwtPlotHistogram(QString());
    histogram->setPen(QPen(Qt::black, 1));
    histogram->setBrush(QBrush(QColor(127, 127, 255), Qt::SolidPattern));

    caption = new HistogramAxisCaption();
    // The plot takes ownership of the scale draw; caption stays a borrowed pointer.
    plot->setAxisScaleDraw(QwtPlot::xBottom, caption);
    // Hidden until fill or clear decides whether a re-read makes sense.
    ui->bt_update->hide();

    // One line above the plot: where the bars come from, or why there are none.
    note = new QLabel(this);
    note->setObjectName(QStringLiteral("lb_note"));
    note->setAccessibleName(tr("Пояснение к гистограмме"));
    note->setWordWrap(true);
    ui->vLay_main->insertWidget(0, note);
    // A DS1923 logs humidity too: its histogram is one choice away, as on the plot.
    selector = new QComboBox(this);
    selector->setObjectName(QStringLiteral("cb_select"));
    selector->setAccessibleName(tr("Показываемый ряд"));
    selector->setSizeAdjustPolicy(QComboBox::AdjustToContents);
    ui->vLay_main->insertWidget(1, selector, 0, Qt::AlignLeft);
    selector->hide();
    connect(selector, QOverload<int>::of(&QComboBox::activated), this, [this](int item) {
        // item indexes offered, which maps selector rows to series indexes of the logger.
        if (logger && item >= 0 && item < offered.size())
            showComputed(offered.at(item));
    });
    showNote(tr("Регистратор не выбран"));
}

HistogramForm::~HistogramForm()
{
    // Detached before deletion so the plot no longer refers to the item when it is deleted.
    histogram->detach();
    delete histogram;
    delete ui;
}

void HistogramForm::setDevice(TabletDevice* device)
{
    logger = device;
    // Each new device rebuilds the selector from scratch.
    offered.clear();
    selector->clear();
    selector->hide();
    if (!logger) {
        clear();
        showNote(emptyText.isEmpty() ? tr("Регистратор не выбран") : emptyText);
        return;
    }
    if (logger->hasHistogram()) {
        // The chip's own histogram wins; missing bins give empty bins, so every tick then carries
        // the fallback text.
        if (const TabletDevice::HistogramCounts* counts = logger->histogramCounts()) {
            const TabletDevice::HistogramBins* bins = logger->histogramBins();
            fill(*counts, bins ? *bins : TabletDevice::HistogramBins(), logger->histogramQuantity());
            showNote(QString());
            return;
        }
    }
    // The chip keeps no histogram: count the samples the program holds.
    offerSeries();
    // The first offered series is temperature whenever the logger has one with samples.
    if (!offered.isEmpty() && showComputed(offered.first()))
        return;
    clear();
    showNote(tr("Нечего показать: в памяти регистратора нет ни одного замера"));
}

void HistogramForm::offerSeries()
{
    for (int i = 0; i < logger->seriesCount(); ++i) {
        const TabletDevice::Series* series = logger->series(i);
        if (!series || series->values.isEmpty())
            continue;
        // Temperature first, as the DS1921's own histogram.
        const int at = series->quantity == QuantityTemperature ? 0 : offered.size();
        // Inserting temperature at 0 puts it first: with series 0 humidity and 1 temperature,
        // offered becomes [1, 0]. A later temperature series goes in front of an earlier one.
        offered.insert(at, i);
        selector->insertItem(at, series->name);
    }
    selector->setCurrentIndex(0);
    // The selector appears only when there is more than one series to choose from.
    selector->setVisible(offered.size() > 1);
}

bool HistogramForm::showComputed(int index)
{
    const TabletDevice::Series* series = logger->series(index);
    if (!series)
        return false;
    // The bin width comes from the resolution of the matching range; anything that is not humidity
    // uses the temperature range.
    const TabletDevice::Range& range
        = series->quantity == QuantityHumidity ? logger->humidityRange() : logger->temperatureRange();
    const SampleHistogram computed(*series, range.resolution);
    // No counts returns false, and setDevice then shows the "nothing to show" note.
    if (computed.counts().isEmpty())
        return false;
    fill(computed.counts(), computed.bins(), series->quantity);
    const UnitFormat& format = series->quantity == QuantityHumidity ? humidityFormat : temperatureFormat;
    // The unit stays on the line of its number however the note wraps.
    showNote(tr("Построена программой по %1 замерам (регистратор не ведёт гистограмму), шаг %2")
                 .arg(series->values.size())
                 .arg(format.differenceText(computed.binWidth()) + QChar(QChar::Nbsp) + format.symbol()));
    return true;
}

void HistogramForm::showNote(const QString& text)
{
    note->setText(text);
    // An empty text hides the label, so it takes no room above the plot.
    note->setVisible(!text.isEmpty());
}

void HistogramForm::setEmptyText(const QString& text)
{
    emptyText = text;
    // With a logger shown, the text waits for the next setDevice(nullptr).
    if (!logger)
        showNote(emptyText);
}

double HistogramForm::binAxisStart() const
{
    // Both starts lie left of bin 0's edge at -0.5; fill flips toggle after each use.
    return toggle ? -1.5 : -1.55;
}

void HistogramForm::fill(const TabletDevice::HistogramCounts& source, const TabletDevice::HistogramBins& bins,
                         int kind)
{
    // Dereferences logger, so fill is reached only with a logger set.
    ui->bt_update->setVisible(logger->isDevice());
    // A readout of the bins shown before would describe another logger.
    ui->ed_info_range->clear();
    ui->ed_info_value->clear();
    counts = source;
    QVector<QwtIntervalSample> samples;
    samples.reserve(counts.size());
    double largest = 0.0;
    for (int i = 0; i < counts.size(); ++i) {
        // Bar i spans i-0.5..i+0.5, centred on tick i; three counts give bars from -0.5 to 2.5 and
        // an axis ending at 3.5.
        samples.append(QwtIntervalSample(counts.at(i), i - 0.5, i + 0.5));
        largest = std::max(largest, counts.at(i));
    }
    histogram->setSamples(samples);
    histogram->attach(plot);
    // Empty counts end the axis at 0.5.
    plot->setAxisScale(QwtPlot::xBottom, binAxisStart(), counts.isEmpty() ? 0.5 : counts.size() + 0.5);
    toggle = !toggle;
    // Ten counts of headroom above the tallest bar.
    plot->setAxisScale(QwtPlot::yLeft, 0.0, largest + 10.0);

    QStringList labels, ranges;
    const QString unit = unitSymbol(kind);
    // One label per bin. If bins are fewer than counts, the extra ticks show the fallback text.
    for (const auto& bin : bins) {
        const QString from = formatValue(bin.first, kind);
        const QString to = formatValue(bin.second, kind);
        labels.append(tr("от %1\nдо %2").arg(from, to));
        ranges.append(tr("от %1 до %2 %3").arg(from, to, unit));
    }
    caption->setLabels(labels, ranges);
    if (!counts.isEmpty()) {
        // max_element gives the first tallest bin; ranges.value returns an empty string when that
        // bin has no range text.
        const int fullest = int(std::max_element(counts.cbegin(), counts.cend()) - counts.cbegin());
        plot->setAccessibleDescription(AccessibleText::histogram(kind, counts, ranges.value(fullest)));
    }
    plot->updateAxes();
    plot->replot();
}

void HistogramForm::clear()
{
    plot->setAccessibleDescription(tr("Гистограмма: нет данных"));
    caption->setLabels(QStringList(), QStringList());
    plot->setAxisScale(QwtPlot::xBottom, binAxisStart(), 1.0);
    counts.clear();
    histogram->detach();
    plot->updateAxes();
    plot->replot();
    ui->ed_info_range->clear();
    ui->ed_info_value->clear();
    // The update button stays visible only for a connected device whose chip keeps a histogram.
    ui->bt_update->setVisible(logger && logger->isDevice() && logger->hasHistogram());
}

void HistogramForm::do_pickerClick(const QPointF& point)
{
    if (counts.isEmpty())
        return;
    // In double: x can lie anywhere on the axis, and -1 < x + 0.5 < 0 still reads bin 0.
    const double index = std::trunc(point.x() + 0.5);
    const QStringList& ranges = caption->rangeTexts();
    ui->ed_info_range->setText(
        index >= 0 && index < ranges.size() ? ranges.at(int(index)) : caption->fallback());
    ui->ed_info_value->setText(index >= 0 && index < counts.size()
            ? QString::number(counts.at(int(index)), 'f', 0)
            : QStringLiteral("---"));
}

void HistogramForm::on_bt_update_clicked()
{
    // Only signals; the receiver performs the new read.
    emit sg_updateDevice();
}
