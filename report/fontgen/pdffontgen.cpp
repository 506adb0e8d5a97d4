// Zelkor: build-time generator of the embedded report font. SPDX-License-Identifier: GPL-3.0-or-later
//
// pdffontgen FONT.ttf OUT.cpp
//
// Reads a TrueType font with glyphs for Windows-1251 and writes a C++ source
// with the font ready for embedding in a PDF: the glyphs outside the code
// page emptied, a byte cmap (Mac (1,0) and symbol (3,0) at U+F000+code) so
// that readers find the glyph of each code without an /Encoding, a name
// table under a name of our own (the font is modified, and its licence
// reserves the original name), the whole Flate-compressed; also the advance
// width of each code in 1/1000 em and the code-to-Unicode table.

#include <QByteArray>
#include <QFile>
#include <QMap>
#include <QSet>
#include <QTextCodec>
#include <QVector>

#include <zlib.h>

#include <cstdio>
#include <cstdlib>

namespace
{

[[noreturn]] void fail(const char* what)
{
    std::fprintf(stderr, "pdffontgen: %s\n", what);
    std::exit(1);
}

quint16 u16(const QByteArray& b, int at)
{
    if (at < 0 || at + 2 > b.size())
        fail("font data truncated");
    return quint16((uchar(b[at]) << 8) | uchar(b[at + 1]));
}

qint16 s16(const QByteArray& b, int at)
{
    return qint16(u16(b, at));
}

quint32 u32(const QByteArray& b, int at)
{
    return (quint32(u16(b, at)) << 16) | u16(b, at + 2);
}

void put16(QByteArray& b, quint16 v)
{
    b += char(v >> 8);
    b += char(v & 0xFF);
}

void put32(QByteArray& b, quint32 v)
{
    put16(b, quint16(v >> 16));
    put16(b, quint16(v & 0xFFFF));
}

void set16(QByteArray& b, int at, quint16 v)
{
    b[at] = char(v >> 8);
    b[at + 1] = char(v & 0xFF);
}

void set32(QByteArray& b, int at, quint32 v)
{
    set16(b, at, quint16(v >> 16));
    set16(b, at + 2, quint16(v & 0xFFFF));
}

quint32 checksum(const QByteArray& data)
{
    QByteArray padded = data;
    while (padded.size() % 4)
        padded += '\0';
    quint32 sum = 0;
    for (int i = 0; i < padded.size(); i += 4)
        sum += u32(padded, i);
    return sum;
}

using Tables = QMap<QByteArray, QByteArray>; // sorted by tag, as the directory must be

Tables readTables(const QByteArray& font)
{
    const quint32 version = u32(font, 0);
    if (version != 0x00010000 && version != 0x74727565)
        fail("not a TrueType font");
    Tables tables;
    const int count = u16(font, 4);
    for (int i = 0; i < count; ++i) {
        const int rec = 12 + 16 * i;
        const QByteArray tag = font.mid(rec, 4);
        const quint32 offset = u32(font, rec + 8);
        const quint32 length = u32(font, rec + 12);
        if (offset + length > quint32(font.size()))
            fail("table outside the file");
        tables.insert(tag, font.mid(int(offset), int(length)));
    }
    for (const char* need : { "head", "hhea", "hmtx", "maxp", "loca", "glyf", "cmap" })
        if (!tables.contains(need))
            fail("a required table is missing");
    return tables;
}

// Unicode to glyph through the font's (3,1) format 4 or (3,10) format 12 cmap.
class UnicodeCmap
{
public:
    explicit UnicodeCmap(const QByteArray& cmap)
        : m_cmap(cmap)
    {
        const int count = u16(cmap, 2);
        for (int i = 0; i < count; ++i) {
            const int platform = u16(cmap, 4 + 8 * i);
            const int encoding = u16(cmap, 6 + 8 * i);
            const int offset = int(u32(cmap, 8 + 8 * i));
            const int format = u16(cmap, offset);
            if (platform == 3 && encoding == 10 && format == 12)
                m_format12 = offset;
            if (platform == 3 && encoding == 1 && format == 4)
                m_format4 = offset;
        }
        if (m_format4 < 0 && m_format12 < 0)
            fail("no Unicode cmap");
    }

