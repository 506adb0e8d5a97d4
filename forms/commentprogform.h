// Zelkor — 1-Wire data logger tool. SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

#include <QWidget>

class TabletDevice;

namespace Ui {
class CommentProgForm;
}

/// Asks the operator for the comment of a mission that automatic
/// processing is about to start.
class CommentProgForm : public QWidget
{
    Q_OBJECT

public:
    explicit CommentProgForm(QWidget* parent = nullptr);
    ~CommentProgForm() override;

    /// Shows the window for `logger`, filled with its comment; nothing for a
    /// logger without a comment.
    void open(TabletDevice* logger);
    QString commentText() const;

signals:
    void sg_apply();
    void sg_cancel();

protected:
    void closeEvent(QCloseEvent* event) override;

private slots:
    void on_bt_apply_clicked();
    void on_bt_cancel_clicked();

private:
    Ui::CommentProgForm* ui;
    int maxLength = 0;
    /// Set while the window is hidden on purpose, so that hiding asks nothing.
    bool closingQuietly = false;
};
