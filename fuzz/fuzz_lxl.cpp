// Zelkor — 1-Wire data logger tool. SPDX-License-Identifier: GPL-3.0-or-later
//
// libFuzzer target: everything a file from outside reaches.
//
// The LXL key is built into every default installation, so anyone can make a
// file that passes the reader's checks with any memory image inside. The
// input is therefore used twice:
//  1. as file bytes, through the reader (decipher, CRC, ROM checks) and, when
//     they pass, on through the driver and the image;
//  2. as a forged file's content: byte 0 picks the family (0x21, 0x41, 0x53),
//     bytes 1-6 the serial number (the DS1921 variant lives there), the rest is
//     the memory image a driver decodes; then the image and the CSV export.
#include "core/checksum.h"
#include "data/lxlfile.h"
#include "data/lxlkey.h"
#include "data/tabletdevice_data.h"
#include "report/csvexport.h"

#include <QCoreApplication>
#include <QDateTime>
#include <QLoggingCategory>
#include <QTemporaryDir>

#include <cstddef>
#include <cstdint>
#include <memory>

namespace
{

void exercise(const RomCode& rom, const QByteArray& memory)
{
    const std::unique_ptr<TabletDevice_Data> image(TabletDevice_Data::fromImage(rom, memory));
    if (!image)
        return;
    const QString csv = CsvExport::text(*image, QDateTime(QDate(2025, 1, 1), QTime(0, 0)));
    (void)csv;
    // The image must stay consistent whatever the driver made of the bytes.
    if (image->memoryImage().size() % LxlFile::BlockSize != 0
        || (image->hasSeries() && image->seriesCount() == 0))
        __builtin_trap();
}

bool setUp()
{
    // The key and settings come from HOME: keep the fuzzer away from the user's.
    static QTemporaryDir home;
    qputenv("HOME", home.path().toUtf8());
    static int argc = 1;
    static char name[] = "fuzz_lxl";
    static char* argv[] = { name, nullptr };
    static QCoreApplication app(argc, argv);
    QLoggingCategory::setFilterRules(QStringLiteral("*.debug=false\n*.warning=false"));
    return true;
}

} // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size)
{
    static const bool ready = setUp();
    (void)ready;
    const QByteArray bytes(reinterpret_cast<const char*>(data), int(size));

    QByteArray romBytes, memory;
    if (LxlFile::decode(bytes, LxlKey::defaultKey(), &romBytes, &memory))
        exercise(Rom::fromBytes(romBytes), memory);

    if (size < 7 || size > std::size_t(LxlFile::MaxImageSize) + 7)
        return 0;
    static const std::uint8_t families[] = { 0x21, 0x41, 0x53 };
    QByteArray rom(1, char(families[data[0] % 3]));
    rom.append(bytes.mid(1, 6));
    rom.append(char(Checksum::crc8(rom)));
    exercise(Rom::fromBytes(rom), bytes.mid(7));
    return 0;
}
