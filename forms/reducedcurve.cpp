// Zelkor — 1-Wire data logger tool. SPDX-License-Identifier: GPL-3.0-or-later
#include "forms/reducedcurve.h"

#include "forms/columnreduction.h"

#include <qwt_clipper.h>
#include <qwt_painter.h>
#include <qwt_scale_map.h>

#include <QPainter>

#include <cmath>

ReducedCurve::ReducedCurve()
{
    setStyle(QwtPlotCurve::Lines);
}

void ReducedCurve::setValues(const QVector<double>& values)
{
    samples = values;
    QVector<double> x(values.size());
    for (int i = 0; i < x.size(); ++i)
        x[i] = i;
    setSamples(x, values);
}

void ReducedCurve::drawSeries(QPainter* painter, const QwtScaleMap& xMap, const QwtScaleMap& yMap,
    const QRectF& canvasRect, int /*from*/, int /*to*/) const
{
    if (samples.isEmpty())
        return;
    const double left = std::min(xMap.s1(), xMap.s2());
    const double right = std::max(xMap.s1(), xMap.s2());
    const int columns = int(std::ceil(std::abs(xMap.p2() - xMap.p1())));
    QPolygonF points = ColumnReduction::reduce(samples, left, right, columns);
    if (points.isEmpty())
        return;
    for (QPointF& p : points)
        p = QPointF(xMap.transform(p.x()), yMap.transform(p.y()));
    // The samples just beyond the edges can lie very far out when zoomed in;
    // clip so the painter never sees such coordinates.
    const double margin = pen().widthF() + 1.0;
    points = QwtClipper::clipPolygonF(canvasRect.adjusted(-margin, -margin, margin, margin), points);
    painter->save();
    painter->setPen(pen());
    painter->setBrush(Qt::NoBrush);
    QwtPainter::drawPolyline(painter, points);
    painter->restore();
}
