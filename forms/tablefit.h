// Zelkor — 1-Wire data logger tool. SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

#include <QObject>

class QTableWidget;

/// Keeps every column of a read-only table in sight as the table narrows:
/// columns take their contents' width while there is room; beyond that the
/// columns whose texts hold blanks (dates with times, durations) wrap at them,
/// the widest first, before any column is pushed out of sight or a header
/// is cut short.
class TableFit : public QObject
{
    Q_OBJECT

public:
    /// Fits `table` now and again whenever its viewport changes width.
    static void keep(QTableWidget* table);
    /// Fits `table` to its viewport's width once (after its cells changed).
    static void fit(QTableWidget* table);

protected:
    bool eventFilter(QObject* watched, QEvent* event) override;

private:
    explicit TableFit(QTableWidget* table);
    QTableWidget* table;
    bool fitting = false;
};
