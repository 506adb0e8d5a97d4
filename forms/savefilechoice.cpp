// Zelkor — 1-Wire data logger tool. SPDX-License-Identifier: GPL-3.0-or-later
#include "forms/savefilechoice.h"

#include <QFileInfo>

namespace {

bool formatOfExtension(const QString& suffix, SaveFileChoice::Format* format)
{
    for (SaveFileChoice::Format f : {SaveFileChoice::Lxl, SaveFileChoice::Pdf, SaveFileChoice::Csv}) {
        if (suffix.compare(SaveFileChoice::extension(f), Qt::CaseInsensitive) == 0) {
            *format = f;
            return true;
        }
    }
    return false;
}

}  // namespace

QString SaveFileChoice::extension(Format format)
{
    switch (format) {
    case Lxl: return QStringLiteral("lxl");
    case Pdf: return QStringLiteral("pdf");
    case Csv: break;
    }
    return QStringLiteral("csv");
}

SaveFileChoice SaveFileChoice::choose(const QString& name, const QString& selectedFilter)
{
    SaveFileChoice choice;
    choice.path = name;
    if (formatOfExtension(QFileInfo(name).suffix(), &choice.format))
        return choice;
    // The filter's pattern, e.g. "(*.pdf)": the text before it is translated.
    for (Format f : {Lxl, Pdf, Csv}) {
        if (selectedFilter.contains(QStringLiteral("*.") + extension(f), Qt::CaseInsensitive)) {
            choice.format = f;
            break;
        }
    }
    choice.path = name + (name.endsWith(QLatin1Char('.')) ? QString() : QStringLiteral(".")) + extension(choice.format);
    choice.extensionAdded = true;
    return choice;
}
