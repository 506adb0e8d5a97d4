// Zelkor — 1-Wire data logger tool. SPDX-License-Identifier: GPL-3.0-or-later
// A day at the packing station: 5,000 loggers through automatic processing
// (attach, read, save LXL, new mission, detach; every logger type; the fault
// campaign's corruption rates; every eighth one pulled), in virtual time.
// Prints the cost of a cycle and whether memory, descriptors and timers stay
// flat between the first and the last thousand cycles.
#include "tests/support/soakrun.h"

#include <QApplication>
#include <QLoggingCategory>
#include <QTemporaryDir>
#include <QTextStream>

int main(int argc, char** argv)
{
    qputenv("QT_QPA_PLATFORM", "offscreen");
    QApplication app(argc, argv);
    // The drivers' trace of every fault would cost more than the cycles.
    QLoggingCategory::setFilterRules(QStringLiteral("*.debug=false"));
    // The settings the run writes go to a HOME of its own, not the user's.
    QTemporaryDir home;
    qputenv("HOME", home.path().toUtf8());
    const int cycles = argc > 1 ? QString::fromLocal8Bit(argv[1]).toInt() : 5000;
    const SoakRun::Figures f = SoakRun::run(cycles, home.filePath(QStringLiteral("out")));
    QTextStream out(stdout);
    for (const QString& line : f.report())
        out << line << '\n';
    for (const QString& wrong : f.wrong.mid(0, 20))
        out << "WRONG: " << wrong << '\n';
    return f.wrong.isEmpty() ? 0 : 1;
}
