// Zelkor — 1-Wire data logger tool. SPDX-License-Identifier: GPL-3.0-or-later
#include "report/csvformat.h"

#include "core/units.h"

#include <ctime>

namespace
{

void putTwo(QChar*& out, int value)
{
    *out++ = QLatin1Char(char('0' + value / 10 % 10));
    *out++ = QLatin1Char(char('0' + value % 10));
}

// "dd.MM.yyyy HH:mm:ss" from broken-down time.
QString dottedText(const std::tm& t)
{
    QString text(19, Qt::Uninitialized);
    QChar* out = text.data();
    const int year = t.tm_year + 1900;
    putTwo(out, t.tm_mday);
    *out++ = QLatin1Char('.');
    putTwo(out, t.tm_mon + 1);
    *out++ = QLatin1Char('.');
    putTwo(out, year / 100);
    putTwo(out, year % 100);
    *out++ = QLatin1Char(' ');
    putTwo(out, t.tm_hour);
    *out++ = QLatin1Char(':');
    putTwo(out, t.tm_min);
    *out++ = QLatin1Char(':');
    putTwo(out, t.tm_sec);
    return text;
}

} // namespace

QString CsvFormat::dateTime(const QDateTime& time)
{
    return time.isValid() ? time.toString(dateTimeFormatDotted()) : QString();
}

CsvFormat::SampleTimes::SampleTimes(const QDateTime& first, int step)
    : start(first)
    , interval(step)
{
    if (!start.isValid())
        return;
    local = start.timeSpec() == Qt::LocalTime;
    epochSeconds = start.toSecsSinceEpoch() + (local ? 0 : start.offsetFromUtc());
}

QString CsvFormat::SampleTimes::text(int k) const
{
    if (!start.isValid())
        return QString();
    const std::time_t at = std::time_t(epochSeconds + qint64(k) * interval);
    std::tm t {};
    const bool converted = local ? localtime_r(&at, &t) != nullptr : gmtime_r(&at, &t) != nullptr;
    // Years outside 0..9999 (or a failed conversion) take Qt's general path.
    if (!converted || t.tm_year + 1900 < 0 || t.tm_year + 1900 > 9999 || start.time().msec() != 0)
        return dateTime(start.addSecs(qint64(k) * interval));
    return dottedText(t);
}
