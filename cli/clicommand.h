// Zelkor — 1-Wire data logger tool. SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

#include <QStringList>
#include <QVector>

/// One command of zelkor-cli. Each runs on the arguments after its name and
/// returns the process exit code (Console::ExitCode).
struct CliCommand {
    using Run = int (*)(const QStringList& arguments);

    const char* name;
    const char* summary;
    Run run;

    /// Every command, in the order the overall help lists them.
    static const QVector<CliCommand>& all();
};

/// The commands, one function each.
namespace Commands
{
int pack(const QStringList& arguments);
int unpack(const QStringList& arguments);
int verify(const QStringList& arguments);
int exportFile(const QStringList& arguments);
int info(const QStringList& arguments);
int list(const QStringList& arguments);
int read(const QStringList& arguments);
int presets(const QStringList& arguments);
int program(const QStringList& arguments);
int stop(const QStringList& arguments);
int hibernate(const QStringList& arguments);
int measure(const QStringList& arguments);
int convert(const QStringList& arguments);
int ports(const QStringList& arguments);
int diagnose(const QStringList& arguments);
int archive(const QStringList& arguments);
int study(const QStringList& arguments);
int user(const QStringList& arguments);
int audit(const QStringList& arguments);
} // namespace Commands
