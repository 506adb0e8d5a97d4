// Zelkor — 1-Wire data logger tool. SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

#include <QString>

/// Standard input line by line, shared by everything that reads a password
/// from it (the account's, a new one, a logger's), in the order they are asked.
namespace StdinLines
{
/// The next line without its line end; false at the end of input or when it cannot be read.
bool next(QString* line);
} // namespace StdinLines
