// Zelkor: single-pass PDF 1.4 writer. SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

#include "report/vt.h"

#include <QByteArray>
#include <QDateTime>

#include <memory>
#include <vector>

class WOStream;
class WOBufStream;

namespace DynamicPdf
{

// One embedded TrueType font with a 256-code page. The data pointers refer to
// static tables and are not owned.
struct Font {
    unsigned objectNumber = 0;
    unsigned descriptorNumber = 0;
    unsigned toUnicodeNumber = 0;
    unsigned fileNumber = 0;
    QByteArray baseName;
    const quint16* unicode = nullptr;
    int unicodeCount = 0;
    const unsigned char* fileData = nullptr; // already Flate-compressed
    int fileLength = 0;
    int fileLength1 = 0; // uncompressed length
    const quint16* widths = nullptr; // 1/1000 em
    int widthCount = 0;
    int index = 0; // resource name /F<index>
};

// Writes a PDF front to back without keeping page content in memory: page
// content is buffered and leaves in Flate-compressed chunks, each a content
// stream of its own. Coordinates are document units, origin top left, y down.
//
// Subclasses produce the pages in buildPages(), which write() calls once.
class Document
{
public:
    // Colour component: 0..100 is written as 0.00..1.00.
    class VTColor : public VTDec
    {
    public:
        VTColor()
            : VTDec(2, VTDec::MinusOnly, 1)
        {
        }
    };

    // Content stream objects are numbered from here, apart from the others.
    static constexpr unsigned FirstContentNumber = 100000;

    Document();
    virtual ~Document();
    Document(const Document&) = delete;
    Document& operator=(const Document&) = delete;

    // Only before write(); returns null afterwards. The record is owned by the
    // document and lives as long as it.
    const Font* addTrueTypeFont(const QByteArray& name, const unsigned char* data, int length, int length1,
        const quint16* widths, const quint16* unicode, int count);

    // Produces the whole file on `output`; `bufferSize` is the chunk size of
    // page content. Does nothing without an output.
    void write(WOStream* output, int bufferSize);

    // Page builder operations.
    void newPage(int width, int height);
    void endPage();
    void beginText(int x, int y);
    void writeText(const QByteArray& text);
    void endText();
    void text(int x, int y, const QByteArray& text);
    // The same as beginText, writeText and endText, in one write to the buffer.
    void text(int x, int y, const char* data, int length);

    // Raw content operators.
    void put(const char* s);
    void put(const QByteArray& s);
    void put(const char* data, qint64 n);
    void putInt(qint64 v);
    // A page dimension in document units, written in points.
    void putPoints(qint64 v);
    // Three components on the 0..100 scale, then the operator (" RG\n", " rg\n").
    void putColour(int r, int g, int b, const char* op);

    void setFont(const Font* font) { m_font = font; }
    const Font* font() const { return m_font; }
    void setFontSize(int size) { m_fontSize = size; }
    int fontSize() const { return m_fontSize; }
    void setPadding(int padding) { m_padding = padding; }
    int padding() const { return m_padding; }
    void setBold(bool bold) { m_bold = bold; }
    bool bold() const { return m_bold; }
    void setRotation(int rotation) { m_rotation = rotation; }
    // Document units per point (1 or 10). With 10, coordinates stay tenths of
    // a point: each page's content starts with one scale and its MediaBox is
    // written in points.
    void setUnitsPerPoint(int units) { m_unitsPerPoint = units; }
    int rotation() const { return m_rotation; }

    unsigned pageCount() const { return m_pageCount; }

    // Report state kept with the document.
    int reportPage = 0;
    int reportPageTotal = 0;
    QDateTime fileCreated;

protected:
    virtual void buildPages() = 0;

private:
    static void onFlush(WOBufStream* stream, void* context);
    void flushBuffer(WOBufStream* stream);
    void writeContentChunk(const char* data, qint64 n);
    void releaseDeflater();
    void beginObject(unsigned number);
    void putRef(unsigned number);
    void writeFont(const Font& font);
    void writeXref();
    void out(const char* s);
    void out(const char* data, qint64 n);

    unsigned m_nextObject = 4;
    unsigned m_firstPageObject = 4;
    unsigned m_firstPage = 0;
    unsigned m_pageCount = 0;
    bool m_inPage = false;
    bool m_started = false;
    unsigned m_firstContent = FirstContentNumber;
    unsigned m_nextContent = FirstContentNumber;
    WOStream* m_output = nullptr;
    WOBufStream* m_buffer = nullptr;
    const Font* m_font = nullptr;
    int m_fontSize = 100;
    int m_padding = 0;
    bool m_bold = false;
    int m_rotation = 0;
    int m_unitsPerPoint = 1;
    int m_pageWidth = 0;
    int m_pageHeight = 0;
    std::vector<std::unique_ptr<Font>> m_fonts;
    // Byte offsets for the cross-reference table: objects 1.. and the
    // content streams. 8 bytes per object, a few tens of KB for 400 pages.
    std::vector<qint64> m_offsets;
    std::vector<qint64> m_contentOffsets;
    void* m_deflater = nullptr; // z_stream, kept while writing
    unsigned char* m_deflated = nullptr;
    unsigned long m_deflatedCapacity = 0;
};

} // namespace DynamicPdf
