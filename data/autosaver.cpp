// Zelkor — 1-Wire data logger tool. SPDX-License-Identifier: GPL-3.0-or-later
#include "data/autosaver.h"

#include "core/settings.h"

#include "data/autofilename.h"
#include "data/tabletdevice_data.h"

#include <QDir>
#include <QObject>

#include <memory>

AutoSaver::Outcome AutoSaver::save(const TabletDevice& logger, const Settings::AutoSave& settings)
{
    Outcome outcome;
    if (!anyFormat(settings))
        return outcome;
    std::unique_ptr<TabletDevice_Data> image(TabletDevice_Data::fromDevice(&logger));
    if (!image) {
        outcome.ok = false;
        outcome.statuses.append(QObject::tr("Внутренняя программная ошибка!"));
        return outcome;
    }
    const QString folder = QDir(settings.path).absolutePath();
    Settings::makeFolder();  // ~/Zelkor the user's alone, also when the save folder lies in it
    if (!QDir().mkpath(folder)) {
        outcome.ok = false;
        outcome.statuses.append(QObject::tr("Ошибка при создании пути"));
        return outcome;
    }
    const QString base = AutoFileName::baseName(*image);
    struct Format {
        bool on;
        const char* extension;
        QString done;
        QString failed;
    };
    const Format formats[] = {
        {settings.saveLxl, ".lxl", QObject::tr("Сохранено в формате LXL"), QObject::tr("Ошибка сохранения LXL")},
        {settings.savePdf, ".pdf", QObject::tr("Сохранено в формате PDF"), QObject::tr("Ошибка сохранения PDF")},
        {settings.saveCsv, ".csv", QObject::tr("Сохранено в формате CSV"), QObject::tr("Ошибка сохранения CSV")},
    };
    for (const Format& format : formats) {
        if (!format.on)
            continue;
        const QString extension = QString::fromLatin1(format.extension);
        const QString path = QDir(folder).filePath(AutoFileName::unique(folder, base, extension));
        QString error;
        if (extension == QLatin1String(".lxl"))
            error = image->saveFile(path);
        else if (extension == QLatin1String(".pdf"))
            error = image->savePdf(path);
        else
            error = image->saveCsv(path);
        if (error.isEmpty()) {
            outcome.statuses.append(format.done);
            outcome.files.append(path);
        } else {
            outcome.statuses.append(format.failed);
            outcome.ok = false;
        }
    }
    return outcome;
}
