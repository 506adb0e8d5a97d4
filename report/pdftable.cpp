// Zelkor: ruled text tables on a PDF page. SPDX-License-Identifier: GPL-3.0-or-later
#include "report/pdftable.h"

#include "report/dynamicpdf.h"

#include <cstdio>

namespace DynamicPdf
{

Table::Table(Document& doc, int columns, int defaultWidth, QVector<int> boundaries)
    : m_doc(doc)
    , m_columns(columns)
    , m_defaultWidth(defaultWidth)
    , m_boundaries(std::move(boundaries))
{
}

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
    char s[80];
    std::snprintf(s, sizeof s, "%d %d m %d %d l S\n", m_x, -m_y, m_x + width(), -m_y);
    m_doc.put(s);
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
    const int lines = text.count('\n') + (text.endsWith('\n') ? 0 : 1);
    m_rowHeight = qMax(m_rowHeight, qMax(lines, 1) * m_doc.fontSize() + 2 * m_doc.padding());
    m_doc.text(m_x + columnOffset(column) + m_doc.padding(), m_y + m_doc.padding(), text);
}

void Table::endRow()
{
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
    QByteArray s;
    for (const int c : columns) {
        const QByteArray x = QByteArray::number(m_x + columnOffset(c));
        s += x + ' ' + QByteArray::number(-m_top) + " m " + x + ' ' + QByteArray::number(-m_y) + " l S\n";
    }
    m_doc.put(s);
}

} // namespace DynamicPdf
