// Zelkor — 1-Wire data logger tool. SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

#include <QString>
#include <QStringList>

/// Finds the files the program ships beside itself (its translation, sounds,
/// icons) by a name relative to the data folder, e.g.
///
///     const QString qm = ResourceLocator::find(QStringLiteral("Translations/translation_en.qm"));
///     if (!qm.isEmpty()) translator.load(qm);
///
/// A program started from a desktop launcher has HOME as its working folder,
/// so the working folder alone is not enough. The folders are tried in this
/// order: the working folder, the executable's folder, and the installed data
/// folder `../share/zelkor` seen from the executable.
class ResourceLocator
{
public:
    /// Absolute path of the first existing file of that relative name; empty
    /// when none of the folders has it. Needs a QCoreApplication for the
    /// executable's folder; without one only the working folder is tried.
    static QString find(const QString& relativeName);
    /// The folders find() tries, in order, as absolute cleaned paths.
    static QStringList searchFolders();
};
