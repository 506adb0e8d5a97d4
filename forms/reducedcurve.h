// Zelkor — 1-Wire data logger tool. SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

#include <qwt_plot_curve.h>

#include <QVector>

/// The data curve of the plot: a line through samples at x = 0, 1, 2, …
/// that paints, per pixel column of the current view, only the samples that
/// decide what that column shows (ColumnReduction). Bounds and picking see
/// every sample, as with a plain curve.
class ReducedCurve : public QwtPlotCurve
{
public:
    ReducedCurve();

    /// Sample i at x = i.
    void setValues(const QVector<double>& values);
    const QVector<double>& values() const { return samples; }

    void drawSeries(QPainter* painter, const QwtScaleMap& xMap, const QwtScaleMap& yMap,
        const QRectF& canvasRect, int from, int to) const override;

private:
    QVector<double> samples;
};
