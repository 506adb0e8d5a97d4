// Zelkor — 1-Wire data logger tool. SPDX-License-Identifier: GPL-3.0-or-later
#include "forms/tablefit.h"

#include <QEvent>
#include <QHeaderView>
#include <QTableWidget>

#include <algorithm>

namespace
{

// Widest single word of a column's cells, plus the cell's own margins.
int narrowestWrap(const QTableWidget* table, int column)
{
    const QFontMetrics metrics(table->font());
    int widestText = 0;
    int widestWord = 0;
    for (int row = 0; row < table->rowCount(); ++row) {
        const QTableWidgetItem* item = table->item(row, column);
        if (!item)
            continue;
        widestText = std::max(widestText, metrics.horizontalAdvance(item->text()));
        for (const QString& word : item->text().split(QLatin1Char(' '), Qt::SkipEmptyParts))
            widestWord = std::max(widestWord, metrics.horizontalAdvance(word));
    }
    // Margins are what the view's column hint adds beyond the widest full text, clamped at zero.
    // Example: hint 120, widest text 100, so margins are 20; with a widest word of 60 the wrap
    // width is 80, unless the header hint is wider.
    const int margins = std::max(0, static_cast<const QAbstractItemView*>(table)->sizeHintForColumn(column) - widestText);
    // The header's own hint is a floor, so wrapping never cuts a header short.
    return std::max(widestWord + margins, table->horizontalHeader()->sectionSizeHint(column));
}

} // namespace

// Parented to the table, so it is deleted with it, and keep can find it later as a direct child.
TableFit::TableFit(QTableWidget* watched)
    : QObject(watched)
    , table(watched)
{
    // The viewport is watched rather than the table, because the viewport's width is the room the
    // columns share.
    table->viewport()->installEventFilter(this);
}

void TableFit::keep(QTableWidget* table)
{
    // A table gets at most one watcher; a second keep only refits.
    if (!table->findChild<TableFit*>(QString(), Qt::FindDirectChildrenOnly))
        new TableFit(table);
    fit(table);
}

bool TableFit::eventFilter(QObject* watched, QEvent* event)
{
    // The fitting flag stops a Resize that arrives while fit is running from starting a nested
    // fit.
    if (event->type() == QEvent::Resize && watched == table->viewport() && !fitting) {
        fitting = true;
        fit(table);
        fitting = false;
    }
    return QObject::eventFilter(watched, event);
}

void TableFit::fit(QTableWidget* table)
{
    const int columns = table->columnCount();
    if (columns == 0)
        return;
    QHeaderView* header = table->horizontalHeader();
    QVector<int> widths(columns);
    int total = 0;
    for (int c = 0; c < columns; ++c) {
        // Each column starts at the wider of its contents' hint and its header's hint.
        widths[c] = std::max(static_cast<const QAbstractItemView*>(table)->sizeHintForColumn(c), header->sectionSizeHint(c));
        total += widths[c];
    }
    const int room = table->viewport()->width();
    // Columns are narrowed only when their natural widths overflow a viewport that has some width.
    if (total > room && room > 0) {
        // The columns that give most by wrapping go first.
        QVector<QPair<int, int>> gains;
        for (int c = 0; c < columns; ++c)
            gains.append({ widths[c] - narrowestWrap(table, c), c });
        std::sort(gains.begin(), gains.end(), [](const auto& a, const auto& b) { return a.first > b.first; });
        for (const auto& gain : gains) {
            // Gains are sorted in descending order, so once one is not positive, none after it is
            // either.
            if (total <= room || gain.first <= 0)
                break;
            // Each column gives only what is still missing. Example: room 500, total 620, gains 90
            // and 50: the first gives 90 (total 530), the second gives 30 (total 500).
            const int give = std::min(gain.first, total - room);
            widths[gain.second] -= give;
            total -= give;
        }
    }
    for (int c = 0; c < columns; ++c)
        table->setColumnWidth(c, widths[c]);
    // Wrapping is on before the rows are sized, so narrowed cells grow taller rather than losing
    // text.
    table->setWordWrap(true);
    table->resizeRowsToContents();
}
