// Zelkor — 1-Wire data logger tool. SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

#include <QString>
#include <QStringList>

#include <functional>

class QWidget;

/// What a picture-taking function gets: where to put the pictures and in
/// which language they are taken.
class ShotContext
{
public:
    ShotContext(const QString& outDir, const QString& language);

    QString language() const { return lang; }
    /// Also checks every saved window's accessible names and descriptions
    /// (see accessibilityFaults); a picture of a plain QLabel is not checked.
    void setCheckNames(bool check) { checkNames = check; }
    /// "<lang>-<page>: <fault>" for each fault found in the saved windows.
    QStringList faults() const { return found; }
    /// Shows `window` (if hidden), lets it lay itself out and paint, and saves
    /// it as OUTDIR/<lang>-<page>.png. False when the file cannot be written.
    bool save(QWidget* window, const QString& page);
    QStringList saved() const { return files; }

private:
    QString dir;
    QString lang;
    QStringList files;
    bool checkNames = false;
    QStringList found;
};

/// The pages of the screenshot tool. Each area registers one function from
/// its own file with ZELKOR_SHOTS; the tool runs them in name order.
class ShotRegistry
{
public:
    using Shots = std::function<void(ShotContext&)>;

    static void add(const QString& area, Shots shots);
    /// Runs the areas whose name contains `filter` (all when empty).
    static int run(ShotContext& context, const QString& filter);
};

#define ZELKOR_SHOTS_CAT2(a, b) a##b
#define ZELKOR_SHOTS_CAT(a, b) ZELKOR_SHOTS_CAT2(a, b)
/// ZELKOR_SHOTS("device", [](ShotContext& shots) { ... shots.save(&form, "device-empty"); });
#define ZELKOR_SHOTS(area, function) \
    static const bool ZELKOR_SHOTS_CAT(zelkorShots, __LINE__) = (ShotRegistry::add(area, function), true);
