// Zelkor — 1-Wire data logger tool. SPDX-License-Identifier: GPL-3.0-or-later
#include "forms/messages.h"

#include "forms/dialoghandler.h"
#include "loggers/tabletdevice.h"

#include <QDateTime>
#include <QMessageBox>
#include <QObject>
#include <QPushButton>

QString loggerTitle(const TabletDevice& logger)
{
    // The model name, else the family name; if both are empty, the ROM text stands alone without a
    // leading space.
    const QString model = logger.modelName().isEmpty() ? logger.familyName() : logger.modelName();
    return model.isEmpty() ? logger.romText() : model + QLatin1Char(' ') + logger.romText();
}

QString loggerClockText(const TabletDevice& logger)
{
    const QString clock = logger.loggerClock().toString(dateTimeFormat());
    const QDateTime read = logger.readTime();
    // With no valid read time, or an empty clock text, the clock text is returned alone.
    if (!read.isValid() || clock.isEmpty())
        return clock;
    // The read time drops its date when it falls on the same day as the logger's clock, and keeps
    // the full date otherwise.
    const QString format = read.date() == logger.loggerClock().date() ? QStringLiteral("HH:mm:ss")
                                                                      : QStringLiteral("yyyy-MM-dd HH:mm:ss");
    return QObject::tr("%1 (считано в %2)").arg(clock, read.toString(format));
}

QMessageBox* createMessageBox(const QString& text, int kind)
{
    QMessageBox::Icon icon = QMessageBox::Information;
    QString title;
    switch (kind) {
    // Kinds 0 and 1 give the same box; any value other than 0 to 3 gets the information icon with
    // a generic title.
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
    // Built without standard buttons so that only the two added ones exist.
    auto* box = new QMessageBox(QMessageBox::Question, QObject::tr("Действие"), text, QMessageBox::NoButton);
    // Action roles: neither button is taken as the escape button, so Esc and
    // the close button do nothing and an answer must be chosen.
    QPushButton* yes = box->addButton(QObject::tr("Да"), QMessageBox::ActionRole);
    box->addButton(QObject::tr("Нет"), QMessageBox::ActionRole);
    box->setDefaultButton(yes);
    return box;
}

QMessageBox* createChoiceBox(const QString& text, const QStringList& buttons, int defaultIndex,
                             int escapeIndex)
{
    auto* box = new QMessageBox(QMessageBox::Question, QObject::tr("Действие"), text, QMessageBox::NoButton);
    for (int i = 0; i < buttons.size(); ++i) {
        QPushButton* button = box->addButton(buttons.at(i), QMessageBox::ActionRole);
        // An index outside the list sets nothing, so -1 as escapeIndex leaves the box with no
        // escape button.
        if (i == defaultIndex)
            box->setDefaultButton(button);
        if (i == escapeIndex)
            box->setEscapeButton(button);
    }
    return box;
}

void showMessage(const QString& text, int kind)
{
    // This and each call below only pass their arguments to DialogHandler::current(), which is
    // looked up again on every call.
    DialogHandler::current().message(text, kind);
}

bool askQuestion(const QString& text)
{
    return DialogHandler::current().question(text);
}

int askChoice(const QString& text, const QStringList& buttons, int defaultIndex, int escapeIndex)
{
    return DialogHandler::current().choice(text, buttons, defaultIndex, escapeIndex);
}

QString askSaveFileName(const QString& caption, const QString& folder, const QString& filter,
                        QString* selectedFilter)
{
    return DialogHandler::current().saveFileName(caption, folder, filter, selectedFilter);
}

QString askOpenFileName(const QString& caption, const QString& folder, const QString& filter)
{
    return DialogHandler::current().openFileName(caption, folder, filter);
}

QString askExistingFolder(const QString& caption, const QString& folder)
{
    return DialogHandler::current().existingFolder(caption, folder);
}

bool askInput(const QString& text, QString* value, bool secret)
{
    return DialogHandler::current().input(text, value, secret);
}
