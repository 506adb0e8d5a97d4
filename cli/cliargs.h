// Zelkor — 1-Wire data logger tool. SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

#include <QCommandLineParser>
#include <QStringList>

/// The arguments of one command: its options and positional arguments, with
/// --help. parse() answers with the exit code to stop with, or -1 to go on.
class CliArgs
{
public:
    /// `synopsis` follows "zelkor-cli <command>" in the usage line.
    CliArgs(const QString& command, const QString& synopsis, const QString& description);

    void addOption(const QCommandLineOption& option) { parser.addOption(option); }
    void addPositional(const QString& name, const QString& description, const QString& syntax);

    /// `arguments` are those after the command name. Prints the help (exit 0)
    /// or the reason and the usage (exit 2) when it stops.
    int parse(const QStringList& arguments);
    /// Prints `reason` and the usage on stderr; returns the usage exit code.
    int usageError(const QString& reason) const;

    bool isSet(const QString& name) const { return parser.isSet(name); }
    QString value(const QString& name) const { return parser.value(name); }
    QStringList positional() const { return parser.positionalArguments(); }

private:
    QString helpText() const;

    QString command;
    QString synopsis;
    QCommandLineParser parser;
};
