// Zelkor — 1-Wire data logger tool. SPDX-License-Identifier: GPL-3.0-or-later
#include "forms/accessibletext.h"

#include "core/units.h"

#include <QAbstractItemModel>
#include <QAbstractItemView>

#include <algorithm>

QString AccessibleText::series(const QString& name, int kind, const QVector<double>& values)
{
    if (values.isEmpty())
        return tr("%1, замеров нет").arg(name);
    const auto [low, high] = std::minmax_element(values.cbegin(), values.cend());
    const QString unit = unitSymbol(kind);
    return tr("%1, замеров: %2, %3…%4%5")
        .arg(name)
        .arg(values.size())
        .arg(formatConverted(*low, kind), formatConverted(*high, kind),
             unit.isEmpty() ? QString() : QLatin1Char(' ') + unit);
}

QString AccessibleText::histogram(int kind, const QVector<double>& counts, const QString& fullestRange)
{
    double total = 0.0;
    for (double count : counts)
        total += count;
    QString text = tr("Гистограмма: %1, интервалов: %2, замеров: %3")
                       .arg(quantityName(kind))
                       .arg(counts.size())
                       .arg(QString::number(total, 'f', 0));
    if (!counts.isEmpty() && total > 0 && !fullestRange.isEmpty()) {
        const double most = *std::max_element(counts.cbegin(), counts.cend());
        text += tr(", больше всего %1 (%2)").arg(fullestRange, QString::number(most, 'f', 0));
    }
    return text;
}

void AccessibleText::followRows(QAbstractItemView* view, const QString& what)
{
    QAbstractItemModel* model = view->model();
    auto describe = [view, model, what] {
        view->setAccessibleDescription(tr("%1, строк: %2").arg(what).arg(model->rowCount()));
    };
    describe();
    QObject::connect(model, &QAbstractItemModel::rowsInserted, view, describe);
    QObject::connect(model, &QAbstractItemModel::rowsRemoved, view, describe);
    QObject::connect(model, &QAbstractItemModel::modelReset, view, describe);
}
