// Zelkor — 1-Wire data logger tool. SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

#include <QProxyStyle>

/// The program's widget style: the platform's, except that a group box's
/// title gets the whole width its text takes. Fusion, the style Qt picks on
/// a plain desktop, measures the title a few pixels short of what it draws,
/// and long titles (most of the Russian ones) lose their last letter.
class GroupBoxTitleStyle : public QProxyStyle
{
public:
    /// Takes ownership of `base`; null: the application's default style.
    explicit GroupBoxTitleStyle(QStyle* base = nullptr);

    QRect subControlRect(ComplexControl control, const QStyleOptionComplex* option, SubControl subControl,
                         const QWidget* widget) const override;

    /// Puts the style in force for the whole application (a QApplication must exist).
    static void install();
};
