// Zelkor — 1-Wire data logger tool. SPDX-License-Identifier: GPL-3.0-or-later
#include "core/tabletprogsettings.h"

TabletProgSettings::TabletProgSettings()
    : mPcTz(QDateTime::currentDateTime().offsetFromUtc() / 3600)
{
}

int TabletProgSettings::clockShiftSeconds(int pcOffsetSeconds) const
{
    return zoneShiftSeconds(mPcTz, pcOffsetSeconds);
}

int TabletProgSettings::zoneShiftSeconds(int zoneHours, int pcOffsetSeconds)
{
    if (zoneHours == pcOffsetSeconds / 3600)
        return 0;
    return zoneHours * 3600 - pcOffsetSeconds;
}

bool TabletProgSettings::operator==(const TabletProgSettings& o) const
{
    return progMode == o.progMode && tMode == o.tMode && tHigh == o.tHigh && tLow == o.tLow
        && hMode == o.hMode && hHigh == o.hHigh && hLow == o.hLow && mInterval == o.mInterval
        && mPcTz == o.mPcTz && mRollover == o.mRollover && mSyncDt == o.mSyncDt
        && mStartDtDisable == o.mStartDtDisable && mStartDt == o.mStartDt && cMode == o.cMode
        && cValue == o.cValue && name == o.name;
}

QDataStream& operator<<(QDataStream& s, const TabletProgSettings& p)
{
    s << p.progMode << p.tMode << p.tHigh << p.tLow << p.hMode << p.hHigh << p.hLow << p.mInterval
      << p.mPcTz << p.mRollover << p.mSyncDt << p.mStartDtDisable << p.mStartDt << p.cMode
      << p.cValue << p.name;
    return s;
}

QDataStream& operator>>(QDataStream& s, TabletProgSettings& p)
{
    s >> p.progMode >> p.tMode >> p.tHigh >> p.tLow >> p.hMode >> p.hHigh >> p.hLow >> p.mInterval
        >> p.mPcTz >> p.mRollover >> p.mSyncDt >> p.mStartDtDisable >> p.mStartDt >> p.cMode
        >> p.cValue >> p.name;
    // The start time is kept as the PC's wall-clock time. One stored with a
    // time zone is taken at its date and time; one whose zone Qt cannot load
    // would otherwise crash Qt when the settings are next written.
    if (p.mStartDt.timeSpec() != Qt::LocalTime)
        p.mStartDt = QDateTime(p.mStartDt.date(), p.mStartDt.time());
    return s;
}
