// Zelkor — 1-Wire data logger tool. SPDX-License-Identifier: GPL-3.0-or-later
#include "report/studylabels.h"

#include <QCoreApplication>
#include <QFile>
#include <QFileInfo>
#include <QRegularExpression>

namespace
{

QString tr(const char* text)
{
    return QCoreApplication::translate("StudyLabels", text);
}

bool number(QString text, double* value)
{
    // An empty field is a missing coordinate: it gives NAN and counts as success.
    text = text.trimmed();
    if (text.isEmpty()) {
        *value = NAN;
        return true;
    }
    bool ok = false;
    *value = text.replace(QLatin1Char(','), QLatin1Char('.')).toDouble(&ok);
    return ok && std::isfinite(*value);
}

} // namespace

QString StudyLabels::romCode(const QString& text)
{
    // Anchored, so the whole trimmed text must be exactly 16 hex digits with no separators.
    static const QRegularExpression hex(QStringLiteral("^[0-9A-Fa-f]{16}$"));
    const QString t = text.trimmed();
    return hex.match(t).hasMatch() ? t.toUpper() : QString();
}

QString StudyLabels::reversedRom(const QString& rom)
{
    QString out;
    // Takes two-character pairs from the end: "0123456789ABCDEF" becomes "EFCDAB8967452301".
    for (int i = rom.size() - 2; i >= 0; i -= 2)
        out += rom.mid(i, 2);
    return out;
}

bool StudyLabels::load(const QString& path, QString* error)
{
    const QFileInfo info(path);
    QFile file(path);
    if (!info.isFile() || !file.open(QIODevice::ReadOnly)) {
        *error = tr("%1: не удаётся открыть файл").arg(path);
        return false;
    }
    // Reads one byte more than the limit, so a file of exactly the limit passes and anything
    // larger is caught without reading all of it.
    const QByteArray bytes = file.read(MaxFileSize + 1);
    if (bytes.size() > MaxFileSize) {
        *error = tr("%1: файл больше %2 байт").arg(path).arg(MaxFileSize);
        return false;
    }
    return parse(QString::fromUtf8(bytes), path, error);
}

bool StudyLabels::parse(const QString& text, const QString& name, QString* error)
{
    places.clear();
    QString body = text;
    // A leading byte-order mark would otherwise become part of the first ROM field and make it
    // fail.
    if (body.startsWith(QChar(0xFEFF)))
        body.remove(0, 1);
    const QStringList lines = body.split(QLatin1Char('\n'));
    bool seenContent = false;
    for (int i = 0; i < lines.size(); ++i) {
        // Trimming also drops the '\r' of CRLF files; empty lines are skipped but still counted,
        // so i + 1 is the line number in the file.
        const QString line = lines.at(i).trimmed();
        if (line.isEmpty())
            continue;
        const QStringList fields = line.split(QLatin1Char(';'));
        const QString rom = romCode(fields.first());
        // Every failure also clears the table, so a failed parse leaves no partial labels behind.
        auto fail = [&](const QString& why) {
            *error = QStringLiteral("%1:%2: %3").arg(name).arg(i + 1).arg(why);
            places.clear();
            return false;
        };
        const bool first = !seenContent;
        seenContent = true;
        // The first line may name the columns instead; one that looks like a
        // mistyped code is an error, not a header.
        static const QRegularExpression hexDigits(QStringLiteral("^[0-9A-Fa-f]+$"));
        // Only the first non-empty line can be skipped, and only when its first field has a
        // non-hex character, as in "rom;label"; "ABC;x" there is reported as a bad code.
        if (rom.isEmpty() && first && !hexDigits.match(fields.first().trimmed()).hasMatch())
            continue;
        if (rom.isEmpty())
            return fail(tr("«%1» не номер регистратора (16 шестнадцатеричных цифр)").arg(fields.first().trimmed()));
        if (fields.size() < 2 || fields.size() > 5)
            return fail(tr("ожидается «номер;метка[;x;y;z]»"));
        MappingStudy::Place place;
        place.label = fields.at(1).trimmed();
        if (place.label.isEmpty())
            return fail(tr("пустая метка"));
        // Fields 3 to 5 fill x, y and z in order; fields that are absent leave the values Place
        // starts with.
        double* coordinates[3] = { &place.x, &place.y, &place.z };
        for (int k = 2; k < fields.size(); ++k)
            if (!number(fields.at(k), coordinates[k - 2]))
                return fail(tr("«%1» не число").arg(fields.at(k).trimmed()));
        // A code counts as a duplicate in either byte order; the key is stored in the file's own
        // order.
        if (places.contains(rom) || places.contains(reversedRom(rom)))
            return fail(tr("регистратор %1 указан второй раз").arg(rom));
        places.insert(rom, place);
    }
    return true;
}

MappingStudy::Place StudyLabels::place(const QString& rom) const
{
    // The caller's code is normalised and tried as given, then reversed, so either byte order in
    // the file or in the query finds the place.
    const QString code = romCode(rom);
    if (code.isEmpty())
        return {};
    auto it = places.constFind(code);
    if (it == places.cend())
        it = places.constFind(reversedRom(code));
    return it == places.cend() ? MappingStudy::Place() : *it;
}
