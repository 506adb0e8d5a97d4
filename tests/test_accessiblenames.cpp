// Zelkor — 1-Wire data logger tool. SPDX-License-Identifier: GPL-3.0-or-later
// The walk that finds controls a screen reader cannot name: what it reports
// and what it leaves to Qt. The windows themselves are walked by the
// accessible_names tests (zelkor-screenshots --check-names).
#include "tests/support/accessiblenames.h"

#include <QCheckBox>
#include <QComboBox>
#include <QGroupBox>
#include <QLabel>
#include <QLineEdit>
#include <QSpinBox>
#include <QTableWidget>
#include <QTest>
#include <QToolButton>
#include <QVBoxLayout>

// Each data row names a fixture that faults() builds and the exact list accessibilityFaults() must
// return for it. An empty list means the window is expected to pass the walk.
class TestAccessibleNames : public QObject
{
    Q_OBJECT

private slots:
    void faults_data();
    void faults();
};

void TestAccessibleNames::faults_data()
{
    // The fixture key picks a branch in faults(). The expected list goes to QCOMPARE, so each
    // message's wording and the order of the messages must match exactly.
    QTest::addColumn<QString>("fixture");
    QTest::addColumn<QStringList>("expected");

    QTest::newRow("field with its label as buddy") << "buddy" << QStringList();
    // Here the label sits next to the field but setBuddy is skipped. The label's text alone is not
    // expected to name the edit, so the edit is reported by its object name.
    QTest::newRow("field beside a label that is not its buddy")
        << "loose-label" << QStringList { "QLineEdit le_comment: no accessible name" };
    // Only the spin box gets a name. Its own inner line edit has none, yet the row expects no
    // fault, so the walk must not count that inner edit as a separate control.
    QTest::newRow("spin box named, its inner line edit left to Qt") << "spin" << QStringList();
    QTest::newRow("check boxes in a group take the group's title")
        << "group" << QStringList { "\"Сохранить\" names QCheckBox cb_pdf, QCheckBox cb_csv" };
    QTest::newRow("icon-only button") << "icon" << QStringList { "QToolButton bt_zoom: no accessible name" };
    // The table has a name but no description, and the row expects exactly that gap to be
    // reported. Tables therefore need both a name and a description.
    QTest::newRow("table without a description")
        << "table" << QStringList { "QTableWidget tw_alarms: no accessible description" };
    // This edit has no object name and no label, so only its hidden state keeps it out of the
    // report.
    QTest::newRow("hidden control not counted") << "hidden" << QStringList();
    QTest::newRow("combo box known only by its current text")
        << "combo" << QStringList { "QComboBox cb_mode: no accessible name" };
    QTest::newRow("combo boxes with one label text")
        << "combo-twice" << QStringList { "\"Точность:\" names QComboBox cb_tMode, QComboBox cb_hMode" };
}

void TestAccessibleNames::faults()
{
    QFETCH(QString, fixture);
    QFETCH(QStringList, expected);

    // The window is never shown. Every widget is parented to it, so each row's widgets are
    // destroyed with it when faults() returns.
    QWidget window;
    auto* layout = new QVBoxLayout(&window);
    // These two fixtures build the same widgets and differ only in the setBuddy call below.
    if (fixture == QLatin1String("buddy") || fixture == QLatin1String("loose-label")) {
        auto* label = new QLabel(QStringLiteral("Комментарий:"), &window);
        auto* edit = new QLineEdit(&window);
        edit->setObjectName(QStringLiteral("le_comment"));
        if (fixture == QLatin1String("buddy"))
            label->setBuddy(edit);
        layout->addWidget(label);
        layout->addWidget(edit);
    } else if (fixture == QLatin1String("spin")) {
        auto* spin = new QSpinBox(&window);
        spin->setAccessibleName(QStringLiteral("Интервал, мин"));
        layout->addWidget(spin);
    } else if (fixture == QLatin1String("group")) {
        auto* group = new QGroupBox(QStringLiteral("Сохранить"), &window);
        auto* inner = new QVBoxLayout(group);
        for (const char* name : { "cb_pdf", "cb_csv" }) {
            auto* box = new QCheckBox(group);
            box->setObjectName(QLatin1String(name));
            inner->addWidget(box);
        }
        layout->addWidget(group);
    } else if (fixture == QLatin1String("icon")) {
        auto* button = new QToolButton(&window);
        button->setObjectName(QStringLiteral("bt_zoom"));
        // A 16 by 16 pixmap gives the button an icon and no text, so nothing but the icon could
        // identify it.
        button->setIcon(QIcon(QPixmap(16, 16)));
        layout->addWidget(button);
    } else if (fixture == QLatin1String("table")) {
        auto* table = new QTableWidget(2, 2, &window);
        table->setObjectName(QStringLiteral("tw_alarms"));
        table->setAccessibleName(QStringLiteral("Тревоги"));
        layout->addWidget(table);
    } else if (fixture == QLatin1String("combo")) {
        auto* combo = new QComboBox(&window);
        combo->setObjectName(QStringLiteral("cb_mode"));
        // The single item's text becomes the combo's current text. The row expects that text not
        // to count as an accessible name.
        combo->addItem(QStringLiteral("Обычная точность"));
        layout->addWidget(combo);
    } else if (fixture == QLatin1String("combo-twice")) {
        for (const char* name : { "cb_tMode", "cb_hMode" }) {
            auto* label = new QLabel(QStringLiteral("Точность:"), &window);
            auto* combo = new QComboBox(&window);
            combo->setObjectName(QLatin1String(name));
            label->setBuddy(combo);
            layout->addWidget(label);
            layout->addWidget(combo);
        }
    } else if (fixture == QLatin1String("hidden")) {
        auto* edit = new QLineEdit(&window);
        layout->addWidget(edit);
        // The window itself is never shown, so this explicit hide() is the only thing that sets
        // this edit apart from the visible controls in the other fixtures.
        edit->hide();
    }
    QCOMPARE(accessibilityFaults(&window), expected);
}

// QTEST_MAIN creates the QApplication that the widgets above need.
QTEST_MAIN(TestAccessibleNames)
#include "test_accessiblenames.moc"
