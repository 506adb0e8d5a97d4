// Zelkor — 1-Wire data logger tool. SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

#include <QString>

#include <functional>

/**
 * Writes a file beside its target under a fresh name and renames it into
 * place only when the writer reports success. Whoever reads the target sees
 * the old file or the whole new one, never half of either, and a writer that
 * fails (a full disk) leaves the old file as it was.
 */
class SaveAside
{
public:
    /// Writes a whole file at `path`; an empty text on success, else the reason.
    using Writer = std::function<QString(const QString& path)>;

    /// The writer's error text, or a translated reason when the aside file
    /// cannot be made or renamed; empty on success. The aside file never
    /// outlives a failure.
    static QString write(const QString& target, const Writer& writer);
};
