// Zelkor: the plot of one logged quantity in a PDF report. SPDX-License-Identifier: GPL-3.0-or-later
#include "report/pdfchart.h"

#include "report/dynamicpdf.h"
#include "report/pdfnumber.h"
#include "report/vt.h"

#include <cstdio>

namespace
{

// Smallest multiple of step that is >= v (or > v when strictly).
qint64 firstMultiple(qint64 v, qint64 step, bool strictly)
{
    qint64 q = v / step;
    if (q * step < v)
        ++q;
    if (strictly && q * step == v)
        ++q;
    return q * step;
}

// num / den rounded half away from zero; den > 0.
qint64 roundedDivision(qint64 num, qint64 den)
{
    return num >= 0 ? (2 * num + den) / (2 * den) : -((2 * -num + den) / (2 * den));
}

} // namespace

PdfChart::PdfChart(DynamicPdf::Document& doc, int left, int top, int width, int height)
    : m_doc(doc)
    , m_boxLeft(left)
    , m_boxTop(top)
    , m_boxWidth(width)
    , m_boxHeight(height)
    , m_left(left + 6)
    , m_top(top + 6)
    , m_right(left + width - 6)
    , m_bottom(top + height - 6)
{
}

int PdfChart::addAxis(AxisKind kind, int size, const VT* formatter, const QByteArray& caption)
{
    Axis a;
    a.kind = kind;
    a.size = size;
    a.formatter = formatter;
    a.caption = caption;
    if (formatter) {
        // Keep the labels of the other axis clear of the box edge.
        if (kind == AxisKind::Time && m_left - m_boxLeft <= 55)
            m_left = m_boxLeft + 56;
        if (kind == AxisKind::Value && m_top - m_boxTop <= 55)
            m_top = m_boxTop + 56;
        if (kind == AxisKind::Time) {
            m_bottom -= size;
            a.position = m_bottom;
        } else {
            m_right -= size;
            a.position = m_right;
        }
    }
    m_axes.append(a);
    return m_axes.size() - 1;
}

qint64 PdfChart::chooseLabelStep(const int* steps, qint64 span, int extent)
{
    const int count = steps[0];
    const qint64 maxLabels = extent / 100 - 2;
    // The smallest step that keeps the labels within the room. When even the
    // largest step gives too many, keep the largest: the smallest one would
    // draw a tick per unit across the whole span.
    qint64 label = steps[count];
    for (int i = count; i >= 1; --i) {
        if (span / steps[i] > maxLabels)
            break;
        label = steps[i];
    }
    return label;
}

qint64 PdfChart::chooseTickStep(const int* steps, qint64 labelStep)
{
    for (int i = steps[0]; i >= 1; --i)
        if (steps[i] < labelStep && labelStep % steps[i] == 0)
            return steps[i];
    return 1;
}

void PdfChart::setRange(int index, qint64 minimum, qint64 span)
{
    Axis& a = m_axes[index];
    a.minimum = minimum;
    a.span = span > 0 ? span : 1;
    const int extent = a.kind == AxisKind::Time ? m_right - m_left : m_bottom - m_top;
    a.length = extent - 1;
    if (a.formatter) {
        a.labelStep = chooseLabelStep(a.formatter->steps(), a.span, extent);
        a.tickStep = chooseTickStep(a.formatter->steps(), a.labelStep);
    }
}

int PdfChart::map(int index, qint64 v) const
{
    const Axis& a = m_axes.at(index);
    return int(roundedDivision((v - a.minimum) * a.length, a.span));
}

int PdfChart::x(qint64 t) const
{
    return m_left + map(0, t);
}

int PdfChart::y(qint64 v) const
{
    return m_bottom - map(1, v);
}

void PdfChart::bar(int x, int y, int w, int h)
{
    char s[80];
    char* p = PdfNumber::put(s, x);
    *p++ = ' ';
    p = PdfNumber::put(p, -qint64(y));
    *p++ = ' ';
    p = PdfNumber::put(p, w);
    *p++ = ' ';
    p = PdfNumber::put(p, -qint64(h));
    p = PdfNumber::put(p, " re\n f\n");
    m_doc.put(s, p - s);
}

