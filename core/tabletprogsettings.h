// Zelkor — 1-Wire data logger tool. SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

#include <QDataStream>
#include <QDateTime>
#include <QString>

/// One programming preset of automatic processing. Its stream form lives
/// inside Settings.bin, so field order and types are fixed.
struct TabletProgSettings
{
    TabletProgSettings();

    int32_t progMode = 0;  ///< 0 nothing, 1 new mission, 2 stop mission, 3 stop clock
    int32_t tMode = 1;     ///< 1 normal, 2 high temperature resolution
    double tHigh = 15.0;   ///< °C
    double tLow = 8.0;     ///< °C
    int32_t hMode = 0;     ///< 0 humidity not logged, 1 normal, 2 high resolution
    double hHigh = 80.0;   ///< %RH
    double hLow = 20.0;    ///< %RH
    int32_t mInterval = 300;  ///< seconds
    int32_t mPcTz = 0;     ///< UTC offset of the PC in whole hours, taken at construction
    bool mRollover = false;
    bool mSyncDt = true;
    bool mStartDtDisable = true;
    QDateTime mStartDt;
    int32_t cMode = 0;  ///< 0 keep comment, 1 write cValue, 2 ask at mission start
    QString cValue;
    QString name;

    /// Seconds to add to the PC's local time to get the time in zone `mPcTz`.
    /// A zone equal to the PC's own offset in whole hours means the PC's time
    /// exactly: zones such as +05:30 cannot be written in whole hours, and the
    /// preset made there must not set clocks half an hour off.
    int clockShiftSeconds(int pcOffsetSeconds) const;
    /// The same rule for any zone in whole hours.
    static int zoneShiftSeconds(int zoneHours, int pcOffsetSeconds);

    bool operator==(const TabletProgSettings& other) const;
    bool operator!=(const TabletProgSettings& other) const { return !(*this == other); }
};

QDataStream& operator<<(QDataStream& stream, const TabletProgSettings& preset);
QDataStream& operator>>(QDataStream& stream, TabletProgSettings& preset);
