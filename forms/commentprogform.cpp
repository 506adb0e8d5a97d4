// Zelkor — 1-Wire data logger tool. SPDX-License-Identifier: GPL-3.0-or-later
#include "forms/commentprogform.h"

#include "forms/messages.h"
#include "loggers/tabletdevice.h"

#include "ui_commentprogform.h"

#include <QCloseEvent>

CommentProgForm::CommentProgForm(QWidget* parent)
    : QWidget(parent, Qt::Dialog)
    , ui(new Ui::CommentProgForm)
{
    ui->setupUi(this);
    setWindowModality(Qt::ApplicationModal);
}

CommentProgForm::~CommentProgForm()
{
    delete ui;
}

void CommentProgForm::open(TabletDevice* logger)
{
    // A null logger or one without a comment opens nothing and leaves the previous length limit in
    // place.
    if (!logger || !logger->hasComment())
        return;
    // The limit is kept for the Apply check; text longer than it keeps the window open with a
    // message.
    maxLength = logger->maxCommentLength();
    ui->lb_deviceField->setText(logger->modelName());
    ui->lb_serialField->setText(logger->romText());
    ui->ed_comment->setText(logger->comment());
    show();
}

QString CommentProgForm::commentText() const
{
    return ui->ed_comment->text();
}

void CommentProgForm::on_bt_apply_clicked()
{
    if (ui->ed_comment->text().size() > maxLength) {
        showMessage(tr("Максимальный размер комментария: %1").arg(maxLength), 3);
        return;
    }
    // The flag is raised only for the duration of hide(), so a closeEvent arriving meanwhile is
    // accepted without asking and without sg_cancel.
    closingQuietly = true;
    hide();
    closingQuietly = false;
    // Emitted after the window is hidden, so the listener can read commentText() and go on with
    // the mission.
    emit sg_apply();
}

void CommentProgForm::on_bt_cancel_clicked()
{
    // Goes through closeEvent, so Cancel asks the same question as the window's close button.
    close();
}

void CommentProgForm::closeEvent(QCloseEvent* event)
{
    // Yes accepts the close and emits sg_cancel; No ignores the event and the window stays open
    // with its text.
    if (closingQuietly || askQuestion(tr("Прервать запуск миссии?"))) {
        event->accept();
        if (!closingQuietly)
            emit sg_cancel();
        return;
    }
    event->ignore();
}
