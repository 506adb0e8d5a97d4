// Zelkor — 1-Wire data logger tool. SPDX-License-Identifier: GPL-3.0-or-later
// Automatic processing left running all day: thousands of loggers attached,
// read, saved, programmed and detached on a line that corrupts bytes and
// loses loggers. Nothing reported saved may be missing or differ from the
// chip, every status has its run-log line, and the process does not grow.
// The figures go to standard output; bench_soak runs the same for longer on
// an optimised build and prints the cost of a cycle.
#include "tests/support/soakrun.h"

#include <QTemporaryDir>
#include <QtTest>

#include <cstdio>

namespace {

/// What a Debug build affords in CI within a few minutes; bench_soak runs 5,000.
constexpr int Cycles = 2000;

}  // namespace

class TestSoak : public QObject
{
    Q_OBJECT

private slots:
    void dayAtThePackingStation();
};

void TestSoak::dayAtThePackingStation()
{
    QTemporaryDir dir;
    const SoakRun::Figures f = SoakRun::run(Cycles, dir.filePath(QStringLiteral("out")));
    for (const QString& line : f.report())
        std::printf("%s\n", qPrintable(line));
    std::fflush(stdout);

    QVERIFY2(f.wrong.isEmpty(), qPrintable(f.wrong.mid(0, 20).join(QLatin1Char('\n'))));
    QVERIFY(f.handled >= Cycles * 9 / 10);
    QVERIFY(f.saved > 0 && f.started > 0 && f.failed > 0);  // the faults did bite, and not always
    QCOMPARE(f.runLogLines, f.statusLines);
    // Flat: no descriptor, timer or object left behind per cycle, and no
    // more memory than allocator noise (a leak of 1 KiB a cycle would show 1 MiB).
    QCOMPARE(qRound(f.fdsLast), qRound(f.fdsFirst));
    QCOMPARE(qRound(f.timersLast), qRound(f.timersFirst));
    QVERIFY2(f.objectsLast <= f.objectsFirst + 1, qPrintable(f.report().at(5)));
#ifndef __SANITIZE_ADDRESS__
    // AddressSanitizer holds freed blocks back in its quarantine, so resident
    // memory grows there without a leak; LeakSanitizer checks leaks instead.
    QVERIFY2(f.rssKbLast - f.rssKbFirst < 1024, qPrintable(f.report().at(2)));
#endif
}

QTEST_MAIN(TestSoak)
#include "test_soak.moc"
