// Zelkor — 1-Wire data logger tool. SPDX-License-Identifier: GPL-3.0-or-later
#include "forms/messages.h"

#include <QMessageBox>
#include <QObject>
#include <QPushButton>

#include <memory>

QMessageBox* createMessageBox(const QString& text, int kind)
{
    QMessageBox::Icon icon = QMessageBox::Information;
    QString title;
    switch (kind) {
    case 0:
    case 1: title = QObject::tr("Информация"); break;
    case 2:
        icon = QMessageBox::Warning;
        title = QObject::tr("Предупреждение");
        break;
    case 3:
        icon = QMessageBox::Critical;
        title = QObject::tr("Ошибка");
        break;
    default: title = QObject::tr("Сообщение"); break;
    }
    return new QMessageBox(icon, title, text, QMessageBox::Ok);
}

QMessageBox* createQuestionBox(const QString& text)
{
    auto* box = new QMessageBox(QMessageBox::Question, QObject::tr("Действие"), text, QMessageBox::NoButton);
    // Action roles: neither button is taken as the escape button, so Esc and
    // the close button do nothing and an answer must be chosen.
    QPushButton* yes = box->addButton(QObject::tr("Да"), QMessageBox::ActionRole);
    box->addButton(QObject::tr("Нет"), QMessageBox::ActionRole);
    box->setDefaultButton(yes);
    return box;
}

void showMessage(const QString& text, int kind)
{
    std::unique_ptr<QMessageBox> box(createMessageBox(text, kind));
    box->exec();
}

bool askQuestion(const QString& text)
{
    std::unique_ptr<QMessageBox> box(createQuestionBox(text));
    box->exec();
    return box->clickedButton() == box->defaultButton();
}
