// Zelkor — 1-Wire data logger tool. SPDX-License-Identifier: GPL-3.0-or-later
#include "cli/clicommand.h"

const QVector<CliCommand>& CliCommand::all()
{
    static const QVector<CliCommand> commands {
        { "pack", "build an LXL file from a ROM code and a raw memory image", Commands::pack },
        { "unpack", "write the memory image of an LXL file and print its ROM code", Commands::unpack },
        { "verify", "check LXL files (or every file of a folder) for damage", Commands::verify },
        { "export", "write the CSV table or the PDF report of an LXL file", Commands::exportFile },
        { "info", "print a summary of an LXL file", Commands::info },
        { "list", "list the loggers on the configured 1-Wire port", Commands::list },
        { "read", "read loggers fully and save them as LXL, PDF and CSV", Commands::read },
        { "presets", "list the stored programming presets", Commands::presets },
        { "program", "start a new mission on loggers from a stored preset", Commands::program },
        { "stop", "stop the mission of loggers", Commands::stop },
        { "hibernate", "stop the clock of loggers for storage", Commands::hibernate },
        { "measure", "have loggers without a mission measure now (live readings)", Commands::measure },
        { "convert", "convert LXL files (or folders of them) to PDF and CSV, on every core", Commands::convert },
        { "archive", "import LXL files into the mission archive, list or sign its missions", Commands::archive },
        { "study", "temperature mapping: archived missions of many loggers over one window, one report", Commands::study },
        { "user", "add, list, disable or unlock the archive's accounts, or set a password", Commands::user },
        { "audit", "list the audit trail, or verify that it is whole", Commands::audit },
        { "ports", "list the 1-Wire ports (adapters, demo line, line files) usable now", Commands::ports },
        { "diagnose", "self-test of a real adapter and its loggers; writes a report to send back", Commands::diagnose },
    };
    return commands;
}
