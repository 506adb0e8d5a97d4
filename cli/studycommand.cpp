// Zelkor — 1-Wire data logger tool. SPDX-License-Identifier: GPL-3.0-or-later
// study: a temperature-mapping report over archived missions.
#include "archive/archiveoptions.h"
#include "archive/archivestore.h"
#include "archive/studysource.h"
#include "cli/cliargs.h"
#include "cli/clicommand.h"
#include "cli/console.h"
#include "core/settings.h"
#include "report/mappingstudy.h"
#include "report/studylabels.h"
#include "report/studyreport.h"

#include <cmath>
#include <functional>

namespace
{

QDateTime parseTime(QString text)
{
    text = text.trimmed().replace(QLatin1Char(' '), QLatin1Char('T'));
    if (!text.contains(QLatin1Char('T')))
        return {};
    return QDateTime::fromString(text, Qt::ISODate);
}

bool parseNumber(QString text, double* value)
{
    bool ok = false;
    *value = text.trimmed().replace(QLatin1Char(','), QLatin1Char('.')).toDouble(&ok);
    return ok && std::isfinite(*value);
}

QString figure(double value)
{
    return std::isfinite(value) ? QString::number(value, 'f', 2) : QStringLiteral("-");
}

void printSummary(const MappingStudy& study)
{
    const auto& p = study.positions();
    for (int i = 0; i < p.size(); ++i) {
        const MappingStudy::Position& q = p.at(i);
        QStringList marks;
        if (i == study.hotSpot())
            marks << QStringLiteral("hot spot");
        if (i == study.coldSpot())
            marks << QStringLiteral("cold spot");
        if (q.outsideLimits())
            marks << QStringLiteral("outside limits");
        if (!q.coversWindow())
            marks << QStringLiteral("does not cover the window");
        Console::out(QStringList { q.place.label, q.rom, QStringLiteral("%1 x %2 s").arg(q.samples).arg(q.interval),
            QStringLiteral("t %1/%2/%3 MKT %4").arg(figure(q.minimum), figure(q.maximum), figure(q.mean), figure(q.mkt)),
            QStringLiteral("below %1 s above %2 s").arg(q.secondsBelow).arg(q.secondsAbove), marks.join(QStringLiteral(", ")) }
                .join(QStringLiteral("  "))
                .trimmed());
    }
    Console::out(QStringLiteral("spread of the means %1").arg(figure(study.meanSpread())));
}

} // namespace

