// Zelkor — 1-Wire data logger tool. SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

#include "core/tabletprogsettings.h"
#include "loggers/tabletdevice.h"

#include <QDateTime>
#include <QString>

#include <functional>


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

    /// The threshold codes a preset's band [`low`, `high`] (°C or %RH) gets on
    /// a logger whose new Range is `range`: the band of codes inside the
    /// preset's. The refusal's text, empty when a band fits. Windows use it
    /// to show what a logger will hold before anything is programmed.
    static QString thresholdCodes(const TabletDevice::Range& range, double low, double high, bool humidity,
                                  TabletDevice::Thresholds* codes);
    /// The code of one threshold of such a band: the lowest code not below
    /// `value` for the low threshold, the highest not above it for the high
    /// one, so a logger never alarms later than asked. A value outside the
    /// logger's range gives the code just outside it (minRaw - 1 or maxRaw + 1).
    static int thresholdCodeInside(const TabletDevice::Range& range, double value, bool low);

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
