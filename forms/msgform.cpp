// Zelkor — 1-Wire data logger tool. SPDX-License-Identifier: GPL-3.0-or-later
#include "forms/msgform.h"

#include "ui_msgform.h"

#include <QCloseEvent>
#include <QCoreApplication>

MsgForm::MsgForm(QWidget* parent)
    : QWidget(parent, Qt::Dialog | Qt::CustomizeWindowHint | Qt::WindowTitleHint)
    , ui(new Ui::MsgForm)
{
    ui->setupUi(this);
    setWindowModality(Qt::ApplicationModal);
}

MsgForm::~MsgForm()
{
    delete ui;
}

void MsgForm::showNote(const QString& text)
{
    ui->tx_msg->setText(text);
    show();
    QCoreApplication::processEvents();
}

void MsgForm::hideNote()
{
    hide();
    QCoreApplication::processEvents();
}

QString MsgForm::noteText() const
{
    return ui->tx_msg->text();
}

void MsgForm::closeEvent(QCloseEvent* event)
{
    // Closing the note while a write runs would hand the operator the
    // buttons of the page that is writing; the note goes with hideNote().
    event->ignore();
}
