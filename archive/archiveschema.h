// Zelkor — 1-Wire data logger tool. SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

#include <QStringList>

class ArchiveDialect;

/// The archive's schema as numbered steps. An archive records the last step
/// it has had in `archive_schema`; opening runs the steps after it, each in
/// the one migration transaction, and refuses an archive whose number is
/// higher than this program knows (a newer program made it).
///
/// Times are text, "yyyy-MM-ddTHH:mm:ss" (the logger's local time; the import
/// time in UTC), so they sort and compare the same way in both back ends.
/// A mission without a start time has the empty text: the unique key must
/// see it as one value, which NULL is not.
namespace ArchiveSchema
{

constexpr int Latest = 3;

/// The statements of step `version` (1 .. Latest).
QStringList step(int version, const ArchiveDialect& dialect);

} // namespace ArchiveSchema
