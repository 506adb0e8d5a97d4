// Zelkor — 1-Wire data logger tool. SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

#include <QString>
#include <QStringList>

/// Every modal question the program puts to the operator: message boxes,
/// yes/no questions, choices among several buttons and the file dialogs.
/// Pages never open these themselves; they call the functions of
/// forms/messages.h, which ask the handler in force. The program uses the
/// real boxes; a test installs a handler that answers from a script, so no
/// test ever waits on exec().
class DialogHandler
{
public:
    virtual ~DialogHandler();

    /// A box with one OK button; kind 0 or 1 information, 2 warning, 3 error.
    virtual void message(const QString& text, int kind) = 0;
    /// "Да" / "Нет"; true for "Да".
    virtual bool question(const QString& text) = 0;
    /// One button per entry of `buttons`; the index of the one chosen, or
    /// `escapeIndex` when the box was closed without a choice.
    virtual int choice(const QString& text, const QStringList& buttons, int defaultIndex,
                       int escapeIndex) = 0;
    /// Empty when cancelled. `selectedFilter` (may be null) receives the filter
    /// the operator had chosen.
    virtual QString saveFileName(const QString& caption, const QString& folder,
                                 const QString& filter, QString* selectedFilter) = 0;
    virtual QString openFileName(const QString& caption, const QString& folder,
                                 const QString& filter) = 0;
    virtual QString existingFolder(const QString& caption, const QString& folder) = 0;
    /// One line typed by the operator, hidden while typed when `secret` (a
    /// password); `value` holds the proposed text on entry. False when
    /// cancelled. A handler without it cancels.
    virtual bool input(const QString& text, QString* value, bool secret);

    /// The installed handler, or the one that shows real dialogs.
    static DialogHandler& current();
    /// Installs `handler` (not owned); nullptr returns to the real dialogs.
    static void install(DialogHandler* handler);
};
