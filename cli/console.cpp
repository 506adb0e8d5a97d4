// Zelkor — 1-Wire data logger tool. SPDX-License-Identifier: GPL-3.0-or-later
#include "cli/console.h"

#include <cstdio>

namespace {

void writeLine(std::FILE* stream, const QString& text, const char* end)
{
    const QByteArray bytes = text.toUtf8();
    std::fwrite(bytes.constData(), 1, std::size_t(bytes.size()), stream);
    std::fputs(end, stream);
    std::fflush(stream);
}

} // namespace

void Console::out(const QString& line) { writeLine(stdout, line, "\n"); }
void Console::err(const QString& line) { writeLine(stderr, line, "\n"); }
void Console::progress(const QString& text) { writeLine(stderr, text, "\r"); }
