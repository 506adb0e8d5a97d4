// Zelkor — 1-Wire data logger tool. SPDX-License-Identifier: GPL-3.0-or-later
#include "forms/groupboxtitlestyle.h"
#include "forms/messages.h"
#include "forms/qsspinbox.h"

#include <QApplication>
#include <QGroupBox>
#include <QLineEdit>
#include <QMessageBox>
#include <QPushButton>
#include <QStyleFactory>
#include <QStyleOptionGroupBox>
#include <QTimer>
#include <QtTest>

#include <functional>
#include <memory>

namespace {

// Runs `answer` on the modal box once the event loop of its exec() is running.
void whenModalShown(std::function<void(QMessageBox*)> answer)
{
    // A zero timer fires once exec() has entered its event loop, when the box is the active modal
    // widget. A failing QVERIFY here returns only from the lambda.
    QTimer::singleShot(0, [answer] {
        auto* box = qobject_cast<QMessageBox*>(QApplication::activeModalWidget());
        QVERIFY(box);
        answer(box);
    });
}

// Finds a button by its visible text, because askQuestion's buttons are found here by their text.
// Returns nullptr when there is no such button or it is not a QPushButton.
QPushButton* buttonWithText(QMessageBox* box, const QString& text)
{
    for (QAbstractButton* b : box->buttons())
        if (b->text() == text)
            return qobject_cast<QPushButton*>(b);
    return nullptr;
}

// A spin box whose shown text can be read from outside.
class SpinProbe : public QSSpinBox
{
public:
    using QSSpinBox::lineEdit;
    using QSSpinBox::textFromValue;
};

}  // namespace

class TestUiHelpers : public QObject
{
    Q_OBJECT

private slots:
    void messageBoxByKind_data();
    void messageBoxByKind();
    void showMessageWaitsForOk();
    void question_data();
    void question();
    void questionIgnoresEscape();
    void signedSpinBox_data();
    void signedSpinBox();
    void signedSpinBoxAcceptsTypedSign();
    void groupBoxTitleKeepsItsLastLetter_data();
    void groupBoxTitleKeepsItsLastLetter();
};

// Kinds 0 and 1 give information, 2 a warning and 3 an error. Any other kind, such as 7 or −1,
// gives the information icon with a generic title.
void TestUiHelpers::messageBoxByKind_data()
{
    QTest::addColumn<int>("kind");
    QTest::addColumn<int>("icon");
    QTest::addColumn<QString>("title");

    QTest::newRow("0") << 0 << int(QMessageBox::Information) << "Информация";
    QTest::newRow("1") << 1 << int(QMessageBox::Information) << "Информация";
    QTest::newRow("2") << 2 << int(QMessageBox::Warning) << "Предупреждение";
    QTest::newRow("3") << 3 << int(QMessageBox::Critical) << "Ошибка";
    QTest::newRow("7") << 7 << int(QMessageBox::Information) << "Сообщение";
    QTest::newRow("-1") << -1 << int(QMessageBox::Information) << "Сообщение";
}

// Every kind must give only an Ok button and no parent. unique_ptr deletes the box because nothing
// else owns it.
void TestUiHelpers::messageBoxByKind()
{
    QFETCH(int, kind);
    std::unique_ptr<QMessageBox> box(createMessageBox(QStringLiteral("text"), kind));
    QTEST(int(box->icon()), "icon");
    QTEST(box->windowTitle(), "title");
    QCOMPARE(box->text(), QStringLiteral("text"));
    QCOMPARE(box->standardButtons(), QMessageBox::StandardButtons(QMessageBox::Ok));
    QVERIFY(box->parent() == nullptr);
}

// showMessage blocks in exec() until Ok is clicked, so the lambda records what was shown before
// closing the box.
void TestUiHelpers::showMessageWaitsForOk()
{
    QString seen;
    whenModalShown([&seen](QMessageBox* box) {
        seen = box->windowTitle() + QLatin1Char('|') + box->text();
        box->button(QMessageBox::Ok)->click();
    });
    showMessage(QStringLiteral("Готово"), 7);
    QCOMPARE(seen, QStringLiteral("Сообщение|Готово"));
}

void TestUiHelpers::question_data()
{
    QTest::addColumn<QString>("press");
    QTest::addColumn<bool>("answer");
    QTest::newRow("yes") << "Да" << true;
    QTest::newRow("no") << "Нет" << false;
}

