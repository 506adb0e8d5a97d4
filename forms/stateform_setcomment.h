// Zelkor — 1-Wire data logger tool. SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

#include <QWidget>

namespace Ui {
class StateForm_SetComment;
}

/// The comment editor: hands back a new comment no longer than the limit it
/// was opened with.
class StateForm_SetComment : public QWidget
{
    Q_OBJECT

public:
    explicit StateForm_SetComment(QWidget* parent = nullptr);
    ~StateForm_SetComment() override;

    /// Shows `text` for editing; "Применить" refuses texts longer than `maxLength`.
    void open(const QString& text, int maxLength);
    int maxLength() const { return limit; }

signals:
    void sg_commentComplite(const QString& text);
    /// The window was hidden, whatever the way.
    void sg_closed();

protected:
    void hideEvent(QHideEvent* event) override;

private slots:
    void on_bt_ok_clicked();
    void on_bt_cancel_clicked();

private:
    Ui::StateForm_SetComment* ui;
    int limit = 0;
};