int Commands::study(const QStringList& arguments)
{
    CliArgs args(QStringLiteral("study"),
        QStringLiteral("ROM... --from TIME --to TIME [--labels FILE.csv] [--low X --high Y] [--json OUT] [--pdf OUT] "
                       "[--csv OUT] [--archive URL]"),
        QStringLiteral(
            "A temperature-mapping study: for each logger the latest archived mission with samples\n"
            "between --from and --to (logger time, yyyy-MM-ddTHH:mm[:ss]), its samples inside that window,\n"
            "and per position min, max, mean, MKT, time below and above the limits (--low/--high, else\n"
            "each logger's own thresholds) and whether it covers the window; the hot and cold spots.\n"
            "Labels: lines 'rom;label[;x;y;z]', a header line allowed. Without an output, one line\n"
            "per position. '-' writes the JSON or CSV to standard output."));
    args.addPositional(QStringLiteral("ROM"), QStringLiteral("Logger ROM code (16 hex digits, either byte order)."),
        QStringLiteral("ROM..."));
    args.addOption({ QStringLiteral("from"), QStringLiteral("Start of the window."), QStringLiteral("TIME") });
    args.addOption({ QStringLiteral("to"), QStringLiteral("End of the window."), QStringLiteral("TIME") });
    args.addOption({ QStringLiteral("labels"), QStringLiteral("Labels and places of the positions."),
        QStringLiteral("FILE") });
    args.addOption({ QStringLiteral("low"), QStringLiteral("Low limit of the study, °C."), QStringLiteral("X") });
    args.addOption({ QStringLiteral("high"), QStringLiteral("High limit of the study, °C."), QStringLiteral("Y") });
    args.addOption({ QStringLiteral("json"), QStringLiteral("Write the study as JSON (zelkor-study/1)."),
        QStringLiteral("OUT") });
    args.addOption({ QStringLiteral("pdf"), QStringLiteral("Write the PDF report."), QStringLiteral("OUT") });
    args.addOption({ QStringLiteral("csv"), QStringLiteral("Write one CSV line per position."), QStringLiteral("OUT") });
    args.addOption({ QStringLiteral("archive"),
        QStringLiteral("The archive: a postgresql:// URL or a SQLite file (default: $ZELKOR_ARCHIVE, else the one "
                       "chosen in the program, else ~/Zelkor/archive.sqlite)."),
        QStringLiteral("URL") });
    if (const int stop = args.parse(arguments); stop >= 0)
        return stop;
    const QStringList roms = args.positional();
    if (roms.isEmpty())
        return args.usageError(QStringLiteral("no logger given"));
    MappingStudy::Options options;
    options.from = parseTime(args.value(QStringLiteral("from")));
    options.to = parseTime(args.value(QStringLiteral("to")));
    if (!options.from.isValid() || !options.to.isValid())
        return args.usageError(QStringLiteral("--from and --to: expected times as yyyy-MM-ddTHH:mm[:ss]"));
    if (options.to <= options.from)
        return args.usageError(QStringLiteral("--to must be later than --from"));
    const bool low = args.isSet(QStringLiteral("low"));
    const bool high = args.isSet(QStringLiteral("high"));
    if (low != high)
        return args.usageError(QStringLiteral("--low and --high go together"));
    if (low) {
        options.studyLimits = true;
        if (!parseNumber(args.value(QStringLiteral("low")), &options.low)
            || !parseNumber(args.value(QStringLiteral("high")), &options.high))
            return args.usageError(QStringLiteral("--low, --high: expected numbers"));
        if (options.low >= options.high)
            return args.usageError(QStringLiteral("--low must be below --high"));
    }
    if (args.value(QStringLiteral("pdf")) == QLatin1String("-"))
        return args.usageError(QStringLiteral("--pdf: expected a file name"));
    options.activationEnergy = Settings::instance().activationEnergy();

    StudyLabels labels;
    QString error;
    if (args.isSet(QStringLiteral("labels")) && !labels.load(args.value(QStringLiteral("labels")), &error)) {
        Console::err(QStringLiteral("zelkor-cli: study: labels: %1").arg(error));
        return Console::Failure;
    }

    const ArchiveLocation location = ArchiveOptions::resolve(args.value(QStringLiteral("archive")), &error);
    if (!error.isEmpty()) {
        Console::err(QStringLiteral("zelkor-cli: archive: malformed URL: %1").arg(error));
        return Console::Failure;
    }
    ArchiveStore store;
    if (store.open(location) != ArchiveStore::OpenStatus::Open) {
        Console::err(QStringLiteral("zelkor-cli: archive %1: %2").arg(location.toString(), store.lastError()));
        return Console::Failure;
    }
    QVector<StudySource::Entry> entries;
    if (!StudySource::forLoggers(store, roms, options.from, options.to, &entries, &error)) {
        Console::err(QStringLiteral("zelkor-cli: study: %1").arg(error));
        return Console::Failure;
    }
    QVector<MappingStudy::Place> places;
    for (const StudySource::Entry& e : entries)
        places.append(labels.place(e.log.rom));
    const MappingStudy study = MappingStudy::compute(StudySource::logs(entries), places, options);

    bool written = true;
    bool any = false;
    auto output = [&](const char* name, const std::function<QByteArray()>& bytes,
                      const std::function<QString(const QString&)>& write) {
        const QString option = QString::fromLatin1(name);
        if (!args.isSet(option))
            return;
        any = true;
        const QString path = args.value(option);
        const QString problem = path == QLatin1String("-") ? Console::write(bytes()) : write(path);
        if (!problem.isEmpty()) {
            Console::err(QStringLiteral("zelkor-cli: study: %1: %2").arg(path, problem));
            written = false;
        }
    };
    output("json", [&] { return StudyReport::json(study); },
        [&](const QString& path) { return StudyReport::writeJson(study, path); });
    output("csv", [&] { return StudyReport::csv(study); },
        [&](const QString& path) { return StudyReport::writeCsv(study, path); });
    output("pdf", [] { return QByteArray(); },
        [&](const QString& path) { return StudyReport::writePdf(study, path); });
    if (!any)
        printSummary(study);
    return written ? Console::Success : Console::Failure;
}
