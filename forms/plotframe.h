// Zelkor — 1-Wire data logger tool. SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

#include <QSize>

class QBoxLayout;
class QWidget;
class QwtPlot;
class QwtPlotPicker;

/// The frame both logger plots share: white canvas, grey grid, 0..100 axes
/// until data arrives, as many axis labels as have room, and a click picker
/// on the canvas.
class PlotFrame
{
public:
    /// What a plot claims of its page at least, whatever its labels say.
    static constexpr QSize MinimumPlotSize { 300, 180 };

    /// A plot named "plot", child of `owner`, added to `layout`.
    static QwtPlot* makePlot(QWidget* owner, QBoxLayout* layout);
    /// A cross-hair picker whose clicks arrive as `appended(QPointF)`.
    static QwtPlotPicker* makePicker(QwtPlot* plot);
};
