// Zelkor — 1-Wire data logger tool. SPDX-License-Identifier: GPL-3.0-or-later
#include "forms/groupboxtitlestyle.h"

#include <QApplication>
#include <QStyleFactory>
#include <QStyleOptionGroupBox>

GroupBoxTitleStyle::GroupBoxTitleStyle(QStyle* base)
    : QProxyStyle(base)
{
}

QRect GroupBoxTitleStyle::subControlRect(ComplexControl control, const QStyleOptionComplex* option,
                                         SubControl subControl, const QWidget* widget) const
{
    QRect rect = QProxyStyle::subControlRect(control, option, subControl, widget);
    if (control != CC_GroupBox || subControl != SC_GroupBoxLabel)
        return rect;
    const auto* box = qstyleoption_cast<const QStyleOptionGroupBox*>(option);
    if (!box || box->text.isEmpty())
        return rect;
    const int needed = box->fontMetrics.size(Qt::TextShowMnemonic, box->text).width() + 1;
    if (rect.width() >= needed)
        return rect;
    // Grown away from the side the title is aligned to.
    if (box->textAlignment & Qt::AlignRight)
        rect.setLeft(rect.right() + 1 - needed);
    else if (box->textAlignment & Qt::AlignHCenter)
        rect.adjust(-(needed - rect.width()) / 2, 0, (needed - rect.width() + 1) / 2, 0);
    else
        rect.setWidth(needed);
    return rect;
}

void GroupBoxTitleStyle::install()
{
    // A fresh copy of the style in force (the platform's or -style), so the
    // application's own style object is never owned twice.
    QStyle* base = QStyleFactory::create(QApplication::style()->objectName());
    QApplication::setStyle(new GroupBoxTitleStyle(base));
}
