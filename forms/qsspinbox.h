// Zelkor — 1-Wire data logger tool. SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

#include <QSpinBox>

/// A spin box that writes values of 0 and above with a "+" in front (+3,
/// +0, -5): the UTC-offset fields, where the sign is part of the reading.
class QSSpinBox : public QSpinBox
{
    Q_OBJECT

public:
    explicit QSSpinBox(QWidget* parent = nullptr);

protected:
    QString textFromValue(int value) const override;
};
