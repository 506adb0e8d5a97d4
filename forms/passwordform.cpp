// Zelkor — 1-Wire data logger tool. SPDX-License-Identifier: GPL-3.0-or-later
#include "forms/passwordform.h"

#include "core/settings.h"
#include "forms/messages.h"
#include "loggers/tabletdevice.h"

#include "ui_passwordform.h"

PasswordForm::PasswordForm(QWidget* parent)
    : QWidget(parent, Qt::Dialog)
    , ui(new Ui::PasswordForm)
{
    ui->setupUi(this);
    setWindowModality(Qt::ApplicationModal);
    // A plain window has no default button of its own: Enter applies.
    connect(ui->ed_password, &QLineEdit::returnPressed, this, &PasswordForm::on_bt_ok_clicked);
}

PasswordForm::~PasswordForm()
{
    delete ui;
}

QString PasswordForm::checkText(const QString& text)
{
    if (text.size() > MaxLength)
        return tr("Максимально допустимый размер пароля: %1").arg(MaxLength);
    return QString();
}

void PasswordForm::showEvent(QShowEvent* event)
{
    ui->ed_password->clear();
    ui->ed_password->setFocus();
    QWidget::showEvent(event);
}

void PasswordForm::hideEvent(QHideEvent* event)
{
    // Hiding is how the window closes, by a button or by its title bar.
    ui->ed_password->clear();
    QWidget::hideEvent(event);
}

void PasswordForm::on_bt_ok_clicked()
{
    const QString text = ui->ed_password->text();
    const QString refusal = checkText(text);
    if (!refusal.isEmpty()) {
        showMessage(refusal, 3);
        return;
    }
    const QByteArray bytes = TabletDevice::passwordBytes(text);
    Settings::instance().setPassword(reinterpret_cast<const uint8_t*>(bytes.constData()));
    hide();
}

void PasswordForm::on_bt_cancel_clicked()
{
    hide();
}
