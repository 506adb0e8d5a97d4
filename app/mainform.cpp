// Zelkor — 1-Wire data logger tool. SPDX-License-Identifier: GPL-3.0-or-later
#include "app/mainform.h"

#include "core/displaysettings.h"
#include "core/version.h"

MainForm::MainForm(QWidget* parent)
    : QMainWindow(parent)
{
    setWindowTitle(title());
    DisplaySettings::apply();
    resize(1024, 700);
}

MainForm::~MainForm() = default;

QString MainForm::title()
{
    // One literal and arg(): GCC 12 reports a false stringop-overflow inside
    // QStringBuilder for a chain of literals at -O2.
    return QStringLiteral("LX Zelkor v%1").arg(programVersion());
}
