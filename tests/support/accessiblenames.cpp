// Zelkor — 1-Wire data logger tool. SPDX-License-Identifier: GPL-3.0-or-later
#include "tests/support/accessiblenames.h"

#include <QAbstractButton>
#include <QAbstractItemView>
#include <QAbstractScrollArea>
#include <QAbstractSlider>
#include <QAbstractSpinBox>
#include <QAccessible>
#include <QCalendarWidget>
#include <QComboBox>
#include <QGroupBox>
#include <QHeaderView>
#include <QLineEdit>
#include <QMap>
#include <QPlainTextEdit>
#include <QScrollBar>
#include <QTableView>
#include <QTextEdit>
#include <QWidget>

#include <qwt_plot.h>

namespace {

/// Qt's own parts: the line edit inside a spin box or editable combo box,
/// the calendar's navigation, the bars and headers of scroll areas, a
/// table's corner button.
bool isQtInnerPart(const QWidget* widget, const QWidget* window)
{
    for (const QWidget* w = widget; w && w != window; w = w->parentWidget()) {
        if (w->objectName().startsWith(QLatin1String("qt_")))
            return true;
        if (w != widget && (qobject_cast<const QAbstractSpinBox*>(w) || qobject_cast<const QComboBox*>(w)
                            || qobject_cast<const QCalendarWidget*>(w)))
            return true;
    }
    if (qobject_cast<const QHeaderView*>(widget) || widget->inherits("QTableCornerButton"))
        return true;
    if (qobject_cast<const QScrollBar*>(widget)) {
        // A scroll area's bar lives in Qt's container; a bar of our own has our parent.
        const QWidget* parent = widget->parentWidget();
        return parent && parent->parentWidget() && qobject_cast<const QAbstractScrollArea*>(parent->parentWidget());
    }
    return false;
}

bool isInteractive(const QWidget* widget)
{
    if (qobject_cast<const QAbstractButton*>(widget) || qobject_cast<const QAbstractSpinBox*>(widget)
        || qobject_cast<const QComboBox*>(widget) || qobject_cast<const QAbstractSlider*>(widget)
        || qobject_cast<const QAbstractItemView*>(widget) || qobject_cast<const QCalendarWidget*>(widget))
        return true;
    if (const auto* edit = qobject_cast<const QLineEdit*>(widget))
        return !edit->isReadOnly() || edit->focusPolicy() != Qt::NoFocus;
    if (const auto* text = qobject_cast<const QTextEdit*>(widget))
        return !text->isReadOnly();
    if (const auto* text = qobject_cast<const QPlainTextEdit*>(widget))
        return !text->isReadOnly();
    return false;
}

/// A plot or a table: it shows data a screen reader cannot read off the pixels.
bool showsData(const QWidget* widget)
{
    return qobject_cast<const QwtPlot*>(widget) || qobject_cast<const QTableView*>(widget);
}

/// The name a screen reader announces. A combo box on Linux gives its current
/// text as its name; it is known by its own accessible name, else by the
/// label that names it (its buddy, else the title of its group).
QString spokenName(const QWidget* widget, QAccessibleInterface* face)
{
    if (!qobject_cast<const QComboBox*>(widget))
        return face->text(QAccessible::Name).trimmed();
    if (!widget->accessibleName().trimmed().isEmpty())
        return widget->accessibleName().trimmed();
    QString groupTitle;
    const auto labels = face->relations(QAccessible::Label);
    for (const auto& label : labels) {
        if (!label.first)
            continue;
        if (qobject_cast<const QGroupBox*>(label.first->object()))
            groupTitle = label.first->text(QAccessible::Name).trimmed();
        else
            return label.first->text(QAccessible::Name).trimmed();
    }
    return groupTitle;
}

QString describe(const QWidget* widget)
{
    const QString name = widget->objectName().isEmpty() ? QStringLiteral("(no object name)") : widget->objectName();
    return QString::fromLatin1(widget->metaObject()->className()) + QLatin1Char(' ') + name;
}

}  // namespace

QStringList accessibilityFaults(QWidget* window)
{
    QStringList faults;
    QMap<QString, QStringList> byName;
    const QList<QWidget*> widgets = window->findChildren<QWidget*>();
    for (QWidget* widget : widgets) {
        if (!widget->isVisibleTo(window) || widget->isWindow() || isQtInnerPart(widget, window))
            continue;
        QAccessibleInterface* face = QAccessible::queryAccessibleInterface(widget);
        if (!face)
            continue;
        if (isInteractive(widget)) {
            const QString name = spokenName(widget, face);
            if (name.isEmpty())
                faults.append(describe(widget) + QStringLiteral(": no accessible name"));
            else
                byName[name].append(describe(widget));
        }
        if (showsData(widget) && face->text(QAccessible::Description).trimmed().isEmpty())
            faults.append(describe(widget) + QStringLiteral(": no accessible description"));
    }
    for (auto it = byName.cbegin(); it != byName.cend(); ++it) {
        if (it.value().size() > 1)
            faults.append(QStringLiteral("\"%1\" names %2").arg(it.key(), it.value().join(QStringLiteral(", "))));
    }
    return faults;
}
