// Zelkor — 1-Wire data logger tool. SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

#include <QCoreApplication>
#include <QString>
#include <QStringList>

#include <functional>

/**
 * Converting stored LXL files to PDF reports and CSV tables: the one rule the
 * batch page and `zelkor-cli convert` share, so both name targets, meet
 * existing files and word their results alike ("PDF(замена) CSV").
 *
 * Each target is written aside and renamed into place: a failed or cut-short
 * write never leaves half a file, nor destroys the file it was to replace.
 * One conversion touches only its own image and files, so conversions of
 * different sources may run on different threads once the settings store,
 * the display formats and the translation are set up.
 */
class FileConversion
{
    Q_DECLARE_TR_FUNCTIONS(FileConversion)

public:
    /// Replace the target, skip this format, stop the whole run, or leave
    /// the target and count the format as failed (no one to ask).
    enum class Conflict { Replace, Skip, Abort, Refuse };
    /// Asked when a target exists; `target` is its name relative to the output folder.
    using AskConflict = std::function<Conflict(const QString& target)>;

    struct Options {
        bool toPdf = true;
        bool toCsv = false;
        bool toJson = false; ///< the JSON document for other programs (command line only)
        QString inputPath; ///< sources are named relative to this folder
        QString outputPath; ///< targets go here
    };

    struct Result {
        QString source; ///< relative to the input folder
        QString text; ///< "PDF CSV", "PDF(ошибка)", or unrecognisedText()
        bool recognised = true; ///< false: not an LXL file this program can read
        QString reason; ///< why the source could not be read (a sentence); empty when it was
        /// The source's name ends in ".lxl": when it cannot be read it is a
        /// damaged file and a failure, never a stranger a folder run leaves out.
        bool namedLxl = false;
        bool aborted = false; ///< the operator chose to stop the whole run
        QStringList errors; ///< the writers' reasons, one per failed target
        bool failed() const { return !recognised || !errors.isEmpty(); }
        /// A file of a folder that a folder run may pass over with a note:
        /// unreadable and not named as an LXL file.
        bool foreign() const { return !recognised && !namedLxl; }
    };

    /// Loads `path` and writes the chosen formats into the output folder.
    static Result convert(const QString& path, const Options& options, const AskConflict& ask);

    /// `path` relative to `folder` (the bare name for a file directly in it).
    static QString relativePath(const QString& path, const QString& folder);
    /// The target name without extension: `relative` cut before the last dot
    /// of its file name ("a.b.lxl" gives "a.b"; a name without dot stays whole).
    static QString targetBase(const QString& relative);
    /// Every plain file directly in `folder` (hidden ones too, no subfolders),
    /// absolute, in name order.
    static QStringList plainFiles(const QString& folder);
    /// The row of a source that is not a readable LXL file.
    static QString unrecognisedText();
};
