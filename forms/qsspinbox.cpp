// Zelkor — 1-Wire data logger tool. SPDX-License-Identifier: GPL-3.0-or-later
#include "forms/qsspinbox.h"

QSSpinBox::QSSpinBox(QWidget* parent)
    : QSpinBox(parent)
{
}

QString QSSpinBox::textFromValue(int value) const
{
    const QString text = QSpinBox::textFromValue(value);
    return value >= 0 ? QLatin1Char('+') + text : text;
}
