// Zelkor — 1-Wire data logger tool. SPDX-License-Identifier: GPL-3.0-or-later
#include "forms/dialoghandler.h"

#include "forms/messages.h"

#include <QCoreApplication>
#include <QFileDialog>
#include <QInputDialog>
#include <QLineEdit>
#include <QMessageBox>
#include <QPushButton>

#include <memory>

namespace {

/// The real boxes and dialogs, without a parent window.
class QtDialogHandler final : public DialogHandler
{
public:
    // The box comes from createMessageBox with the given kind; the unique_ptr deletes it as soon
    // as exec() returns.
    void message(const QString& text, int kind) override
    {
        std::unique_ptr<QMessageBox> box(createMessageBox(text, kind));
        box->exec();
    }

    bool question(const QString& text) override
    {
        std::unique_ptr<QMessageBox> box(createQuestionBox(text));
        box->exec();
        // True only when the button reported as clicked is the box's default button; any other
        // button counts as a no.
        return box->clickedButton() == box->defaultButton();
    }

    int choice(const QString& text, const QStringList& buttons, int defaultIndex, int escapeIndex) override
    {
        std::unique_ptr<QMessageBox> box(createChoiceBox(text, buttons, defaultIndex, escapeIndex));
        box->exec();
        // indexOf gives -1 when no button is reported as clicked, and that case becomes
        // escapeIndex.
        const int chosen = box->buttons().indexOf(box->clickedButton());
        // buttons() lists them in the order they were added.
        return chosen >= 0 ? chosen : escapeIndex;
    }

    QString saveFileName(const QString& caption, const QString& folder, const QString& filter,
                         QString* selectedFilter) override
    {
        // With a null parent the dialog belongs to no window; an empty result means the operator
        // cancelled.
        return QFileDialog::getSaveFileName(nullptr, caption, folder, filter, selectedFilter);
    }

    QString openFileName(const QString& caption, const QString& folder, const QString& filter) override
    {
        return QFileDialog::getOpenFileName(nullptr, caption, folder, filter);
    }

    QString existingFolder(const QString& caption, const QString& folder) override
    {
        return QFileDialog::getExistingDirectory(nullptr, caption, folder);
    }

    bool input(const QString& text, QString* value, bool secret) override
    {
        bool ok = false;
        // The title is the application's name, and the edit starts with the text already in
        // *value, so value must not be null.
        const QString typed = QInputDialog::getText(nullptr, QCoreApplication::applicationName(), text,
            secret ? QLineEdit::Password : QLineEdit::Normal, *value, &ok);
        // *value is replaced only on OK, so a cancel leaves the proposed text as it was.
        if (ok)
            *value = typed;
        return ok;
    }
};

// Set by install and not owned; while it is null, current() returns the real dialogs.
DialogHandler* installed = nullptr;

}  // namespace

// Default for handlers that do not override input: it reports a cancel and never touches value.
bool DialogHandler::input(const QString&, QString*, bool)
{
    return false;
}

DialogHandler::~DialogHandler() = default;

DialogHandler& DialogHandler::current()
{
    // A function-local static built on the first call and kept until exit; while a handler is
    // installed it exists but goes unused.
    static QtDialogHandler real;
    return installed ? *installed : real;
}

void DialogHandler::install(DialogHandler* handler)
{
    // Only the pointer is stored, so the caller must keep the handler alive until it installs
    // nullptr or another handler.
    installed = handler;
}