    quint16 glyph(quint32 c) const { return m_format12 >= 0 ? glyph12(c) : glyph4(c); }

private:
    quint16 glyph4(quint32 c) const
    {
        const int t = m_format4;
        const int segs = u16(m_cmap, t + 6) / 2;
        const int ends = t + 14;
        const int starts = ends + 2 * segs + 2;
        const int deltas = starts + 2 * segs;
        const int ranges = deltas + 2 * segs;
        for (int i = 0; i < segs; ++i) {
            if (c > u16(m_cmap, ends + 2 * i))
                continue;
            const quint32 start = u16(m_cmap, starts + 2 * i);
            if (c < start)
                return 0;
            const int rangeOffset = u16(m_cmap, ranges + 2 * i);
            if (rangeOffset == 0)
                return quint16(c + u16(m_cmap, deltas + 2 * i));
            const quint16 g = u16(m_cmap, ranges + 2 * i + rangeOffset + 2 * int(c - start));
            return g ? quint16(g + u16(m_cmap, deltas + 2 * i)) : 0;
        }
        return 0;
    }

    quint16 glyph12(quint32 c) const
    {
        const int t = m_format12;
        const quint32 groups = u32(m_cmap, t + 12);
        for (quint32 i = 0; i < groups; ++i) {
            const int g = t + 16 + 12 * int(i);
            if (c >= u32(m_cmap, g) && c <= u32(m_cmap, g + 4))
                return quint16(u32(m_cmap, g + 8) + (c - u32(m_cmap, g)));
        }
        return 0;
    }

