// Zelkor: formatters that pick a fixed text by index. SPDX-License-Identifier: GPL-3.0-or-later
#include "report/vtenum.h"

#include "report/cp1251.h"

namespace
{
const int noSteps[] = { 1, 1 };
}

QByteArray VTEnum::text(qint64 index) const
{
    if (index < m_first || index >= m_end)
        return QByteArray();
    const qint64 i = index - m_first;
    return i < m_list.size() ? m_list.at(int(i)) : QByteArray();
}

const int* VTEnum::steps() const
{
    return noSteps;
}

VTLText::VTLText(const QString& russian, const QString& english)
    : VTEnum({ Cp1251::fromUnicode(russian), Cp1251::fromUnicode(english) }, 0, 2)
{
}
