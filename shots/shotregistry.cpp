// Zelkor — 1-Wire data logger tool. SPDX-License-Identifier: GPL-3.0-or-later
#include "shots/shotregistry.h"
#include "tests/support/accessiblenames.h"

#include <QApplication>
#include <QDir>
#include <QMap>
#include <QPixmap>
#include <QWidget>

namespace {

// The map is a function-local static, so it is built on the first call. Every ZELKOR_SHOTS
// initialiser in another file therefore finds it ready, whatever order the files are initialised
// in. QMap keeps the areas sorted by name.
QMap<QString, ShotRegistry::Shots>& areas()
{
    static QMap<QString, ShotRegistry::Shots> map;
    return map;
}

}  // namespace

ShotContext::ShotContext(const QString& outDir, const QString& language)
    : dir(outDir)
    , lang(language)
{
}

bool ShotContext::save(QWidget* window, const QString& page)
{
    if (!window->isVisible())
        window->show();
    // Two rounds: the first lays the window out, the second paints it.
    QApplication::processEvents();
    QApplication::processEvents();
    // The class name is compared exactly, so a widget whose class derives from QLabel is still
    // checked.
    if (checkNames && QString::fromLatin1(window->metaObject()->className()) != QLatin1String("QLabel")) {
        for (const QString& fault : accessibilityFaults(window))
            found.append(lang + QLatin1Char('-') + page + QStringLiteral(": ") + fault);
    }
    const QString file = QDir(dir).filePath(lang + QLatin1Char('-') + page + QStringLiteral(".png"));
    if (!window->grab().save(file))
        return false;
    files.append(file);
    return true;
}

void ShotRegistry::add(const QString& area, Shots shots)
{
    // insert replaces a function already stored under the same area name, so a second registration
    // with that name drops the first.
    areas().insert(area, std::move(shots));
}

int ShotRegistry::run(ShotContext& context, const QString& filter)
{
    int count = 0;
    for (auto it = areas().cbegin(); it != areas().cend(); ++it) {
        // contains is a case-sensitive substring test: the filter "ma" runs both "main" and
        // "mapping".
        if (!filter.isEmpty() && !it.key().contains(filter))
            continue;
        it.value()(context);
        ++count;
    }
    // Counts only the areas that were run; main does not use the result.
    return count;
}
