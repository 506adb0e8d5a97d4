// Zelkor — 1-Wire data logger tool. SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

#include <QByteArray>
#include <QString>

class MappingStudy;

/// The documents of a mapping study: a PDF report (A4, Russian or English), a
/// JSON document ("zelkor-study/1") and a CSV table with one line per
/// position. Figures in °C, times as the loggers' local date-times; files are
/// written aside and renamed into place.
class StudyReport
{
public:
    static constexpr const char* Format = "zelkor-study/1";

    struct Options {
        bool english = false;
        bool colour = true;
        /// From the settings store: the report language and the PDF colour choice.
        static Options fromSettings();
    };

    static QByteArray json(const MappingStudy& study);
    /// Semicolon-separated, a header line then one line per position, UTF-8.
    static QByteArray csv(const MappingStudy& study);

    /// Each writes `path` and returns an empty text on success, else a translated reason.
    static QString writeJson(const MappingStudy& study, const QString& path);
    static QString writeCsv(const MappingStudy& study, const QString& path);
    static QString writePdf(const MappingStudy& study, const QString& path, Options options = Options::fromSettings());

    /// Pages the PDF report has.
    static int pageCount(const MappingStudy& study);
};
