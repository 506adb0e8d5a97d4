// Zelkor — 1-Wire data logger tool. SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

class QBoxLayout;
class QWidget;
class QwtPlot;
class QwtPlotPicker;

/// The frame both logger plots share: white canvas, grey grid, 0..100 axes
/// until data arrives, and a click picker on the canvas.
class PlotFrame
{
public:
    /// A plot named "plot", child of `owner`, added to `layout`.
    static QwtPlot* makePlot(QWidget* owner, QBoxLayout* layout);
    /// A cross-hair picker whose clicks arrive as `appended(QPointF)`.
    static QwtPlotPicker* makePicker(QwtPlot* plot);
};
