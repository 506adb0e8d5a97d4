// Zelkor — 1-Wire data logger tool. SPDX-License-Identifier: GPL-3.0-or-later
// The LXL reader and writer of the logger image.
#include "data/tabletdevice_data.h"

#include "data/lxlfile.h"
#include "data/lxlkey.h"
#include "report/csvexport.h"

#include <QFile>
#include <QObject>
#include <QtDebug>

int TabletDevice_Data::readFile(const QString& path, RomCode* rom, QByteArray* memory)
{
    QFile file(path);
    if (!file.open(QIODevice::ReadOnly))
        return -1;
    if (file.size() > LxlFile::MaxFileSize)
        return 0;
    // Read one byte past the limit instead of trusting size(): a device or a
    // pipe reports 0 and would otherwise be read without end.
    const QByteArray bytes = file.read(LxlFile::MaxFileSize + 1);
    file.close();

    QByteArray key;
    QString keyError;
    if (!LxlKey::load(&key, &keyError)) {
        qWarning().noquote() << "Warning: TabletDevice_Data::readFile:" << keyError;
        return 0;
    }
    QByteArray romBytes, plain;
    if (!LxlFile::decode(bytes, key, &romBytes, &plain))
        return 0;
    if (rom)
        *rom = Rom::fromBytes(romBytes);
    if (memory)
        *memory = plain;
    return 1;
}

TabletDevice_Data* TabletDevice_Data::loadFile(const QString& path)
{
    RomCode rom;
    QByteArray memory;
    if (readFile(path, &rom, &memory) <= 0)
        return nullptr;
    return fromImage(rom, memory);
}

QString TabletDevice_Data::saveFile(const QString& path) const
{
    QByteArray key;
    QString keyError;
    if (!LxlKey::load(&key, &keyError)) {
        qWarning().noquote() << "Warning: TabletDevice_Data::saveFile:" << keyError;
        return QObject::tr("Ошибка при записи файла: файл ключа LXL повреждён");
    }
    const QByteArray bytes = LxlFile::encode(Rom::toBytes(rom), image, key);
    // A code or an image that the reader would refuse is not written at all:
    // saving must not report success for a file that cannot be opened again.
    if (bytes.isEmpty())
        return QObject::tr("Ошибка при записи файла: данные регистратора не помещаются в файл LXL");

    QFile file(path);
    if (!file.open(QIODevice::WriteOnly | QIODevice::Truncate))
        return QObject::tr("Ошибка при записи файла: не удаётся создать файл");
    // Data still buffered at close can fail too (a full disk): flush and check.
    const bool written = file.write(bytes) == bytes.size() && file.flush();
    file.close();
    if (!written || file.error() != QFileDevice::NoError)
        return QObject::tr("Ошибка при записи файла: не удаётся произвести запись в файл");
    return QString();
}

QString TabletDevice_Data::saveCsv(const QString& path) const
{
    return CsvExport::write(*this, path);
}
