// Zelkor — 1-Wire data logger tool. SPDX-License-Identifier: GPL-3.0-or-later
#include "forms/plotframe.h"

#include <QBoxLayout>
#include <QEvent>
#include <QPen>
#include <qwt_picker_machine.h>
#include <qwt_plot.h>
#include <qwt_plot_canvas.h>
#include <qwt_plot_grid.h>
#include <qwt_plot_picker.h>
#include <qwt_scale_draw.h>
#include <qwt_scale_widget.h>

#include <algorithm>

namespace
{

// Qwt's own default: what a plot of ample size shows.
constexpr int MostMajorTicks = 8;
// Free space between two neighbouring tick labels.
constexpr int LabelGap = 12;

/// Keeps as many major ticks on each axis as their labels have room for at
/// the canvas' present size. Without it a plot either sets the window's
/// minimum size by the width of its date labels, or draws them over each
/// other when it is made smaller.
///
/// Only a new size of the whole plot may add ticks. The canvas also changes
/// size when new labels change the room the axes take (a log arrives, another
/// precision); then ticks may only go, so two counts whose labels take
/// different room cannot take turns for ever.
class TickFitter : public QObject
{
public:
    explicit TickFitter(QwtPlot* plot)
        : QObject(plot)
        , plot(plot)
        , canvas(plot->canvas())
    {
        canvas->installEventFilter(this);
    }

    bool eventFilter(QObject* watched, QEvent* event) override
    {
        // The canvas is compared by the pointer kept: the filter still sees
        // events while the plot is being destroyed, when it is no QwtPlot any more.
        if (watched == canvas && event->type() == QEvent::Resize) {
            const bool plotResized = plot->size() != fittedTo;
            fittedTo = plot->size();
            fit(plotResized);
        }
        return false;
    }

private:
    void fit(bool mayAdd)
    {
        const QWidget* area = plot->canvas();
        bool changed = false;
        for (const int axis : { int(QwtPlot::xBottom), int(QwtPlot::yLeft) }) {
            const bool horizontal = axis == QwtPlot::xBottom;
            const QwtScaleDraw* draw = plot->axisScaleDraw(axis);
            const QFont font = plot->axisWidget(axis)->font();
            const int label = horizontal ? draw->maxLabelWidth(font) : draw->maxLabelHeight(font);
            const int length = horizontal ? area->width() : area->height();
            const int ticks = std::clamp(length / (label + LabelGap), 1, MostMajorTicks);
            const int now = plot->axisMaxMajor(axis);
            if (ticks < now || (mayAdd && ticks > now)) {
                plot->setAxisMaxMajor(axis, ticks);
                changed = true;
            }
        }
        if (changed)
            plot->replot();
    }

    QwtPlot* plot;
    QObject* canvas;
    QSize fittedTo;
};

} // namespace

QwtPlot* PlotFrame::makePlot(QWidget* owner, QBoxLayout* layout)
{
    auto* plot = new QwtPlot(owner);
    plot->setObjectName(QStringLiteral("plot"));
    // The labels of the axes follow the size (TickFitter), so the plot may get
    // as small as a readable canvas rather than as its labels at full count.
    plot->setSizePolicy(QSizePolicy::Expanding, QSizePolicy::Expanding);
    plot->setMinimumSize(MinimumPlotSize);
    layout->addWidget(plot);
    plot->setCanvasBackground(QBrush(Qt::white, Qt::SolidPattern));
    plot->setAxisScale(QwtPlot::yLeft, 0, 100);
    plot->setAxisScale(QwtPlot::xBottom, 0, 100);
    auto* grid = new QwtPlotGrid();
    grid->setMajorPen(QPen(QColor(192, 192, 192), 1, Qt::SolidLine));
    grid->attach(plot);
    new TickFitter(plot);
    return plot;
}

QwtPlotPicker* PlotFrame::makePicker(QwtPlot* plot)
{
    auto* picker = new QwtPlotPicker(
        QwtPlot::xBottom, QwtPlot::yLeft, QwtPicker::CrossRubberBand, QwtPicker::AlwaysOff, plot->canvas());
    picker->setRubberBandPen(QPen(Qt::red));
    picker->setTrackerPen(QPen(Qt::black));
    picker->setStateMachine(new QwtPickerDragPointMachine());
    return picker;
}
