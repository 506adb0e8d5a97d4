// Zelkor — 1-Wire data logger tool. SPDX-License-Identifier: GPL-3.0-or-later
// Linked into every test: the libraries' trace category, silent in the
// programs, is on in the tests, which assert its lines with
// QTest::ignoreMessage and count them with message handlers.
#include "core/logging.h"

#include <QCoreApplication>

namespace
{

void enableTrace()
{
    QLoggingCategory::setFilterRules(QStringLiteral("zelkor=true"));
}

} // namespace

Q_COREAPP_STARTUP_FUNCTION(enableTrace)
