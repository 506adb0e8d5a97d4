// Zelkor: formatters that pick a fixed text by index. SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

#include "report/vt.h"

#include <QList>

// The text at index i of a list, for first <= i < end; empty otherwise.
class VTEnum : public VT
{
public:
    VTEnum(QList<QByteArray> list, quint16 first, quint16 end)
        : m_list(std::move(list))
        , m_first(first)
        , m_end(end)
    {
    }

    QByteArray text(qint64 index) const override;
    const int* steps() const override;

private:
    QList<QByteArray> m_list;
    quint16 m_first;
    quint16 m_end;
};

// A report text in Russian (index 0) and English (index 1).
class VTLText : public VTEnum
{
public:
    VTLText(const QString& russian, const QString& english);
};
