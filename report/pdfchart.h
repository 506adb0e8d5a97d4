// Zelkor: the plot of one logged quantity in a PDF report. SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

#include <QByteArray>
#include <QList>

class VT;

namespace DynamicPdf
{
class Document;
}

// A plot area inside a box, with a time axis along its bottom and a value
// axis along its right side. Axis values are integers: seconds since 2000 for
// time, 1/10000 units for values. Document coordinates, y down.
class PdfChart
{
public:
    enum class AxisKind { Time, Value };

    struct Axis {
        AxisKind kind = AxisKind::Time;
        int size = 0; // room for ticks, labels and caption
        const VT* formatter = nullptr;
        QByteArray caption;
        qint64 minimum = 0;
        qint64 span = 1;
        int position = 0; // y of a time axis, x of a value axis
        qint64 labelStep = 1;
        qint64 tickStep = 1;
        int length = 0; // plot extent along the axis minus one
    };

    PdfChart(DynamicPdf::Document& doc, int left, int top, int width, int height);

    // Axes are referred to by index in the order added.
    int addAxis(AxisKind kind, int size, const VT* formatter, const QByteArray& caption);
    // Sets the range and picks label and tick steps from the formatter's table.
    void setRange(int axis, qint64 minimum, qint64 span);
    const Axis& axis(int index) const { return m_axes.at(index); }

    int plotLeft() const { return m_left; }
    int plotTop() const { return m_top; }
    int plotRight() const { return m_right; }
    int plotBottom() const { return m_bottom; }

    // Distance of v from the start of the axis, in document units.
    int map(int axis, qint64 v) const;
    int x(qint64 t) const;
    int y(qint64 v) const;

    // Box and plot borders, then each axis with ticks, labels, caption, grid.
    void drawFrame();

    // A stroked polyline: begin at the first point, add the others, end.
    void beginLine(int width, int r, int g, int b, int dash, int x, int y);
    void lineTo(int x, int y);
    void endLine();

    static qint64 chooseLabelStep(const int* steps, qint64 span, int extent);
    static qint64 chooseTickStep(const int* steps, qint64 labelStep);

private:
    void bar(int x, int y, int w, int h);
    void drawAxis(const Axis& a);

    DynamicPdf::Document& m_doc;
    int m_boxLeft, m_boxTop, m_boxWidth, m_boxHeight;
    int m_left, m_top, m_right, m_bottom;
    QList<Axis> m_axes;
    QByteArray m_line;
    bool m_dashed = false;
};
