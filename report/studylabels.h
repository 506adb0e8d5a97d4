// Zelkor — 1-Wire data logger tool. SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

#include "report/mappingstudy.h"

#include <QHash>
#include <QString>

/// The labels of a mapping study's positions, read from a semicolon-separated
/// file: `rom;label[;x;y;z]` per line, ROM codes in either byte order, an
/// optional header line first, empty lines ignored, numbers with a decimal
/// point or comma.
class StudyLabels
{
public:
    /// Larger files are refused: a study has tens of positions, not millions.
    static constexpr qint64 MaxFileSize = 1 << 20;

    /// Reads `path`; on failure returns false with a translated reason that
    /// names the file and, for a bad line, its number ("FILE:LINE: why").
    bool load(const QString& path, QString* error);
    /// Parses the text of a file called `name` (for the messages).
    bool parse(const QString& text, const QString& name, QString* error);

    /// The place of a logger, empty (no label) when the file does not name it.
    MappingStudy::Place place(const QString& rom) const;
    int size() const { return places.size(); }

    /// 16 upper-case hex digits; empty when `text` is not a ROM code.
    static QString romCode(const QString& text);
    /// The same code with its bytes in the other order.
    static QString reversedRom(const QString& rom);

private:
    QHash<QString, MappingStudy::Place> places;  ///< by ROM code as the file gives it
};
