// Zelkor — 1-Wire data logger tool. SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

#include <QString>

/// Which writer a name picked in a save dialog goes to, and under which name.
///
/// The extension decides, in any letter case ("x.PDF" is a PDF report). A
/// name without one of the known extensions takes the format of the filter
/// the operator had selected, and that format's extension is appended
/// ("x" with "Pdf (*.pdf)" selected becomes "x.pdf"). Without a usable
/// filter it is a CSV table.
class SaveFileChoice
{
public:
    enum Format { Lxl, Pdf, Csv };

    static SaveFileChoice choose(const QString& name, const QString& selectedFilter);

    Format format = Csv;
    /// The name to write.
    QString path;
    /// True when `path` differs from the name chosen: the dialog asked about
    /// overwriting the name typed, not this one.
    bool extensionAdded = false;

    /// "lxl", "pdf", "csv".
    static QString extension(Format format);
};
