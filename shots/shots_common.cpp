// Zelkor — 1-Wire data logger tool. SPDX-License-Identifier: GPL-3.0-or-later
// The small windows every page shares: the note, the date picker and the
// message boxes.
#include "forms/calendarform.h"
#include "forms/messages.h"
#include "forms/msgform.h"
#include "shots/shotregistry.h"

#include <QCoreApplication>
#include <QMessageBox>

#include <memory>

namespace {

void commonShots(ShotContext& shots)
{
    MsgForm note;
    note.showNote(QCoreApplication::translate("QObject", "Идёт запись в регистратор...\nПожалуйста, подождите"));
    shots.save(&note, QStringLiteral("note"));
    note.hideNote();

    CalendarForm calendar;
    calendar.setDate(QDate(2026, 12, 15));
    shots.save(&calendar, QStringLiteral("calendar"));

    std::unique_ptr<QMessageBox> question(
        createQuestionBox(QCoreApplication::translate("DeviceForm", "Выполнение миссии регистратора %1 будет прервано. Продолжить?")
                              .arg(QStringLiteral("DS1922L 410000000000A1B2"))));
    shots.save(question.get(), QStringLiteral("question"));
}

}  // namespace

ZELKOR_SHOTS("common", commonShots)