// Yes must be the default button, the answer must be true only for Да, and the title must be
// fixed.
void TestUiHelpers::question()
{
    QFETCH(QString, press);
    QString title;
    bool yesIsDefault = false;
    whenModalShown([&](QMessageBox* box) {
        title = box->windowTitle();
        yesIsDefault = box->defaultButton() == buttonWithText(box, QStringLiteral("Да"));
        QPushButton* button = buttonWithText(box, press);
        QVERIFY(button);
        button->click();
    });
    const bool answer = askQuestion(QStringLiteral("Продолжить?"));
    QTEST(answer, "answer");
    QCOMPARE(title, QStringLiteral("Действие"));
    QVERIFY(yesIsDefault);
}

// With no escape button, Esc and closing the window leave the question open.
void TestUiHelpers::questionIgnoresEscape()
{
    bool stillOpen = false;
    whenModalShown([&stillOpen](QMessageBox* box) {
        QTest::keyClick(box, Qt::Key_Escape);
        box->close();
        stillOpen = box->isVisible();
        // Clicking Нет is the only way out of the box, and it makes askQuestion return false.
        buttonWithText(box, QStringLiteral("Нет"))->click();
    });
    QVERIFY(!askQuestion(QStringLiteral("Удалить?")));
    QVERIFY(stillOpen);
}

void TestUiHelpers::signedSpinBox_data()
{
    QTest::addColumn<int>("value");
    QTest::addColumn<QString>("text");
    QTest::newRow("positive") << 3 << "+3";
    QTest::newRow("zero") << 0 << "+0";
    QTest::newRow("negative") << -5 << "-5";
    QTest::newRow("largest offset") << 12 << "+12";
}

// Zero and positive values are shown with a leading plus sign.
void TestUiHelpers::signedSpinBox()
{
    QFETCH(int, value);
    SpinProbe spin;
    spin.setRange(-12, 12);
    spin.setValue(value);
    QTEST(spin.lineEdit()->text(), "text");
}

// The "+" it writes must read back: editing must not reject its own text.
void TestUiHelpers::signedSpinBoxAcceptsTypedSign()
{
    // Typing "+7" must be accepted and shown as written. Stepping down by 8 from 7 then gives −1,
    // which is shown without a plus.
    SpinProbe spin;
    spin.setRange(-12, 12);
    spin.setValue(-4);
    spin.lineEdit()->selectAll();
    QTest::keyClicks(spin.lineEdit(), QStringLiteral("+7"));
    QTest::keyClick(spin.lineEdit(), Qt::Key_Enter);
    QCOMPARE(spin.value(), 7);
    QCOMPARE(spin.lineEdit()->text(), QStringLiteral("+7"));
    spin.stepBy(-8);
    QCOMPARE(spin.lineEdit()->text(), QStringLiteral("-1"));
}

void TestUiHelpers::groupBoxTitleKeepsItsLastLetter_data()
{
    QTest::addColumn<QString>("title");
    QTest::addColumn<int>("alignment");
    QTest::newRow("long, left") << "Настройки обработки файлов LXL:" << int(Qt::AlignLeft);
    QTest::newRow("medium, left") << "Режим программирования" << int(Qt::AlignLeft);
    QTest::newRow("long, centred") << "Настройки обработки файлов LXL:" << int(Qt::AlignHCenter);
}

// The label rectangle must be at least as wide as the text as drawn and lie inside the box, for
// both left and centred titles.
void TestUiHelpers::groupBoxTitleKeepsItsLastLetter()
{
    QFETCH(QString, title);
    QFETCH(int, alignment);
    // Fusion as the base: the style a plain desktop gives, which measures titles short.
    GroupBoxTitleStyle style(QStyleFactory::create(QStringLiteral("Fusion")));
    QGroupBox box(title);
    box.setStyle(&style);
    box.resize(600, 80);
    QStyleOptionGroupBox option;
    option.initFrom(&box);
    option.text = title;
    option.textAlignment = Qt::Alignment(alignment);
    option.lineWidth = 1;
    option.subControls = QStyle::SC_GroupBoxFrame | QStyle::SC_GroupBoxLabel;
    const QRect label = style.subControlRect(QStyle::CC_GroupBox, &option, QStyle::SC_GroupBoxLabel, &box);
    // Measures with mnemonics shown, the way the title is drawn.
    const int drawn = box.fontMetrics().size(Qt::TextShowMnemonic, title).width();
    QVERIFY2(label.width() >= drawn, qPrintable(QStringLiteral("%1 < %2").arg(label.width()).arg(drawn)));
    QVERIFY(label.left() >= 0 && label.right() < box.width());
}

// QMessageBox, the spin box and the group box are widgets, so a full QApplication is needed.
QTEST_MAIN(TestUiHelpers)
#include "test_uihelpers.moc"
