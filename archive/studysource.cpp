// Zelkor — 1-Wire data logger tool. SPDX-License-Identifier: GPL-3.0-or-later
#include "archive/studysource.h"

#include "archive/archivestore.h"
#include "archive/missionsummary.h"
#include "data/tabletdevice_data.h"
#include "report/studylabels.h"

#include <QCoreApplication>

#include <memory>

namespace
{

// Translations are looked up under the "StudySource" context.
QString tr(const char* text)
{
    return QCoreApplication::translate("StudySource", text);
}

} // namespace

bool StudySource::forLoggers(const ArchiveStore& store, const QStringList& roms, const QDateTime& from,
    const QDateTime& to, QVector<Entry>* entries, QString* error)
{
    entries->clear();
    QVector<ArchiveMission> chosen;
    QStringList missing;
    QStringList seen;
    for (const QString& given : roms) {
        // An empty result means the text is not a usable ROM code, and the whole request fails.
        const QString rom = StudyLabels::romCode(given);
        if (rom.isEmpty()) {
            *error = tr("«%1» не номер регистратора (16 шестнадцатеричных цифр)").arg(given);
            return false;
        }
        // A ROM given twice in either byte order is refused, because it would pick the same
        // mission twice.
        if (seen.contains(rom) || seen.contains(StudyLabels::reversedRom(rom))) {
            *error = tr("регистратор %1 указан второй раз").arg(given);
            return false;
        }
        seen << rom;
        ArchiveFilter filter;
        filter.rom = rom;
        // The archive filter works on whole days only; the exact time window is applied to each
        // mission below.
        filter.from = from.date();
        filter.to = to.date();
        const QVector<ArchiveMission> found = store.missions(filter);
        // Failure is told by lastError, since an empty list alone only means no mission was found.
        if (!store.lastError().isEmpty()) {
            *error = store.lastError();
            return false;
        }
        const ArchiveMission* latest = nullptr;
        for (const ArchiveMission& m : found) {
            // Keeps only missions whose samples overlap [from, to]; for example, a mission whose
            // last sample is before `from` is skipped.
            if (m.firstSample > to || m.lastSample < from)
                continue;
            // Of those, the latest mission start wins; on a tie the first one found is kept.
            if (!latest || m.missionStart > latest->missionStart)
                latest = &m;
        }
        if (latest)
            chosen.append(*latest);
        else
            missing << rom;
    }
    // Every ROM without a mission is listed in one message, after all ROMs have been looked up.
    if (!missing.isEmpty()) {
        *error = tr("нет миссии в архиве за этот период: %1").arg(missing.join(QStringLiteral(", ")));
        return false;
    }
    // The entries follow the order the ROMs were given in.
    return forMissions(store, chosen, entries, error);
}

bool StudySource::forMissions(
    const ArchiveStore& store, const QVector<ArchiveMission>& missions, QVector<Entry>* entries, QString* error)
{
    entries->clear();
    entries->reserve(missions.size());
    for (const ArchiveMission& m : missions) {
        // loadImage hands ownership to the caller; the unique_ptr frees the image once its log has
        // been taken.
        const std::unique_ptr<TabletDevice_Data> image(store.loadImage(m.fileId));
        // One unreadable file fails the whole call; `entries` then holds only the missions before
        // it.
        if (!image) {
            *error = tr("файл миссии %1 (%2) не читается").arg(MissionSummary::shownRom(m.rom), m.file);
            return false;
        }
        Entry entry;
        entry.mission = m;
        entry.log = MappingStudy::Log::fromLogger(*image);
        entries->append(std::move(entry));
    }
    return true;
}

// Copies the logs in entry order, so index i still matches missions[i].
QVector<MappingStudy::Log> StudySource::logs(const QVector<Entry>& entries)
{
    QVector<MappingStudy::Log> out;
    out.reserve(entries.size());
    for (const Entry& e : entries)
        out.append(e.log);
    return out;
}
