// Zelkor — 1-Wire data logger tool. SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

#include <QList>
#include <QString>

#include <memory>

class AdapterSession;
class CliArgs;
class TabletDevice;

/// What the commands that work on the 1-Wire line share.
namespace LineAccess
{
/// --port NAME.
void addPortOption(CliArgs& args);
/// Opens the line; null (with the reason printed) when there is no usable adapter.
std::unique_ptr<AdapterSession> openLine(const CliArgs& args, const QString& command);
/// ROM as 'list' shows it, or the code with the family code first.
bool matchesRom(const TabletDevice& logger, const QString& text);
/// identify, every memory step with its percentage on stderr, decode.
bool readLogger(TabletDevice* logger, const QString& name);
/// The loggers named by the one positional ROM argument, or all with --all;
/// prints why when there is none.
QList<TabletDevice*> chosenLoggers(const AdapterSession& session, const CliArgs& args, const QString& command);
/// --password-stdin.
void addPasswordOption(CliArgs& args);
/// With --password-stdin, reads the access password from the first line of
/// standard input into the settings (memory only). False when it is longer
/// than a logger takes.
bool takePassword(const CliArgs& args, const QString& command);
} // namespace LineAccess
