// Zelkor: ruled text tables on a PDF page. SPDX-License-Identifier: GPL-3.0-or-later
#include "report/pdftable.h"

#include "report/dynamicpdf.h"
#include "report/pdfnumber.h"


namespace DynamicPdf
{

Table::Table(Document& doc, int columns, int defaultWidth, QVector<int> boundaries)
    : m_doc(doc)
    , m_columns(columns)
    , m_defaultWidth(defaultWidth)
    , m_boundaries(std::move(boundaries))
{
}

// Offsets run from the table's left edge: column 0 is at 0, column c up to the number of
// boundaries is boundary c-1, and later columns step by the default width from the last boundary.
// With boundaries {1700} and default width 3640, column 2 is at 1700 + 3640 = 5340.
int Table::columnOffset(int column) const
{
    if (column <= 0)
        return 0;
    const int given = m_boundaries.size();
    if (column <= given)
        return m_boundaries.at(column - 1);
    return (given ? m_boundaries.last() : 0) + (column - given) * m_defaultWidth;
}

void Table::horizontalRule()
{
    // Builds "x -y m x+width -y l S", a stroke across the whole table at the current y, written
    // negated because the table's y grows downward.
    char s[100];
    char* p = PdfNumber::put(s, qint64(m_x));
    *p++ = ' ';
    p = PdfNumber::put(p, -qint64(m_y));
    p = PdfNumber::put(p, " m ");
    p = PdfNumber::put(p, qint64(m_x) + width());
    *p++ = ' ';
    p = PdfNumber::put(p, -qint64(m_y));
    p = PdfNumber::put(p, " l S\n");
    m_doc.put(s, p - s);
}

void Table::begin(int x, int y)
{
    m_x = x;
    m_y = y;
    m_top = y;
    m_rowHeight = 0;
    horizontalRule();
}

void Table::cell(int column, const QByteArray& text)
{
    cell(column, text.constData(), text.size());
}

void Table::cell(int column, const char* text, int length)
{
    // The line count is the newlines plus one unless the text ends in one: "a\nb" gives 2, "a\n"
    // 1, empty 1. With font size 100 and padding 30, two lines make the row 260 tall.
    int lines = 0;
    for (const char* c = text; c != text + length; ++c)
        lines += *c == '\n' ? 1 : 0;
    if (length == 0 || text[length - 1] != '\n')
        ++lines;
    m_rowHeight = qMax(m_rowHeight, qMax(lines, 1) * m_doc.fontSize() + 2 * m_doc.padding());
    m_doc.text(m_x + columnOffset(column) + m_doc.padding(), m_y + m_doc.padding(), text, length);
}

void Table::endRow()
{
    // The row is as tall as its tallest cell, so every cell of a row must come before endRow.
    m_y += m_rowHeight;
    m_rowHeight = 0;
    horizontalRule();
}

void Table::end()
{
    if (m_columns < 0)
        return;
    QVector<int> all;
    for (int c = 0; c <= m_columns; ++c)
        all.append(c);
    rule(all);
}

void Table::rule(const QVector<int>& columns)
{
    // Each vertical rule runs from the y given to begin down to the current y, so call this after
    // the last endRow.
    QByteArray s;
    for (const int c : columns) {
        const QByteArray x = QByteArray::number(m_x + columnOffset(c));
        s += x + ' ' + QByteArray::number(-m_top) + " m " + x + ' ' + QByteArray::number(-m_y) + " l S\n";
    }
    m_doc.put(s);
}

} // namespace DynamicPdf
