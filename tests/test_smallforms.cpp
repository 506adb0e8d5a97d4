// Zelkor — 1-Wire data logger tool. SPDX-License-Identifier: GPL-3.0-or-later
// The shared small windows and the seam every modal box goes through.
#include "forms/calendarform.h"
#include "forms/messages.h"
#include "forms/msgform.h"
#include "tests/support/scripteddialogs.h"

#include <QCalendarWidget>
#include <QPushButton>
#include <QSignalSpy>
#include <QTest>

// Each slot builds its own forms and dialog script, so nothing carries over from one slot to the
// next.
class TestSmallForms : public QObject
{
    Q_OBJECT

private slots:
    void boxesGoThroughTheInstalledHandler()
    {
        // While this object lives, it answers the modal boxes from its queued lists in order and
        // records every box asked.
        ScriptedDialogs dialogs;
        dialogs.questionAnswers = {true};
        dialogs.choiceAnswers = {2};
        dialogs.fileNames = QStringList{QStringLiteral("/tmp/x.lxl")};
        showMessage(QStringLiteral("m"), 3);
        QVERIFY(askQuestion(QStringLiteral("q1")));
        // The single scripted question answer was used by the first question, so this one gets the
        // empty-script answer.
        QVERIFY(!askQuestion(QStringLiteral("q2")));  // an empty script answers "Нет"
        QCOMPARE(askChoice(QStringLiteral("c"), {QStringLiteral("a"), QStringLiteral("b"), QStringLiteral("c")}, 0, 1), 2);
        // With the choice script used up, the call returns its last argument, 1, rather than a
        // scripted index.
        QCOMPARE(askChoice(QStringLiteral("c"), {QStringLiteral("a"), QStringLiteral("b")}, 0, 1), 1);
        QCOMPARE(askSaveFileName(QStringLiteral("s"), QStringLiteral("/tmp"), QStringLiteral("*.lxl")),
                 QStringLiteral("/tmp/x.lxl"));
        // The one scripted file name went to the save box, so the open box gets an empty name.
        QVERIFY(askOpenFileName(QStringLiteral("o"), QString(), QString()).isEmpty());
        QCOMPARE(dialogs.messageTexts(), QStringList{QStringLiteral("m")});
        // The message was the first box asked, and it keeps the kind 3 that was passed to
        // showMessage.
        QCOMPARE(dialogs.asked.first().messageKind, 3);
        // Seven boxes were asked, but questionTexts counts four of them, and messageTexts holds
        // only the single message.
        QCOMPARE(dialogs.questionTexts().size(), 4);
    }

    void calendarHandsBackOnlyAChosenDate()
    {
        CalendarForm calendar;
        QSignalSpy chosen(&calendar, &CalendarForm::sg_endEdit);
        // setDate both shows the calendar and selects the date.
        calendar.setDate(QDate(2030, 5, 6));
        QVERIFY(calendar.isVisible());
        QCOMPARE(calendar.selectedDate(), QDate(2030, 5, 6));
        calendar.findChild<QCalendarWidget*>(QStringLiteral("calendarWidget"))->setSelectedDate(QDate(2030, 5, 9));
        // Cancel hides the calendar without emitting sg_endEdit, even though the selection was
        // changed to the 9th.
        QTest::mouseClick(calendar.findChild<QPushButton*>(QStringLiteral("bt_cancel")), Qt::LeftButton);
        QVERIFY(!calendar.isVisible());
        QCOMPARE(chosen.count(), 0);

        calendar.setDate(QDate(2030, 5, 6));
        QTest::mouseClick(calendar.findChild<QPushButton*>(QStringLiteral("bt_ok")), Qt::LeftButton);
        QCOMPARE(chosen.count(), 1);
        // The second setDate reset the selection, so OK hands back the 6th and not the 9th that
        // was picked before cancelling.
        QCOMPARE(chosen.first().first().toDate(), QDate(2030, 5, 6));
        // Dates outside the logger's century cannot be picked.
        calendar.setDate(QDate(1999, 12, 31));
        // A date before 2000 is clamped to the first day of 2000.
        QCOMPARE(calendar.selectedDate(), QDate(2000, 1, 1));
    }

    void noteStaysUntilTheWorkIsDone()
    {
        MsgForm note;
        note.showNote(QStringLiteral("wait"));
        QVERIFY(note.isVisible());
        QCOMPARE(note.noteText(), QStringLiteral("wait"));
        // close() is refused while a note is shown, so the note can only go away through hideNote.
        QVERIFY(!note.close());
        QVERIFY(note.isVisible());
        note.hideNote();
        QVERIFY(!note.isVisible());
    }
};

QTEST_MAIN(TestSmallForms)
#include "test_smallforms.moc"
