// Zelkor: single-pass PDF 1.4 writer. SPDX-License-Identifier: GPL-3.0-or-later
#include "report/dynamicpdf.h"

#include "report/pdfnumber.h"
#include "report/wostream.h"

#include <zlib.h>

#include <cstdio>
#include <cstdlib>

namespace DynamicPdf
{

namespace
{

constexpr unsigned CatalogNumber = 1;
constexpr unsigned ResourcesNumber = 2;
constexpr unsigned PagesNumber = 3;

// Text matrices for the four quarter turns, counter-clockwise from upright.
const char* const rotationMatrix[4] = { "1 0 0 1 ", "0 -1 1 0 ", "-1 0 0 -1 ", "0 1 -1 0 " };

QByteArray number(qint64 v)
{
    return QByteArray::number(v);
}

} // namespace

Document::Document() = default;

Document::~Document()
{
    delete m_buffer;
    releaseDeflater();
}

const Font* Document::addTrueTypeFont(const QByteArray& name, const unsigned char* data, int length,
    int length1, const quint16* widths, const quint16* unicode, int count)
{
    if (m_started)
        return nullptr;
    auto font = std::make_unique<Font>();
    font->objectNumber = m_nextObject++;
    font->descriptorNumber = m_nextObject++;
    font->toUnicodeNumber = m_nextObject++;
    font->fileNumber = m_nextObject++;
    font->baseName = "BAAAAA+" + name + "MT";
    font->unicode = unicode;
    font->unicodeCount = count;
    font->fileData = data;
    font->fileLength = length;
    font->fileLength1 = length1;
    font->widths = widths;
    font->widthCount = count;
    font->index = int(m_fonts.size());
    m_fonts.push_back(std::move(font));
    return m_fonts.back().get();
}

void Document::write(WOStream* output, int bufferSize)
{
    if (!output)
        return;
    // Fonts are fixed by the first write; a later write numbers its pages
    // from the same point, so the same document can be written again.
    if (!m_started)
        m_firstPageObject = m_nextObject;
    m_nextObject = m_firstPageObject;
    m_started = true;
    m_pageCount = 0;
    m_firstPage = 0;
    m_inPage = false;
    m_nextContent = FirstContentNumber;
    m_output = output;
    m_offsets.assign(m_nextObject, -1);
    m_contentOffsets.clear();

    std::vector<char> storage(size_t(bufferSize) + 100);
    delete m_buffer;
    m_buffer = new WOBufStreamDelimeter(
        storage.data(), qint64(storage.size()), bufferSize, '\n', &Document::onFlush, this);

    put("%PDF-1.4\n%\xE2\xE3\xCF\xD3\n");

    beginObject(CatalogNumber);
    put("<<\n/Type /Catalog\n/Pages ");
    putRef(PagesNumber);
    put("\n/Lang(ru-RU)\n>>\nendobj\n\n");

    buildPages();
    endPage();

    beginObject(ResourcesNumber);
    put("<<\n/ProcSet [/PDF /Text]\n");
    for (const auto& font : m_fonts) {
        put("/Font <</F");
        putInt(font->index);
        put(" ");
        putRef(font->objectNumber);
        put(">>\n");
    }
    put(">>\nendobj\n\n");

    for (const auto& font : m_fonts)
        writeFont(*font);

    beginObject(PagesNumber);
    put("<<\n/Type /Pages\n/Kids [");
    for (unsigned i = 0; i < m_pageCount; ++i) {
        if (i)
            put(" ");
        putRef(m_firstPage + i);
    }
    put("]\n/Count ");
    putInt(m_pageCount);
    put("\n>>\nendobj\n\n");

    writeXref();

    m_buffer->flush();
    delete m_buffer;
    m_buffer = nullptr;
    m_output = nullptr;
    releaseDeflater();
}

void Document::writeXref()
{
    const qint64 xrefOffset = m_output->position() + m_buffer->used();
    // Entries are exactly 20 bytes: offset, generation, type, blank, newline.
    char entry[24];
    put("xref\n0 ");
    putInt(m_nextObject);
    put("\n0000000000 65535 f \n");
    for (unsigned i = 1; i < m_nextObject; ++i) {
        std::snprintf(entry, sizeof entry, "%010lld 00000 n \n", qint64(m_offsets[i]));
        put(entry);
    }
    if (!m_contentOffsets.empty()) {
        put(number(FirstContentNumber) + ' ' + number(qint64(m_contentOffsets.size())) + '\n');
        for (const qint64 offset : m_contentOffsets) {
            std::snprintf(entry, sizeof entry, "%010lld 00000 n \n", qint64(offset));
            put(entry);
        }
    }
    const unsigned size = m_contentOffsets.empty() ? m_nextObject : m_nextContent;
    put("trailer\n<<\n/Size ");
    putInt(size);
    put("\n/Root ");
    putRef(CatalogNumber);
    put("\n>>\nstartxref\n");
    putInt(xrefOffset);
    put("\n%%EOF\n");
}

void Document::writeFont(const Font& font)
{
    beginObject(font.objectNumber);
    put("<<\n/Type /Font\n/Subtype /TrueType\n/BaseFont /");
    put(font.baseName);
    put("\n/FirstChar 0\n/LastChar 255\n/Widths [\n");
    QByteArray widths;
    for (int i = 0; i < font.widthCount; ++i)
        widths += number(font.widths[i]) + ' ';
    put(widths);
    put("]\n/FontDescriptor ");
    putRef(font.descriptorNumber);
    put("\n/ToUnicode ");
    putRef(font.toUnicodeNumber);
    put("\n>>\nendobj\n\n");

    // The metrics are those of the font the report was designed with.
    beginObject(font.descriptorNumber);
    put("<<\n/Type /FontDescriptor\n/FontName /");
    put(font.baseName);
    put("\n/Flags 4\n/FontBBox[-664 -324 2000 1040]\n/ItalicAngle 0\n/Ascent 905\n"
        "/Descent -211\n/CapHeight 1039\n/StemV 80\n/FontFile2 ");
    putRef(font.fileNumber);
    put("\n>>\nendobj\n\n");

    beginObject(font.fileNumber);
    put("<<\n/Length ");
    putInt(font.fileLength);
    put("/Filter/FlateDecode/Length1 ");
    putInt(font.fileLength1);
    put(">>\nstream\n");
    m_buffer->write(reinterpret_cast<const char*>(font.fileData), font.fileLength);
    put("\nendstream\nendobj\n");

    QByteArray cmap = "/CIDInit/ProcSet findresource begin\n12 dict begin\nbegincmap\n/CIDSystemInfo<<\n"
                      "/Registry (Adobe)\n/Ordering (UCS)\n/Supplement 0\n>> def\n"
                      "/CMapName/Adobe-Identity-UCS def\n/CMapType 2 def\n1 begincodespacerange\n<00> <";
    cmap += QByteArray::number(font.unicodeCount - 1, 16).toUpper().rightJustified(2, '0');
    cmap += ">\nendcodespacerange\n";
    // CMap blocks hold at most 100 entries, each block closed by endbfchar.
    char line[20];
    for (int block = 0; block < font.unicodeCount; block += 100) {
        const int end = qMin(block + 100, font.unicodeCount);
        cmap += number(end - block) + " beginbfchar\n";
        for (int code = block; code < end; ++code) {
            std::snprintf(line, sizeof line, "<%02X> <%04X>\n", unsigned(code), unsigned(font.unicode[code]));
            cmap += line;
        }
        cmap += "endbfchar\n";
    }
    cmap += "endcmap\nCMapName currentdict /CMap defineresource pop\nend\nend\n";

    beginObject(font.toUnicodeNumber);
    put("<< /Length ");
    putInt(cmap.size());
    put(" >>\nstream\n");
    put(cmap);
    put("endstream\nendobj\n\n");
}

void Document::newPage(int width, int height)
{
    if (!m_buffer)
        return; // pages exist only while write() runs
    endPage();
    m_pageWidth = width;
    m_pageHeight = height;
    m_buffer->flush();
    m_inPage = true;
    m_firstContent = m_nextContent;
    if (m_unitsPerPoint == 10)
        put("0.1 0 0 0.1 0 0 cm\n");
}

void Document::endPage()
{
    if (!m_inPage)
        return;
    m_buffer->flush();
    m_inPage = false;
    const unsigned page = m_nextObject++;
    if (m_pageCount == 0)
        m_firstPage = page;
    ++m_pageCount;
    beginObject(page);
    put("<<\n/Type /Page\n/Parent ");
    putRef(PagesNumber);
    put("\n/MediaBox [0 0 ");
    putPoints(m_pageWidth);
    put(" ");
    putPoints(-qint64(m_pageHeight));
    put("]\n/Resources ");
    putRef(ResourcesNumber);
    put("\n/Contents [");
    for (unsigned c = m_firstContent; c < m_nextContent; ++c) {
        if (c != m_firstContent)
            put(" ");
        putRef(c);
    }
    put("]\n>>\nendobj\n\n");
}

void Document::onFlush(WOBufStream* stream, void* context)
{
    static_cast<Document*>(context)->flushBuffer(stream);
}

void Document::flushBuffer(WOBufStream* stream)
{
    if (m_inPage)
        writeContentChunk(stream->data(), stream->used());
    else
        m_output->write(stream->data(), stream->used());
    stream->clear();
}

void Document::writeContentChunk(const char* data, qint64 n)
{
    if (n <= 0)
        return; // an empty chunk would only add an empty object
    // One deflate state for all chunks: compress() would allocate and clear
    // about 270 KB per chunk, which costs more than the compression itself.
    if (!m_deflater) {
        auto* z = new z_stream {};
        if (deflateInit(z, Z_DEFAULT_COMPRESSION) != Z_OK) {
            delete z;
            std::fputs("Out of memory!\n", stderr);
            return;
        }
        m_deflater = z;
    } else if (deflateReset(static_cast<z_stream*>(m_deflater)) != Z_OK) {
        std::fputs("compress() failed!\n", stderr);
        return;
    }
    z_stream* z = static_cast<z_stream*>(m_deflater);
    const uLong bound = deflateBound(z, uLong(n));
    if (m_deflatedCapacity < bound) {
        // One chunk's worth, kept for the next chunks.
        void* grown = std::realloc(m_deflated, bound);
        if (!grown) {
            std::fputs("Out of memory!\n", stderr);
            return;
        }
        m_deflated = static_cast<unsigned char*>(grown);
        m_deflatedCapacity = bound;
    }
    z->next_in = reinterpret_cast<Bytef*>(const_cast<char*>(data));
    z->avail_in = uInt(n);
    z->next_out = m_deflated;
    z->avail_out = uInt(m_deflatedCapacity);
    if (deflate(z, Z_FINISH) != Z_STREAM_END) {
        std::fputs("compress() failed!\n", stderr);
        return;
    }
    const qint64 deflatedLength = qint64(z->total_out);

    m_contentOffsets.push_back(m_output->position());
    ++m_nextContent;
    const QByteArray head = number(m_nextContent - 1) + " 0 obj\n<</Length " + number(deflatedLength)
        + "/Filter/FlateDecode/Length1 " + number(n) + ">> \nstream\n";
    out(head.constData(), head.size());
    out(reinterpret_cast<const char*>(m_deflated), deflatedLength);
    out("\nendstream\nendobj\n\n");
}

void Document::releaseDeflater()
{
    if (m_deflater) {
        deflateEnd(static_cast<z_stream*>(m_deflater));
        delete static_cast<z_stream*>(m_deflater);
        m_deflater = nullptr;
    }
    std::free(m_deflated);
    m_deflated = nullptr;
    m_deflatedCapacity = 0;
}

void Document::beginText(int x, int y)
{
    if (!m_buffer)
        return;
    // Formatted on the stack: text operators are the bulk of sample tables.
    char s[200];
    int n = std::snprintf(s, sizeof s, "BT\n");
    if (m_font) {
        n += std::snprintf(
            s + n, sizeof s - size_t(n), "/F%d %d Tf\n%d TL\n", m_font->index, m_fontSize, m_fontSize);
        if (m_bold)
            n += std::snprintf(s + n, sizeof s - size_t(n), "110 Tz 4 Tc 2 Tr 3 w\n");
    }
    n += std::snprintf(s + n, sizeof s - size_t(n), "%s%d %lld Tm\n",
        rotationMatrix[((m_rotation % 4) + 4) % 4], x, -qint64(m_fontSize) - qint64(y));
    m_buffer->write(s, n);
}

void Document::writeText(const QByteArray& text)
{
    if (!m_buffer)
        return;
    bool open = false;
    const char* run = text.constData(); // bytes not yet written that need no escape
    const char* const end = run + text.size();
    auto flushRun = [&](const char* upTo) {
        if (upTo > run)
            m_buffer->write(run, upTo - run);
    };
    for (const char* p = run; p != end; ++p) {
        const char c = *p;
        if (c == '\r') {
            flushRun(p);
            run = p + 1;
            continue;
        }
        if (!open) {
            flushRun(p);
            run = p;
            m_buffer->write("(", 1);
            open = true;
        }
        const char* escape = nullptr;
        switch (c) {
        case '\n':
            escape = ") Tj T*\n";
            open = false;
            break;
        case '\\': escape = "\\\\"; break;
        case '\t': escape = "\\t"; break;
        case '\b': escape = "\\b"; break;
        case '(': escape = "\\("; break;
        case ')': escape = "\\)"; break;
        default: break;
        }
        if (escape) {
            flushRun(p);
            m_buffer->write(escape);
            run = p + 1;
        }
    }
    flushRun(end);
    if (open)
        m_buffer->write(") Tj\n");
}

void Document::endText()
{
    if (m_bold)
        put("100 Tz 0 Tc 0 Tr\n");
    put("ET\n");
}

void Document::text(int x, int y, const QByteArray& text)
{
    this->text(x, y, text.constData(), text.size());
}

// Text objects are most of a report's content (four per sample row): each is
// laid out on the stack and goes to the buffer in one write.
void Document::text(int x, int y, const char* data, int length)
{
    if (!m_buffer)
        return;
    // Every byte may grow into ") Tj T*\n"; longer texts take the general path.
    constexpr int MaxLength = 200;
    if (length > MaxLength) {
        beginText(x, y);
        writeText(QByteArray::fromRawData(data, length));
        endText();
        return;
    }
    char s[MaxLength * 8 + 200];
    char* p = PdfNumber::put(s, "BT\n");
    if (m_font) {
        p = PdfNumber::put(p, "/F");
        p = PdfNumber::put(p, m_font->index);
        *p++ = ' ';
        p = PdfNumber::put(p, m_fontSize);
        p = PdfNumber::put(p, " Tf\n");
        p = PdfNumber::put(p, m_fontSize);
        p = PdfNumber::put(p, " TL\n");
        if (m_bold)
            p = PdfNumber::put(p, "110 Tz 4 Tc 2 Tr 3 w\n");
    }
    p = PdfNumber::put(p, rotationMatrix[((m_rotation % 4) + 4) % 4]);
    p = PdfNumber::put(p, x);
    *p++ = ' ';
    p = PdfNumber::put(p, -qint64(m_fontSize) - qint64(y));
    p = PdfNumber::put(p, " Tm\n");
    bool open = false;
    for (const char* c = data; c != data + length; ++c) {
        if (*c == '\r')
            continue;
        if (!open) {
            *p++ = '(';
            open = true;
        }
        switch (*c) {
        case '\n':
            p = PdfNumber::put(p, ") Tj T*\n");
            open = false;
            break;
        case '\\': p = PdfNumber::put(p, "\\\\"); break;
        case '\t': p = PdfNumber::put(p, "\\t"); break;
        case '\b': p = PdfNumber::put(p, "\\b"); break;
        case '(': p = PdfNumber::put(p, "\\("); break;
        case ')': p = PdfNumber::put(p, "\\)"); break;
        default: *p++ = *c;
        }
    }
    if (open)
        p = PdfNumber::put(p, ") Tj\n");
    if (m_bold)
        p = PdfNumber::put(p, "100 Tz 0 Tc 0 Tr\n");
    p = PdfNumber::put(p, "ET\n");
    m_buffer->write(s, p - s);
}

void Document::put(const char* s)
{
    if (m_buffer)
        m_buffer->write(s);
}

void Document::put(const QByteArray& s)
{
    if (m_buffer)
        m_buffer->write(s.constData(), s.size());
}

void Document::put(const char* data, qint64 n)
{
    if (m_buffer)
        m_buffer->write(data, n);
}

void Document::putInt(qint64 v)
{
    put(number(v));
}

void Document::putPoints(qint64 v)
{
    if (m_unitsPerPoint != 10) {
        putInt(v);
        return;
    }
    // Tenths of a point: 5953 is written 595.3, 5940 is written 594.
    QByteArray s = number(v / 10);
    if (v < 0 && v > -10)
        s.prepend('-');
    if (v % 10 != 0)
        s += '.' + number(qAbs(v % 10));
    put(s);
}

void Document::putColour(int r, int g, int b, const char* op)
{
    const VTColor colour;
    put(colour.text(r) + ' ' + colour.text(g) + ' ' + colour.text(b) + op);
}

void Document::beginObject(unsigned number)
{
    const qint64 offset = m_output->position() + m_buffer->used();
    if (number >= m_offsets.size())
        m_offsets.resize(number + 1, -1);
    m_offsets[number] = offset;
    put(QByteArray::number(number) + " 0 obj\n");
}

void Document::putRef(unsigned number)
{
    put(QByteArray::number(number) + " 0 R");
}

void Document::out(const char* s)
{
    m_output->write(s);
}

void Document::out(const char* data, qint64 n)
{
    m_output->write(data, n);
}

} // namespace DynamicPdf