void PdfChart::drawFrame()
{
    m_doc.put("0 w\n");
    m_doc.putColour(50, 50, 50, " rg\n");
    bar(m_boxLeft, m_boxTop, m_boxWidth, 1);
    bar(m_boxLeft, m_boxTop + m_boxHeight - 1, m_boxWidth, 1);
    bar(m_boxLeft, m_boxTop, 1, m_boxHeight);
    bar(m_boxLeft + m_boxWidth - 1, m_boxTop, 1, m_boxHeight);

    m_doc.putColour(0, 0, 0, " rg\n");
    const int w = m_right - m_left;
    const int h = m_bottom - m_top;
    bar(m_left - 5, m_top - 5, w + 10, 5);
    bar(m_left - 5, m_bottom, w + 10, 5);
    bar(m_left - 5, m_top, 5, h);
    bar(m_right, m_top, 5, h);

    for (const Axis& a : qAsConst(m_axes))
        drawAxis(a);
}

void PdfChart::drawAxis(const Axis& a)
{
    if (!a.formatter)
        return;
    const bool time = a.kind == AxisKind::Time;
    const qint64 last = a.minimum + a.span;
    auto at = [&](qint64 v) { return time ? x(v) : y(v); };

    m_doc.putColour(0, 0, 0, " rg\n");
    if (time)
        bar(m_left - 5, a.position, m_right - m_left + 10, 8);
    else
        bar(a.position, m_top - 5, 8, m_bottom - m_top + 10);

    m_doc.putColour(0, 0, 0, " rg\n");
    for (qint64 v = firstMultiple(a.minimum, a.tickStep, time); v <= last; v += a.tickStep) {
        const int len = v % a.labelStep == 0 ? 40 : 20;
        if (time)
            bar(at(v) - 4, a.position + 8, 8, len);
        else
            bar(a.position + 8, at(v) - 4, len, 8);
    }

    m_doc.putColour(0, 0, 0, " RG\n");
    const qint64 firstLabel = firstMultiple(a.minimum, a.labelStep, time);
    for (qint64 v = firstLabel; v <= last; v += a.labelStep) {
        if (time) {
            m_doc.setRotation(3);
            m_doc.text(at(v) + 40, a.position + a.size - 200, a.formatter->text(v));
        } else {
            m_doc.text(a.position + 68, at(v) - 40, a.formatter->text(v));
        }
    }
    m_doc.setRotation(0);

    m_doc.putColour(0, 0, 0, " RG\n");
    if (time) {
        m_doc.text(m_left, a.position + a.size - 100, a.caption);
    } else {
        m_doc.setRotation(3);
        m_doc.text(a.position + a.size - 100, m_bottom - 100, a.caption);
        m_doc.setRotation(0);
    }

    m_doc.putColour(80, 80, 80, " rg\n");
    for (qint64 v = firstMultiple(a.minimum, a.labelStep, true); v < last; v += a.labelStep) {
        if (time)
            bar(at(v) - 1, m_top, 2, m_bottom - m_top);
        else
            bar(m_left, at(v) - 1, m_right - m_left, 2);
    }
}

void PdfChart::beginLine(int width, int r, int g, int b, int dash, int px, int py)
{
    m_doc.put(QByteArray::number(width) + " w\n");
    m_doc.putColour(r, g, b, " RG\n");
    m_dashed = dash > 0;
    if (m_dashed)
        m_doc.put("[" + QByteArray::number(dash) + "] 0 d\n");
    char s[48];
    std::snprintf(s, sizeof s, "%d %d m\n", px, -py);
    m_doc.put(s);
}

void PdfChart::lineTo(int px, int py)
{
    // One per sample: 125440 for a full DS1925L log.
    char s[48];
    char* p = PdfNumber::put(s, px);
    *p++ = ' ';
    p = PdfNumber::put(p, -qint64(py));
    p = PdfNumber::put(p, " l\n");
    m_doc.put(s, p - s);
}

void PdfChart::endLine()
{
    m_doc.put(" S\n");
    if (m_dashed)
        m_doc.put("[] 0 d\n");
    m_dashed = false;
}
