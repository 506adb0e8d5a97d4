// Zelkor — 1-Wire data logger tool. SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

#include "core/tabletprogsettings.h"

#include <QDateTime>
#include <QString>

#include <functional>

class TabletDevice;

/// Programs a read logger from a preset: a new mission, a mission stop or a
/// clock stop for storage. Shared by automatic processing and the
/// command-line tool; shows nothing and answers with one status text.
///
/// A mission is started only when the logger takes every setting of the
/// preset as given: an interval, buffer mode and start delay that the logger
/// would clamp or refuse fail the start instead of programming a different
/// mission than the preset says. Thresholds take the codes that keep the
/// alarm band inside the preset's (low rounded up, high rounded down); the
/// status names the values the logger then holds where they differ, and a
/// preset no band of codes fits inside is refused.
class PresetProgrammer
{
public:
    struct Result
    {
        bool good = false;
        QString status;
    };
    /// Waits until the project's clock reaches `until`. False when the wait
    /// was given up (the program is closing): nothing more is written then.
    using Waiter = std::function<bool(const QDateTime& until)>;

    PresetProgrammer(const TabletProgSettings& preset, int pcOffsetSeconds);

    /// The time the logger's clock is to show now.
    QDateTime clockTimeToSet(const TabletDevice& logger) const;
    /// Hands the preset's mission settings to the logger (nothing is written
    /// yet); the first refusal's text, empty when every setting was taken.
    QString prepareMission(TabletDevice& logger) const;
    /// Writes the comment, keeps clear of a minute boundary, sets the clock,
    /// the delay and no passwords, and starts. `comment` is used for comment
    /// mode 2 (asked from the operator).
    Result startNewMission(TabletDevice& logger, const QString& comment, const Waiter& wait) const;
    Result stopMission(TabletDevice& logger) const;
    Result hibernate(TabletDevice& logger) const;

    /// "Ошибка: Возможно, защищено паролем" for a protected logger, else
    /// "Ошибка записи в регистратор".
    static QString writeFailureStatus(const TabletDevice& logger);
    /// Seconds to wait before the clock is written so that the start cannot
    /// straddle a minute boundary: 0 unless the clock's seconds are ≥ 55 or ≤ 1.
    static int minuteBoundaryWait(int seconds);
    /// A waiter for programs without an event loop: a wait on the project's clock.
    static Waiter blockingWaiter();

private:
    /// "…пороги в регистраторе …" for thresholds the logger holds other than
    /// the preset's; empty when it holds the preset's own.
    QString heldThresholds(const TabletDevice& logger) const;

    TabletProgSettings p;
    int pcOffset;
};
