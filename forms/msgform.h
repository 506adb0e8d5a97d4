// Zelkor — 1-Wire data logger tool. SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

#include <QWidget>

namespace Ui {
class MsgForm;
}

/// The modal note "please wait" shown while a logger is written or quickly
/// read. The operator cannot close it: it goes when the work is done.
class MsgForm : public QWidget
{
    Q_OBJECT

public:
    explicit MsgForm(QWidget* parent = nullptr);
    ~MsgForm() override;

    /// Shows `text` and lets the event loop run once, so it is painted
    /// before the caller blocks on the line.
    void showNote(const QString& text);
    void hideNote();
    QString noteText() const;

protected:
    void closeEvent(QCloseEvent* event) override;

private:
    Ui::MsgForm* ui;
};
