// Zelkor — 1-Wire data logger tool. SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

class TabletDevice;

/// What a page that acts on a connected logger asks of the panel that owns
/// the line. Questions, the comment window and the "please wait" note all
/// run the event loop; without this, a poll in the middle of a command could
/// delete the logger the command is about to write to.
///
///     host->beginCommand();                 // polling stops
///     if (askQuestion(...)) {
///         logger = host->confirmLogger(logger);  // null: it left, the operator was told
///         if (logger) logger->stopMission();
///     }
///     host->endCommand();
class LoggerCommandHost
{
public:
    virtual ~LoggerCommandHost() = default;

    /// A command starts: no poll runs until the matching endCommand().
    /// Calls nest.
    virtual void beginCommand() = 0;
    virtual void endCommand() = 0;
    /// Searches the line now and finds `logger` again by its ROM code: the
    /// same object while it is still on the line, otherwise null, after the
    /// host has unselected it and told the operator "Выбранный регистратор
    /// был отключен".
    virtual TabletDevice* confirmLogger(TabletDevice* logger) = 0;
};

/// Holds a command open for its scope; a null host holds nothing.
class LoggerCommandScope
{
public:
    explicit LoggerCommandScope(LoggerCommandHost* host) : commandHost(host)
    {
        if (commandHost)
            commandHost->beginCommand();
    }
    ~LoggerCommandScope()
    {
        if (commandHost)
            commandHost->endCommand();
    }
    LoggerCommandScope(const LoggerCommandScope&) = delete;
    LoggerCommandScope& operator=(const LoggerCommandScope&) = delete;

private:
    LoggerCommandHost* commandHost;
};
