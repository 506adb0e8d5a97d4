// Zelkor — 1-Wire data logger tool. SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

// The program's message boxes, questions and file dialogs. Pages report
// failures through showMessage with a kind: 0 or 1 information, 2 warning,
// 3 error. Each call goes through the DialogHandler in force, so tests answer
// them from a script.

#include "core/units.h"

#include <QString>
#include <QStringList>

class QMessageBox;
class TabletDevice;

/// A logger as the operator sees it in the list: model and ROM code
/// ("DS1923 41000000000001A2"); the family stands in for a model not read yet.
QString loggerTitle(const TabletDevice& logger);
/// The logger's clock as read, with the time it was read: a logger chosen
/// again is not read again, and its clock must not pass for the time now.
QString loggerClockText(const TabletDevice& logger);

/// Shows a modal box without parent with one OK button and waits for it.
void showMessage(const QString& text, int kind);
/// Asks with "Да" (the default) and "Нет"; the box has no escape button, so
/// it closes only by an answer. True for "Да".
bool askQuestion(const QString& text);
/// Asks with one button per entry; returns the index chosen, `escapeIndex`
/// when the box was closed.
int askChoice(const QString& text, const QStringList& buttons, int defaultIndex, int escapeIndex);
/// The file dialogs, without parent; empty text when cancelled.
QString askSaveFileName(const QString& caption, const QString& folder, const QString& filter,
                        QString* selectedFilter = nullptr);
QString askOpenFileName(const QString& caption, const QString& folder, const QString& filter);
QString askExistingFolder(const QString& caption, const QString& folder);
/// One line of text, hidden while typed when `secret`; `value` holds the
/// proposed text on entry. False when cancelled.
bool askInput(const QString& text, QString* value, bool secret = false);

/// The box showMessage runs, built but not shown (the caller owns it).
QMessageBox* createMessageBox(const QString& text, int kind);
/// The box askQuestion runs, built but not shown (the caller owns it).
QMessageBox* createQuestionBox(const QString& text);
/// The box askChoice runs, built but not shown (the caller owns it).
QMessageBox* createChoiceBox(const QString& text, const QStringList& buttons, int defaultIndex,
                             int escapeIndex);
