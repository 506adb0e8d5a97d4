// Zelkor — 1-Wire data logger tool. SPDX-License-Identifier: GPL-3.0-or-later
#include "forms/stateform_setcomment.h"

#include "forms/messages.h"
#include "ui_stateform_setcomment.h"

// The Qt::Dialog flag together with application modality blocks every other window while the
// comment is being edited.
StateForm_SetComment::StateForm_SetComment(QWidget* parent)
    : QWidget(parent, Qt::Dialog)
    , ui(new Ui::StateForm_SetComment)
{
    ui->setupUi(this);
    setWindowModality(Qt::ApplicationModal);
}

StateForm_SetComment::~StateForm_SetComment()
{
    delete ui;
}

void StateForm_SetComment::open(const QString& text, int maxLength)
{
    limit = maxLength;
    ui->ed_comment->setText(text);
    ui->ed_comment->selectAll();
    show();
    ui->ed_comment->setFocus();
}

void StateForm_SetComment::on_bt_ok_clicked()
{
    const QString text = ui->ed_comment->text();
    // The limit from open() is compared with QString::size(), which counts UTF-16 code units. An
    // over-long text keeps the window open for correction.
    if (text.size() > limit) {
        showMessage(tr("Максимально допустимый размер комментария: %1").arg(limit), 3);
        return;
    }
    // Hidden first: the receiver writes to the logger with the window gone.
    hide();
    emit sg_commentComplite(text);
}

void StateForm_SetComment::on_bt_cancel_clicked()
{
    hide();
}

// Every way of hiding the window (OK, Cancel, the close box, or the owner hiding it) reaches here,
// so sg_closed is emitted once per hide.
void StateForm_SetComment::hideEvent(QHideEvent* event)
{
    QWidget::hideEvent(event);
    emit sg_closed();
}
