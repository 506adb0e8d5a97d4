// Zelkor — 1-Wire data logger tool. SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

#include <QCoreApplication>
#include <QString>
#include <QVector>

class QAbstractItemView;

/// What a screen reader says about a plot, a histogram or a table: the
/// accessible description of widgets whose content is drawn, not written.
class AccessibleText
{
    Q_DECLARE_TR_FUNCTIONS(AccessibleText)

public:
    /// "Температура, замеров: 145, 2.38…13.11 °C": a series as the plot shows
    /// it, the values already in the display unit of `kind`.
    static QString series(const QString& name, int kind, const QVector<double>& values);
    /// "Гистограмма: Температура, интервалов: 12, замеров: 145, больше всего
    /// от 2.0 до 2.5 °C (40)": the bins' counts and the fullest bin's range.
    static QString histogram(int kind, const QVector<double>& counts, const QString& fullestRange);
    /// "Тревоги, строк: 3" on `view` now and whenever its rows change.
    static void followRows(QAbstractItemView* view, const QString& what);
};
