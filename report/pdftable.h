// Zelkor: ruled text tables on a PDF page. SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

#include <QByteArray>
#include <QVector>

namespace DynamicPdf
{

class Document;

// Lays text out in cells row by row and rules the rows as they end. Column
// offsets come from the given boundaries, then continue in steps of the
// default width.
class Table
{
public:
    Table(Document& doc, int columns, int defaultWidth, QVector<int> boundaries = {});

    void begin(int x, int y);
    void cell(int column, const QByteArray& text);
    void cell(int column, const char* text, int length);
    void endRow();
    // Vertical rules at every column boundary 0..columns.
    void end();
    // Vertical rules at the chosen boundaries only.
    void rule(const QVector<int>& columns);

    int columnOffset(int column) const;
    int width() const { return columnOffset(m_columns); }
    int y() const { return m_y; }

private:
    void horizontalRule();

    Document& m_doc;
    int m_x = 0;
    int m_y = 0;
    int m_top = 0;
    int m_rowHeight = 0;
    int m_columns;
    int m_defaultWidth;
    QVector<int> m_boundaries;
};

} // namespace DynamicPdf
