// Zelkor — 1-Wire data logger tool. SPDX-License-Identifier: GPL-3.0-or-later
#include "report/csvformat.h"

#include "core/units.h"

QString CsvFormat::dateTime(const QDateTime& time)
{
    return time.isValid() ? time.toString(dateTimeFormatDotted()) : QString();
}

CsvFormat::SampleTimes::SampleTimes(const QDateTime& first, int step)
    : start(first), interval(step)
{
}

QString CsvFormat::SampleTimes::text(int k) const
{
    return dateTime(start.addSecs(qint64(k) * interval));
}
