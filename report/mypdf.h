// Zelkor: number formatters of the logger report. SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

#include "report/vt.h"

namespace MyPdf
{

// value truncated toward zero, as an integer of the report's fixed-point
// units; not-a-number gives 0 and anything beyond +/-1e12 is held there, so
// a corrupt sample cannot overflow the arithmetic of a chart or a table.
qint64 truncated(double value);

// A measured value scaled by a factor before the fixed-point text:
// 21.43 with factor 10 and one decimal reads 21.4.
class VT_Double : public VTDecSuffix
{
public:
    VT_Double(quint8 decimals, const char* suffix, double factor)
        : VTDecSuffix(decimals, VTDec::MinusOnly, 1, suffix)
        , m_factor(factor)
    {
    }

    // Rounded half away from zero; a negative product that rounds to zero
    // is written without a minus sign.
    qint64 scaled(double value) const;
    QByteArray valueText(double value) const { return text(scaled(value)); }
    int valueWrite(char* out, double value) const { return write(out, scaled(value)); }
    QByteArray valueTextWithSuffix(double value) const
    {
        QByteArray s = valueText(value);
        s += suffix();
        return s;
    }

private:
    double m_factor;
};

// "°C" and "%" in Windows-1251.
inline constexpr const char* DegreesCelsius = "\xB0"
                                              "C";
inline constexpr const char* Percent = "%";

class VT_Temperature1 : public VT_Double
{
public:
    VT_Temperature1()
        : VT_Double(1, DegreesCelsius, 10)
    {
    }
};

class VT_Temperature4 : public VT_Double
{
public:
    VT_Temperature4()
        : VT_Double(4, DegreesCelsius, 10000)
    {
    }
};

class VT_Humidity1 : public VT_Double
{
public:
    VT_Humidity1()
        : VT_Double(1, Percent, 10)
    {
    }
};

class VT_Humidity4 : public VT_Double
{
public:
    VT_Humidity4()
        : VT_Double(4, Percent, 10000)
    {
    }
};

// Chart value labels: values in 1/10000 written with one decimal.
class VT_Dat1 : public VTDecSuffixConvert1
{
public:
    VT_Dat1()
        : VTDecSuffixConvert1(1, VTDec::MinusOnly, 1, " ", 1000, 1)
    {
    }
};

} // namespace MyPdf
