// Zelkor — 1-Wire data logger tool. SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

#include <QString>
#include <QWidget>

namespace Ui
{
class PasswordForm;
}

/// Asks for the password the drivers give to protected loggers. The password
/// lives in the settings store's memory only; the field never keeps it.
class PasswordForm : public QWidget
{
    Q_OBJECT

public:
    /// Longest password a logger takes, in characters (one byte each).
    static constexpr int MaxLength = 8;

    explicit PasswordForm(QWidget* parent = nullptr);
    ~PasswordForm() override;

    /// Empty when `text` can be taken; otherwise the message that refuses it.
    static QString checkText(const QString& text);

protected:
    void showEvent(QShowEvent* event) override;
    void hideEvent(QHideEvent* event) override;

private slots:
    void on_bt_ok_clicked();
    void on_bt_cancel_clicked();

private:
    Ui::PasswordForm* ui;
};
