// Zelkor — 1-Wire data logger tool. SPDX-License-Identifier: GPL-3.0-or-later
#include "forms/histogramaxiscaption.h"

#include <qwt_text.h>

#include <cmath>

HistogramAxisCaption::HistogramAxisCaption() = default;

void HistogramAxisCaption::setLabels(const QStringList& axisLabels, const QStringList& rangeTexts)
{
    labels = axisLabels;
    ranges = rangeTexts;
    // QwtScaleDraw caches the labels it has drawn per tick value; without this, the same values
    // would keep showing the old text.
    invalidateCache();
}

QwtText HistogramAxisCaption::label(double value) const
{
    // Truncation, not rounding: 2.0 and 2.7 both read label 2, and values between -1 and 0
    // truncate to -0, which passes k >= 0 and reads label 0.
    const double k = std::trunc(value);
    const QString& text = k >= 0 && k < labels.size() ? labels.at(int(k)) : fallbackText;
    return QwtText(text, QwtText::PlainText);
}
