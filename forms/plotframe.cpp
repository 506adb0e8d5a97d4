// Zelkor — 1-Wire data logger tool. SPDX-License-Identifier: GPL-3.0-or-later
#include "forms/plotframe.h"

#include <QBoxLayout>
#include <QPen>
#include <qwt_picker_machine.h>
#include <qwt_plot.h>
#include <qwt_plot_canvas.h>
#include <qwt_plot_grid.h>
#include <qwt_plot_picker.h>

QwtPlot* PlotFrame::makePlot(QWidget* owner, QBoxLayout* layout)
{
    auto* plot = new QwtPlot(owner);
    plot->setObjectName(QStringLiteral("plot"));
    layout->addWidget(plot);
    plot->setCanvasBackground(QBrush(Qt::white, Qt::SolidPattern));
    plot->setAxisScale(QwtPlot::yLeft, 0, 100);
    plot->setAxisScale(QwtPlot::xBottom, 0, 100);
    auto* grid = new QwtPlotGrid();
    grid->setMajorPen(QPen(QColor(192, 192, 192), 1, Qt::SolidLine));
    grid->attach(plot);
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
