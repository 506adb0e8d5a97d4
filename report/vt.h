// Zelkor: value formatters for reports. SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

#include <QByteArray>
#include <QtGlobal>

// A formatter turns an integer into report text (Windows-1251 bytes) and
// publishes the round steps a chart axis may use for its ticks.
// Step tables hold their count first, then the steps in increasing order.
class VT
{
public:
    virtual ~VT() = default;
    virtual QByteArray text(qint64 value) const = 0;
    virtual const char* suffix() const { return nullptr; }
    virtual const int* steps() const = 0;
    virtual bool isSigned() const { return false; }
};

// Fixed-point decimal: value 5 with 2 decimals reads 0.05.
class VTDec : public VT
{
public:
    enum SignMode : quint8 { NoSign = 0, MinusOnly = 1, MinusOrPlus = 2 };

    VTDec(quint8 decimals, quint8 signMode, quint8 minDigits, quint8 flags = 1)
        : m_decimals(decimals)
        , m_signMode(signMode)
        , m_minDigits(minDigits)
        , m_flags(flags)
    {
    }

    QByteArray text(qint64 value) const override;
    // The same text written at out (at most MaxText bytes); returns its length.
    int write(char* out, qint64 value) const;
    static constexpr int MaxText = 48;
    const int* steps() const override;
    bool isSigned() const override { return m_signMode != NoSign; }

    quint8 decimals() const { return m_decimals; }
    quint8 flags() const { return m_flags; }

private:
    quint8 m_decimals;
    quint8 m_signMode;
    quint8 m_minDigits;
    quint8 m_flags; // kept for the editing model; every report formatter has 1
};

class VTDecSuffix : public VTDec
{
public:
    VTDecSuffix(quint8 decimals, quint8 signMode, quint8 minDigits, const char* suffix)
        : VTDec(decimals, signMode, minDigits)
        , m_suffix(suffix)
    {
    }
    const char* suffix() const override { return m_suffix; }

private:
    const char* m_suffix; // Windows-1251, NUL-terminated, not owned
};

// Rescales by denominator / numerator (half away from zero) before writing.
class VTDecSuffixConvert1 : public VTDecSuffix
{
public:
    VTDecSuffixConvert1(quint8 decimals, quint8 signMode, quint8 minDigits, const char* suffix, int numerator,
        int denominator)
        : VTDecSuffix(decimals, signMode, minDigits, suffix)
        , m_numerator(numerator)
        , m_denominator(denominator)
    {
    }
    QByteArray text(qint64 value) const override;

private:
    int m_numerator;
    int m_denominator;
};
