// Zelkor — 1-Wire data logger tool. SPDX-License-Identifier: GPL-3.0-or-later
// The LXL reader and writer of the logger image.
#include "data/tabletdevice_data.h"

#include "core/inputfile.h"
#include "core/logging.h"
#include "core/saveaside.h"
#include "data/lxlfile.h"
#include "data/lxlkey.h"
#include "report/csvexport.h"

#include <QFile>
#include <QObject>
#include <QtDebug>

#include <algorithm>

namespace
{

enum class ReadFailure { None, Open, NotRegular, Size, Key, Check };

ReadFailure readLxl(const QString& path, RomCode* rom, QByteArray* memory, qint64* size)
{
    // A FIFO would hang the reader (the window, verify, convert), a device
    // never end: only a regular file is read, and no more than an LXL file holds.
    const InputFile::Result read = InputFile::read(path, LxlFile::MaxFileSize);
    *size = read.size;
    if (read.status == InputFile::Status::NotRegular)
        return ReadFailure::NotRegular;
    if (read.status == InputFile::Status::CannotOpen || read.status == InputFile::Status::ReadFailed)
        return ReadFailure::Open;
    const QByteArray& bytes = read.bytes;
    if (!read.ok() || !LxlFile::isAcceptedSize(bytes.size()))
        return ReadFailure::Size;

    QByteArray key;
    QString keyError;
    if (!LxlKey::load(&key, &keyError)) {
        qCWarning(zelkorLog).noquote() << "Warning: TabletDevice_Data::readFile:" << keyError;
        return ReadFailure::Key;
    }
    QByteArray romBytes, plain;
    if (!LxlFile::decode(bytes, key, &romBytes, &plain))
        return ReadFailure::Check;
    if (rom)
        *rom = Rom::fromBytes(romBytes);
    if (memory)
        *memory = plain;
    return ReadFailure::None;
}

} // namespace

int TabletDevice_Data::readFile(const QString& path, RomCode* rom, QByteArray* memory)
{
    qint64 size = 0;
    switch (readLxl(path, rom, memory, &size)) {
    case ReadFailure::None: return 1;
    case ReadFailure::Open:
    case ReadFailure::NotRegular: return -1;
    default: return 0;
    }
}

TabletDevice_Data* TabletDevice_Data::loadFile(const QString& path, QString* reason)
{
    RomCode rom;
    QByteArray memory;
    qint64 size = 0;
    QString why;
    switch (readLxl(path, &rom, &memory, &size)) {
    case ReadFailure::None:
        if (TabletDevice_Data* image = fromImage(rom, memory))
            return image;
        why = QObject::tr("Тип регистратора не поддерживается.");
        break;
    case ReadFailure::Open: why = QObject::tr("Файл не открывается."); break;
    case ReadFailure::NotRegular:
        why = QObject::tr("Это не обычный файл (канал или устройство); он не читается.");
        break;
    case ReadFailure::Size:
        // An LXL file is whole cipher blocks: any other size is a file cut
        // short or added to, or no LXL file at all.
        why = size == 0 ? QObject::tr("Файл пуст.")
                        : QObject::tr("Размер файла (%1 байт) не подходит для файла LXL.").arg(size);
        break;
    case ReadFailure::Key: why = QObject::tr("Файл ключа LXL повреждён."); break;
    case ReadFailure::Check: why = QObject::tr("Контрольная сумма не сходится: файл повреждён."); break;
    }
    if (reason)
        *reason = why;
    return nullptr;
}

QString TabletDevice_Data::saveFile(const QString& path) const
{
    QByteArray key;
    QString keyError;
    if (!LxlKey::load(&key, &keyError)) {
        qCWarning(zelkorLog).noquote() << "Warning: TabletDevice_Data::saveFile:" << keyError;
        return QObject::tr("Ошибка при записи файла: файл ключа LXL повреждён");
    }
    const QByteArray bytes = LxlFile::encode(Rom::toBytes(rom), image, key);
    // A code or an image that the reader would refuse is not written at all:
    // saving must not report success for a file that cannot be opened again.
    if (bytes.isEmpty())
        return QObject::tr("Ошибка при записи файла: данные регистратора не помещаются в файл LXL");

    return SaveAside::write(path, bytes);
}

QString TabletDevice_Data::saveCsv(const QString& path) const
{
    return CsvExport::write(*this, path);
}
