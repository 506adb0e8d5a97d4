// Zelkor — 1-Wire data logger tool. SPDX-License-Identifier: GPL-3.0-or-later
#include "tests/support/scripteddialogs.h"

// Installs this object for its lifetime. The destructor installs nullptr instead of any earlier
// handler, so two instances must not overlap.
ScriptedDialogs::ScriptedDialogs()
{
    DialogHandler::install(this);
}

ScriptedDialogs::~ScriptedDialogs()
{
    DialogHandler::install(nullptr);
}

// The item is in asked before whileOpen runs and before any answer is taken from a queue.
void ScriptedDialogs::record(const Asked& item)
{
    asked.append(item);
    if (whileOpen)
        whileOpen(item);
}

QStringList ScriptedDialogs::messageTexts() const
{
    QStringList texts;
    for (const Asked& item : asked)
        if (item.kind == Kind::Message)
            texts.append(item.text);
    return texts;
}

// Choices count as questions here, so both appear in the order they were asked.
QStringList ScriptedDialogs::questionTexts() const
{
    QStringList texts;
    for (const Asked& item : asked)
        if (item.kind == Kind::Question || item.kind == Kind::Choice)
            texts.append(item.text);
    return texts;
}

void ScriptedDialogs::message(const QString& text, int kind)
{
    record({Kind::Message, text, kind, {}, {}, {}});
}

bool ScriptedDialogs::question(const QString& text)
{
    record({Kind::Question, text, 0, {}, {}, {}});
    // Answers are consumed front first, one per question.
    return questionAnswers.isEmpty() ? false : questionAnswers.takeFirst();
}

// The default index is ignored; only the escape index matters when choiceAnswers is empty.
int ScriptedDialogs::choice(const QString& text, const QStringList& buttons, int, int escapeIndex)
{
    record({Kind::Choice, text, 0, {}, {}, buttons});
    return choiceAnswers.isEmpty() ? escapeIndex : choiceAnswers.takeFirst();
}

QString ScriptedDialogs::saveFileName(const QString& caption, const QString& folder, const QString& filter,
                                      QString* selectedFilter)
{
    record({Kind::SaveFile, caption, 0, folder, filter, {}});
    // A filter is consumed only when the caller passes a pointer; otherwise it stays queued for a
    // later save dialog.
    if (selectedFilter && !selectedFilters.isEmpty())
        *selectedFilter = selectedFilters.takeFirst();
    // Save and open dialogs share fileNames, so answers are taken in call order across both kinds.
    return fileNames.isEmpty() ? QString() : fileNames.takeFirst();
}

QString ScriptedDialogs::openFileName(const QString& caption, const QString& folder, const QString& filter)
{
    record({Kind::OpenFile, caption, 0, folder, filter, {}});
    return fileNames.isEmpty() ? QString() : fileNames.takeFirst();
}

QString ScriptedDialogs::existingFolder(const QString& caption, const QString& folder)
{
    record({Kind::Folder, caption, 0, folder, {}, {}});
    return folders.isEmpty() ? QString() : folders.takeFirst();
}

// The secret flag is ignored. With no input left, value is untouched and false means cancelled.
bool ScriptedDialogs::input(const QString& text, QString* value, bool)
{
    record({Kind::Input, text, 0, {}, {}, {}});
    if (inputs.isEmpty())
        return false;
    *value = inputs.takeFirst();
    return true;
}
