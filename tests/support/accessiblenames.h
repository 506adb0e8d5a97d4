// Zelkor — 1-Wire data logger tool. SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

#include <QStringList>

class QWidget;

/// What a screen reader would stumble over in `window`, one line per fault:
/// a control a person can use (button, field, spin box, list, …) that the
/// accessibility interface gives no name, two such controls with the same
/// name, and a plot or table without a description of what it shows. Only
/// what is visible in the window counts; Qt's own inner parts of compound
/// widgets (a spin box's line edit, a scroll area's bars) are Qt's to name.
/// A combo box needs an accessible name or a label (its buddy, or its group's
/// title): on Linux its name on the bus is its current text.
QStringList accessibilityFaults(QWidget* window);