    const QByteArray& m_cmap;
    int m_format4 = -1;
    int m_format12 = -1;
};

QVector<quint32> glyphOffsets(const Tables& t, int glyphCount)
{
    const QByteArray& loca = t["loca"];
    const bool longLoca = s16(t["head"], 50) != 0;
    QVector<quint32> offsets(glyphCount + 1);
    for (int i = 0; i <= glyphCount; ++i)
        offsets[i] = longLoca ? u32(loca, 4 * i) : quint32(u16(loca, 2 * i)) * 2;
    return offsets;
}

// Adds the components of composite glyphs, recursively.
void addComponents(const QByteArray& glyf, const QVector<quint32>& offsets, quint16 gid, QSet<quint16>& keep)
{
    if (keep.contains(gid) || gid + 1 >= offsets.size())
        return;
    keep.insert(gid);
    const int at = int(offsets[gid]);
    if (offsets[gid + 1] == offsets[gid] || s16(glyf, at) >= 0)
        return; // empty or simple glyph
    int p = at + 10;
    for (;;) {
        const quint16 flags = u16(glyf, p);
        const quint16 component = u16(glyf, p + 2);
        p += 4 + ((flags & 0x0001) ? 4 : 2);
        if (flags & 0x0008)
            p += 2;
        else if (flags & 0x0040)
            p += 4;
        else if (flags & 0x0080)
            p += 8;
        addComponents(glyf, offsets, component, keep);
        if (!(flags & 0x0020))
            break;
    }
}

QByteArray byteCmap(const quint16 gids[256])
{
    QByteArray mac; // format 6: 16-bit glyph ids, codes 0..255
    put16(mac, 6);
    put16(mac, quint16(10 + 2 * 256));
    put16(mac, 0);
    put16(mac, 0);
    put16(mac, 256);
    for (int c = 0; c < 256; ++c)
        put16(mac, gids[c]);

    QByteArray sym; // format 4: U+F000..U+F0FF through a glyph array, then the 0xFFFF end
    const int segCount = 2;
    put16(sym, 4);
    put16(sym, quint16(16 + 8 * segCount + 2 * 256));
    put16(sym, 0);
    put16(sym, 2 * segCount);
    put16(sym, 4);
    put16(sym, 1);
    put16(sym, 0);
    put16(sym, 0xF0FF);
    put16(sym, 0xFFFF);
    put16(sym, 0);
    put16(sym, 0xF000);
    put16(sym, 0xFFFF);
    put16(sym, 0);
    put16(sym, 1);
    put16(sym, 2 * segCount); // from this entry to the glyph array
    put16(sym, 0);
    for (int c = 0; c < 256; ++c)
        put16(sym, gids[c]);

    QByteArray cmap;
    put16(cmap, 0);
    put16(cmap, 2);
    put16(cmap, 1);
    put16(cmap, 0);
    put32(cmap, 4 + 2 * 8);
    put16(cmap, 3);
    put16(cmap, 0);
    put32(cmap, quint32(4 + 2 * 8 + mac.size()));
    return cmap + mac + sym;
}

QString originalName(const QByteArray& name, int id)
{
    const int count = u16(name, 2);
    const int strings = u16(name, 4);
    for (int i = 0; i < count; ++i) {
        const int rec = 6 + 12 * i;
        if (u16(name, rec) == 3 && u16(name, rec + 2) == 1 && u16(name, rec + 4) == 0x409
            && u16(name, rec + 6) == id) {
            const int length = u16(name, rec + 8);
            const int offset = strings + u16(name, rec + 10);
            QString s;
            for (int k = 0; k + 1 < length; k += 2)
                s += QChar(u16(name, offset + k));
            return s;
        }
    }
    return QString();
}

QByteArray nameTable(const QByteArray& original)
{
    const QString family = QStringLiteral("Zelkor Report Sans");
    QMap<int, QString> names;
    names[0] = originalName(original, 0); // copyright notices stay with the font
    names[1] = family;
    names[2] = QStringLiteral("Regular");
    names[3] = family + QStringLiteral(" Regular; derived from ") + originalName(original, 4);
    names[4] = family;
    names[5] = originalName(original, 5);
    names[6] = QStringLiteral("ZelkorReportSans");
    names[13] = originalName(original, 13);
    names[14] = originalName(original, 14);

    QByteArray records;
    QByteArray strings;
    int count = 0;
    for (auto it = names.cbegin(); it != names.cend(); ++it) {
        if (it.value().isEmpty())
            continue;
        QByteArray utf16;
        for (const QChar ch : it.value())
            put16(utf16, ch.unicode());
        put16(records, 3);
        put16(records, 1);
        put16(records, 0x409);
        put16(records, quint16(it.key()));
        put16(records, quint16(utf16.size()));
        put16(records, quint16(strings.size()));
        strings += utf16;
        ++count;
    }
    QByteArray table;
    put16(table, 0);
    put16(table, quint16(count));
    put16(table, quint16(6 + 12 * count));
    return table + records + strings;
}

QByteArray assemble(const Tables& tables)
{
    const int n = tables.size();
    int power = 1;
    int log2 = 0;
    while (power * 2 <= n) {
        power *= 2;
        ++log2;
    }
    QByteArray head;
    put32(head, 0x00010000);
    put16(head, quint16(n));
    put16(head, quint16(power * 16));
    put16(head, quint16(log2));
    put16(head, quint16(n * 16 - power * 16));

    QByteArray body;
    quint32 offset = quint32(12 + 16 * n);
    for (auto it = tables.cbegin(); it != tables.cend(); ++it) {
        head += it.key();
        put32(head, checksum(it.value()));
        put32(head, offset + quint32(body.size()));
        put32(head, quint32(it.value().size()));
        body += it.value();
        while (body.size() % 4)
            body += '\0';
    }
    QByteArray font = head + body;
    // checkSumAdjustment makes the whole file sum to the magic value.
    const int headOffset = int(u32(font, 12 + 16 * int(tables.keys().indexOf("head")) + 8));
    set32(font, headOffset + 8, 0xB1B0AFBA - checksum(font));
    return font;
}

QByteArray hexArray(const QByteArray& data)
{
    QByteArray out;
    char item[8];
    for (int i = 0; i < data.size(); ++i) {
        std::snprintf(item, sizeof item, "%u,", unsigned(uchar(data[i])));
        out += item;
        if (i % 24 == 23)
            out += '\n';
    }
    return out;
}

} // namespace

