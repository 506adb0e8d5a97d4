// Zelkor — 1-Wire data logger tool. SPDX-License-Identifier: GPL-3.0-or-later
#include "cli/console.h"

#include <cstdio>

#include <unistd.h>

namespace
{

void writeLine(std::FILE* stream, const QString& text, const char* end)
{
    const QByteArray bytes = text.toUtf8();
    std::fwrite(bytes.constData(), 1, std::size_t(bytes.size()), stream);
    std::fputs(end, stream);
    std::fflush(stream);
}

} // namespace

void Console::out(const QString& line)
{
    writeLine(stdout, line, "\n");
}
QString Console::write(const QByteArray& bytes)
{
    const bool written = std::fwrite(bytes.constData(), 1, std::size_t(bytes.size()), stdout)
            == std::size_t(bytes.size())
        && std::fflush(stdout) == 0;
    return written ? QString() : QStringLiteral("write error");
}

void Console::err(const QString& line)
{
    writeLine(stderr, line, "\n");
}
namespace
{
bool onTerminal()
{
    return isatty(fileno(stderr)) != 0;
}
int lastTenth = -1;
} // namespace

void Console::progress(const QString& text, int percent)
{
    if (onTerminal()) {
        writeLine(stderr, text, "\r");
        return;
    }
    if (percent / 10 != lastTenth)
        writeLine(stderr, text, "\n");
    lastTenth = percent / 10;
}

void Console::endProgress()
{
    if (onTerminal())
        writeLine(stderr, QString(), "\n");
    lastTenth = -1;
}
