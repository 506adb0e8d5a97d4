// Zelkor — 1-Wire data logger tool. SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

#include <QString>
#include <QStringList>

/// A packing station left running: automatic processing on the simulated
/// line in virtual time, one logger after another attached, read, saved as
/// LXL, given a new mission and detached, every logger type in turn, with
/// the byte corruption rates of the fault campaign and a logger pulled every
/// eighth cycle. After each cycle what the page reported is checked against
/// the chip; the process's resident memory, open file descriptors, timers
/// and objects are sampled over the first and the last thousand cycles.
class SoakRun
{
public:
    struct Figures
    {
        int cycles = 0;
        int handled = 0;        ///< loggers the page took up
        int saved = 0;          ///< reported "Сохранено в формате LXL"
        int started = 0;        ///< reported "Миссия запущена"
        int failed = 0;         ///< ended with the bad sound
        int statusLines = 0;    ///< lines the table showed
        int runLogLines = 0;    ///< lines of the run log (header not counted)
        QStringList wrong;      ///< every result that does not match the chip
        /// Means over the first and the last thousand cycles (halves, for shorter runs).
        double rssKbFirst = 0, rssKbLast = 0;
        double fdsFirst = 0, fdsLast = 0;
        double timersFirst = 0, timersLast = 0;
        double objectsFirst = 0, objectsLast = 0;
        qint64 virtualMs = 0;
        double realMsPerCycle = 0;
        /// This process's processor time: what a cycle costs on a machine busy with other work too.
        double cpuMsPerCycle = 0;

        /// The figures as lines for a log.
        QStringList report() const;
    };

    /// Runs `cycles` cycles writing into `folder` (made when missing). Needs a
    /// QApplication; installs its own virtual clock, line and dialogs.
    static Figures run(int cycles, const QString& folder);
};