int main(int argc, char** argv)
{
    if (argc != 3)
        fail("usage: pdffontgen FONT.ttf OUT.cpp");
    QFile in(QString::fromLocal8Bit(argv[1]));
    if (!in.open(QIODevice::ReadOnly))
        fail("cannot read the font file");
    Tables t = readTables(in.readAll());

    QTextCodec* codec = QTextCodec::codecForName("Windows-1251");
    if (!codec)
        fail("no Windows-1251 codec");

    const int unitsPerEm = u16(t["head"], 18);
    const int glyphCount = u16(t["maxp"], 4);
    const int metrics = u16(t["hhea"], 34);
    const UnicodeCmap unicodeCmap(t["cmap"]);

    quint16 unicode[256];
    quint16 gids[256];
    quint16 widths[256];
    for (int code = 0; code < 256; ++code) {
        const QString s = codec->toUnicode(QByteArray(1, char(code)));
        quint16 u = s.size() == 1 ? s.at(0).unicode() : 0xFFFD;
        if (code < 0x20 || code == 0x7F)
            u = quint16(code);
        unicode[code] = u;
        gids[code] = (u == 0xFFFD || code < 0x20) ? 0 : unicodeCmap.glyph(u);
        if (code >= 0x20 && u != 0xFFFD && (u < 0x7F || u > 0x9F) && gids[code] == 0)
            std::fprintf(stderr, "pdffontgen: warning: no glyph for code %02X (U+%04X)\n", code, u);
        const int m = gids[code] < metrics ? gids[code] : metrics - 1;
        const int advance = u16(t["hmtx"], 4 * m);
        widths[code] = quint16((advance * 1000 + unitsPerEm / 2) / unitsPerEm);
    }

    // Keep only the glyphs the code page reaches; the others become empty.
    const QVector<quint32> offsets = glyphOffsets(t, glyphCount);
    QSet<quint16> keep;
    addComponents(t["glyf"], offsets, 0, keep);
    for (const quint16 g : gids)
        addComponents(t["glyf"], offsets, g, keep);
    QByteArray glyf;
    QByteArray loca;
    for (int g = 0; g < glyphCount; ++g) {
        put32(loca, quint32(glyf.size()));
        if (keep.contains(quint16(g))) {
            glyf += t["glyf"].mid(int(offsets[g]), int(offsets[g + 1] - offsets[g]));
            while (glyf.size() % 4)
                glyf += '\0';
        }
    }
    put32(loca, quint32(glyf.size()));

    Tables out;
    for (const char* copy : { "OS/2", "cvt ", "fpgm", "gasp", "hhea", "hmtx", "maxp", "prep" })
        if (t.contains(copy))
            out.insert(copy, t[copy]);
    QByteArray head = t["head"];
    set32(head, 8, 0);
    set16(head, 50, 1); // long loca
    out.insert("head", head);
    out.insert("glyf", glyf);
    out.insert("loca", loca);
    out.insert("cmap", byteCmap(gids));
    if (t.contains("name"))
        out.insert("name", nameTable(t["name"]));
    if (t.contains("post")) {
        QByteArray post = t["post"].left(32); // format 3: no glyph names
        set32(post, 0, 0x00030000);
        out.insert("post", post);
    }
    const QByteArray font = assemble(out);

    uLongf packedLength = compressBound(uLong(font.size()));
    QByteArray packed(int(packedLength), '\0');
    if (compress2(reinterpret_cast<Bytef*>(packed.data()), &packedLength,
            reinterpret_cast<const Bytef*>(font.constData()), uLong(font.size()), 9)
        != Z_OK)
        fail("compression failed");
    packed.resize(int(packedLength));

    QByteArray src = "// Generated by pdffontgen from " + QByteArray(argv[1])
        + ". Do not edit.\n#include \"report/pdffontdata.h\"\n\n"
          "namespace PdfFontData {\n\nconst unsigned char compressed[] = {\n";
    src += hexArray(packed);
    src += "};\nconst int compressedLength = " + QByteArray::number(packed.size())
        + ";\nconst int uncompressedLength = " + QByteArray::number(font.size())
        + ";\n\nconst quint16 widths[256] = {\n";
    QByteArray list;
    for (int c = 0; c < 256; ++c)
        list += QByteArray::number(widths[c]) + (c % 16 == 15 ? ",\n" : ", ");
    src += list + "};\n\nconst quint16 unicode[256] = {\n";
    list.clear();
    for (int c = 0; c < 256; ++c)
        list += "0x" + QByteArray::number(unicode[c], 16) + (c % 16 == 15 ? ",\n" : ", ");
    src += list + "};\n\n} // namespace PdfFontData\n";

    QFile outFile(QString::fromLocal8Bit(argv[2]));
    if (!outFile.open(QIODevice::WriteOnly | QIODevice::Truncate) || outFile.write(src) != src.size())
        fail("cannot write the output");
    return 0;
}
