// Zelkor — 1-Wire data logger tool. SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

#include <QPolygonF>
#include <QVector>

/// What a line plot of many samples needs to paint: per pixel column the
/// first, lowest, highest and last sample that fall into it, in the order they
/// were taken. The polyline through them covers exactly the pixels the full
/// polyline covers, so no excursion vanishes at any zoom, while a full
/// DS1925L log (125 440 samples) shrinks to a few thousand points.
namespace ColumnReduction
{

/// Samples `values` (sample i at x = i) seen through the x span [from, to]
/// spread over `columns` pixel columns. Returns (x, value) points: every
/// sample inside the span when there are few per column, else each column's
/// first, minimum, maximum and last; plus the nearest sample on either side
/// of the span, so the line runs on to the plot's edges. Empty for an empty
/// log, a span that is not finite or not increasing, or no columns.
QPolygonF reduce(const QVector<double>& values, double from, double to, int columns);

} // namespace ColumnReduction
