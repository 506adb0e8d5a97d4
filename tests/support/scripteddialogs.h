// Zelkor — 1-Wire data logger tool. SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

#include "forms/dialoghandler.h"

#include <QList>
#include <QString>
#include <QStringList>

#include <functional>

/// Answers the program's boxes and file dialogs from a script and records
/// what was asked, so a GUI test never blocks. Installed for its lifetime.
///
///     ScriptedDialogs dialogs;
///     dialogs.questionAnswers = {true};          // "Да" to the next question
///     dialogs.fileNames = QStringList{dir.filePath("x")};  // the next file dialog's answer
///     clickButton(...);
///     QCOMPARE(dialogs.messageTexts(), QStringList{"Миссия успешно остановлена"});
///
/// With a queue empty: a question is answered "Нет", a choice with its escape
/// index, a file dialog cancelled.
class ScriptedDialogs final : public DialogHandler
{
public:
    enum class Kind { Message, Question, Choice, SaveFile, OpenFile, Folder, Input };
    struct Asked
    {
        Kind kind;
        QString text;         ///< message or question text, or dialog caption
        int messageKind = 0;  ///< for messages
        QString folder;       ///< the folder a file dialog opened in
        QString filter;       ///< a file dialog's filter
        QStringList buttons;  ///< a choice's buttons
    };

    ScriptedDialogs();
    ~ScriptedDialogs() override;

    QList<bool> questionAnswers;
    QList<int> choiceAnswers;
    QStringList fileNames;        ///< answers of save and open dialogs, in turn
    QStringList selectedFilters;  ///< the filter chosen with each save answer (optional)
    QStringList folders;          ///< answers of folder dialogs
    QStringList inputs;           ///< typed lines (passwords too), in turn; none left cancels
    /// Runs while each box is "open", before it is answered: a test can pull
    /// a logger off the line in the middle of a question.
    std::function<void(const Asked&)> whileOpen;

    QList<Asked> asked;
    QStringList messageTexts() const;
    QStringList questionTexts() const;
    void clear() { asked.clear(); }

    void message(const QString& text, int kind) override;
    bool question(const QString& text) override;
    int choice(const QString& text, const QStringList& buttons, int defaultIndex, int escapeIndex) override;
    QString saveFileName(const QString& caption, const QString& folder, const QString& filter,
                         QString* selectedFilter) override;
    QString openFileName(const QString& caption, const QString& folder, const QString& filter) override;
    QString existingFolder(const QString& caption, const QString& folder) override;
    bool input(const QString& text, QString* value, bool secret) override;

private:
    void record(const Asked& item);
};
