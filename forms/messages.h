// Zelkor — 1-Wire data logger tool. SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

// The program's message and question boxes. Pages report failures through
// showMessage with a kind: 0 or 1 information, 2 warning, 3 error.

#include "core/units.h"

#include <QString>

class QMessageBox;

/// Shows a modal box without parent with one OK button and waits for it.
void showMessage(const QString& text, int kind);
/// Asks with "Да" (the default) and "Нет"; the box has no escape button, so
/// it closes only by an answer. True for "Да".
bool askQuestion(const QString& text);

/// The box showMessage runs, built but not shown (the caller owns it).
QMessageBox* createMessageBox(const QString& text, int kind);
/// The box askQuestion runs, built but not shown (the caller owns it).
QMessageBox* createQuestionBox(const QString& text);
