// Zelkor — 1-Wire data logger tool. SPDX-License-Identifier: GPL-3.0-or-later
#include "forms/columnreduction.h"

#include <algorithm>
#include <cmath>

namespace ColumnReduction
{

namespace
{

// Below this many samples per column every sample is cheaper to draw than to sort out.
constexpr int KeepAllPerColumn = 4;

/// Appends the first, lowest, highest and last sample of [begin, end) in the order taken.
void appendColumn(const QVector<double>& values, int begin, int end, QPolygonF* out)
{
    int low = begin, high = begin;
    for (int i = begin + 1; i < end; ++i) {
        if (values[i] < values[low])
            low = i;
        else if (values[i] > values[high])
            high = i;
    }
    int picks[4] = { begin, std::min(low, high), std::max(low, high), end - 1 };
    int last = -1;
    for (int i : picks) {
        if (i != last)
            out->append(QPointF(i, values[i]));
        last = i;
    }
}

} // namespace

QPolygonF reduce(const QVector<double>& values, double from, double to, int columns)
{
    QPolygonF out;
    const int n = values.size();
    if (n == 0 || columns <= 0 || !std::isfinite(from) || !std::isfinite(to) || !(to > from))
        return out;
    // One sample beyond each edge so the line reaches the border; clamped in
    // double before converting, since a span may lie far outside the log.
    const int first = int(std::clamp(std::floor(from) - 1.0, 0.0, double(n - 1)));
    const int last = int(std::clamp(std::ceil(to) + 1.0, 0.0, double(n - 1)));
    const int count = last - first + 1;
    if (count <= KeepAllPerColumn * columns) {
        out.reserve(count);
        for (int i = first; i <= last; ++i)
            out.append(QPointF(i, values[i]));
        return out;
    }
    out.reserve(4 * columns + 8);
    const double perColumn = double(columns) / (to - from);
    auto columnOf = [&](int i) { return std::floor((i - from) * perColumn); };
    int begin = first;
    double column = columnOf(first);
    for (int i = first + 1; i <= last; ++i) {
        const double c = columnOf(i);
        if (c != column) {
            appendColumn(values, begin, i, &out);
            begin = i;
            column = c;
        }
    }
    appendColumn(values, begin, last + 1, &out);
    return out;
}

} // namespace ColumnReduction
