// Zelkor — 1-Wire data logger tool. SPDX-License-Identifier: GPL-3.0-or-later
//
// libFuzzer target: the bytes a later start (or anything else that reaches
// the socket) sends to the running program. The reader must judge any bytes
// without trusting their counts; what it takes whole must encode back to the
// same bytes and read again the same.
#include "app/handoffmessage.h"

#include <cstddef>
#include <cstdint>

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size)
{
    const QByteArray bytes(reinterpret_cast<const char*>(data), int(size));
    QStringList arguments;
    int used = -1;
    const HandoffMessage::Status status = HandoffMessage::decode(bytes, &arguments, &used);
    if (status != HandoffMessage::Status::Complete)
        return 0;
    if (used < 8 || used > bytes.size() || used > HandoffMessage::MaxSize)
        __builtin_trap();
    const QByteArray again = HandoffMessage::encode(arguments);
    if (again != bytes.left(used))
        __builtin_trap();
    QStringList back;
    int backUsed = -1;
    if (HandoffMessage::decode(again, &back, &backUsed) != HandoffMessage::Status::Complete || back != arguments
        || backUsed != again.size())
        __builtin_trap();
    // Cut anywhere short, a whole message is never taken.
    QStringList cut;
    if (HandoffMessage::decode(again.left(again.size() - 1), &cut) == HandoffMessage::Status::Complete)
        __builtin_trap();
    return 0;
}
