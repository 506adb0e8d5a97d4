// Zelkor: signs finished PDF files with a PKCS#12 identity. SPDX-License-Identifier: GPL-3.0-or-later
#include "report/pdfsigner.h"

#include "core/clock.h"
#include "report/cp1251.h"
#include "report/pdffontdata.h"

#include <QFile>
#include <QFileInfo>
#include <QMap>
#include <QRegularExpression>
#include <QSet>

#include <openssl/bio.h>
#include <openssl/cms.h>
#include <openssl/err.h>
#include <openssl/evp.h>
#include <openssl/pkcs12.h>
#include <openssl/x509.h>
#include <openssl/x509v3.h>

#include <cstdio>

// Identity owns what PKCS12_parse fills in: the key, the certificate and the extra chain. Its
// destructor frees all three, and the OpenSSL free functions accept null, so an identity from a
// failed parse can still be destroyed.
struct PdfSigner::Identity {
    EVP_PKEY* key = nullptr;
    X509* cert = nullptr;
    STACK_OF(X509)* chain = nullptr;
    ~Identity()
    {
        EVP_PKEY_free(key);
        X509_free(cert);
        sk_X509_pop_free(chain, X509_free);
    }
};

namespace
{

// Room for the ByteRange numbers, patched in once the offsets are known.
constexpr int ByteRangeWidth = 48;
// Font size and line spacing of the printed block, in points.
constexpr double BlockFontSize = 6.5;
// Used as the TL operator, so each T* moves down by this much. With the text starting at h - 7,
// the second line sits at h - 14.4.
constexpr double BlockLeading = 7.4;

// Returns the newest queued OpenSSL error as text, or an empty string when none is queued. It
// clears the queue either way, so a later call never reports a stale error.
QString openSslReason()
{
    const unsigned long code = ERR_peek_last_error();
    char text[256] = {};
    if (code)
        ERR_error_string_n(code, text, sizeof text);
    ERR_clear_error();
    return QString::fromLatin1(text);
}

// NUL counts as whitespace besides the PDF separators, so zero padding splits tokens like a space
// does.
bool isSpace(char c)
{
    return c == ' ' || c == '\n' || c == '\r' || c == '\t' || c == '\f' || c == '\0';
}

// Whitespace-separated tokens of the cross-reference section, read in place.
class Tokens
{
public:
    // Keeps a reference to data, so the array must outlive the reader; at is the byte offset where
    // reading begins.
    Tokens(const QByteArray& data, qint64 at)
        : m_data(data)
        , m_at(at)
    {
    }
    // Skips whitespace, then returns the next non-whitespace run. At the end of data it returns an
    // empty array, whose number conversion fails, so readXref's loops stop instead of spinning.
    QByteArray next()
    {
        while (m_at < m_data.size() && isSpace(m_data.at(int(m_at))))
            ++m_at;
        const qint64 start = m_at;
        while (m_at < m_data.size() && !isSpace(m_data.at(int(m_at))))
            ++m_at;
        return m_data.mid(int(start), int(m_at - start));
    }
    // Just past the last token read, so after "trailer" it marks where the trailer dictionary
    // starts.
    qint64 position() const { return m_at; }

private:
    const QByteArray& m_data;
    qint64 m_at;
};

// The classic cross-reference table of a file and of its earlier updates.
struct Xref {
    // Object number to byte offset of its in-use entry, with only the first, newest entry kept per
    // number.
    QMap<int, qint64> offsets;
    int size = 0;
    int root = 0;
    qint64 start = -1; // offset of the newest section, for /Prev
};

// Matches the key only when no name character follows, then an indirect reference "N G R", and
// returns N. For example "/Root 1 0 R" gives 1, while "/RootX 5 0 R" does not match "/Root". It
// returns 0 when the key is absent.
int refAfter(const QByteArray& text, const char* key)
{
    const QRegularExpression re(QStringLiteral("%1(?![A-Za-z0-9])\\s*(\\d+)\\s+\\d+\\s+R").arg(
        QRegularExpression::escape(QLatin1String(key))));
    const QRegularExpressionMatch m = re.match(QString::fromLatin1(text));
    return m.hasMatch() ? m.captured(1).toInt() : 0;
}

// Same key rule, but returns the first integer after it, or -1 when absent; readXref takes -1 as
// the end of the /Prev chain.
int intAfter(const QByteArray& text, const char* key)
{
    const QRegularExpression re(QStringLiteral("%1(?![A-Za-z0-9])\\s*(\\d+)").arg(
        QRegularExpression::escape(QLatin1String(key))));
    const QRegularExpressionMatch m = re.match(QString::fromLatin1(text));
    return m.hasMatch() ? m.captured(1).toInt() : -1;
}

bool readXref(const QByteArray& pdf, Xref* xref)
{
    // The keyword must lie within the last 1024 bytes of the file, otherwise the file is refused.
    const int mark = pdf.lastIndexOf("startxref");
    if (mark < 0 || pdf.size() - mark > 1024)
        return false;
    bool ok = false;
    // mark + 9 skips the nine letters of "startxref".
    qint64 at = Tokens(pdf, mark + 9).next().toLongLong(&ok);
    if (!ok)
        return false;
    xref->start = at;
    // A section offset seen twice means a /Prev cycle; rejecting it keeps the walk finite.
    QSet<qint64> seen;
    bool newest = true;
    while (at >= 0) {
        // Each section must begin with the keyword "xref", so files using cross-reference streams
        // are refused here.
        if (at >= pdf.size() || seen.contains(at) || pdf.mid(int(at), 4) != "xref")
            return false;
        seen.insert(at);
        Tokens tokens(pdf, at + 4);
        // Subsections are a "start count" header followed by count entries of offset, generation
        // and n or f. The loop ends at the keyword "trailer".
        for (;;) {
            const QByteArray first = tokens.next();
            if (first == "trailer")
                break;
            const int start = first.toInt(&ok);
            const int count = ok ? tokens.next().toInt(&ok) : 0;
            if (!ok || start < 0 || count < 0)
                return false;
            for (int i = 0; i < count; ++i) {
                const qint64 offset = tokens.next().toLongLong(&ok);
                tokens.next();
                const QByteArray type = tokens.next();
                if (!ok || (type != "n" && type != "f"))
                    return false;
                // Sections are read newest first, so an offset already recorded came from a later
                // update and is kept. Free entries are not recorded.
                if (type == "n" && !xref->offsets.contains(start + i))
                    xref->offsets.insert(start + i, offset);
            }
        }
        // The trailer text runs to the next startxref. If none follows, end is -1 and mid takes
        // the rest of the file.
        const int end = pdf.indexOf("startxref", int(tokens.position()));
        const QByteArray trailer = pdf.mid(int(tokens.position()), end - int(tokens.position()));
        // /Size and /Root come from the newest trailer only; older trailers supply just their
        // /Prev link.
        if (newest) {
            xref->size = intAfter(trailer, "/Size");
            xref->root = refAfter(trailer, "/Root");
            newest = false;
        }
        at = intAfter(trailer, "/Prev");
    }
    return xref->size > 0 && xref->root > 0;
}

// "N 0 obj ... endobj" of a dictionary object, or empty.
QByteArray objectText(const QByteArray& pdf, const Xref& xref, int number)
{
    // A missing number, or an offset outside the file, gives an empty result.
    const qint64 at = xref.offsets.value(number, -1);
    if (at < 0 || at >= pdf.size())
        return QByteArray();
    // The object must begin with its own number and a space, so object 12 must start "12 ". An
    // offset that points elsewhere is rejected.
    const QByteArray head = QByteArray::number(number) + ' ';
    if (pdf.mid(int(at), head.size()) != head)
        return QByteArray();
    // The text ends at the first "endobj" after the offset and includes those six letters.
    const int end = pdf.indexOf("endobj", int(at));
    return end < 0 ? QByteArray() : pdf.mid(int(at), end + 6 - int(at));
}

// The object renumbered as itself with `addition` placed before its
// dictionary's closing ">>" (the objects changed here have no stream).
QByteArray withEntry(const QByteArray& object, const QByteArray& addition)
{
    // The last ">>" is taken as the dictionary's close. Objects with a stream are refused, since
    // their last ">>" is not the dictionary's.
    const int close = object.lastIndexOf(">>");
    if (close < 0 || object.contains("stream"))
        return QByteArray();
    QByteArray out = object.left(close);
    if (!out.endsWith('\n'))
        out += '\n';
    // The number and generation stay as they were, so this copy, appended and listed in the new
    // xref section, replaces the old one. The two trailing newlines separate it from the next
    // object.
    out += addition + '\n' + object.mid(close);
    return out + "\n\n";
}

// A PDF text string in UTF-16BE with a byte order mark, written as uppercase hex; "A" gives
// <FEFF0041>.
QByteArray utf16Hex(const QString& text)
{
    QByteArray bytes("\xFE\xFF", 2);
    for (const QChar c : text) {
        bytes += char(c.unicode() >> 8);
        bytes += char(c.unicode() & 0xFF);
    }
    return '<' + bytes.toHex().toUpper() + '>';
}

// Parentheses and backslashes get a backslash, and CR or LF become spaces so each entry stays one
// text line; a(b becomes (a\(b).
QByteArray literal(const QByteArray& bytes)
{
    QByteArray out("(");
    for (const char c : bytes) {
        if (c == '(' || c == ')' || c == '\\')
            out += '\\';
        if (c == '\n' || c == '\r')
            out += ' ';
        else
            out += c;
    }
    return out + ')';
}

// Two decimals with trailing zeros and a trailing dot removed: 12.50 gives 12.5, 3.00 gives 3, and
// -0.00 gives 0.
QByteArray real(double v)
{
    QByteArray s = QByteArray::number(v, 'f', 2);
    while (s.contains('.') && (s.endsWith('0') || s.endsWith('.')))
        s.chop(1);
    return s == "-0" ? QByteArray("0") : s;
}

// The widths are per 1000 units of text size and are scaled by the 6.5 pt font, so a glyph of
// width 500 takes 3.25 pt.
double textWidth(const QByteArray& bytes)
{
    double w = 0;
    for (const char c : bytes)
        w += PdfFontData::widths[static_cast<unsigned char>(c)];
    return w * BlockFontSize / 1000;
}

// The line in the block's code page, cut with an ellipsis to fit `width`.
QByteArray fitted(const QString& text, double width)
{
    QByteArray bytes = Cp1251::fromUnicode(text);
    if (textWidth(bytes) <= width)
        return bytes;
    const QByteArray ellipsis("\x85"); // … in Windows-1251
    // Drops one byte at a time until the remainder plus the ellipsis fits. If even the ellipsis
    // alone is too wide, only the ellipsis remains.
    while (!bytes.isEmpty() && textWidth(bytes + ellipsis) > width)
        bytes.chop(1);
    return bytes + ellipsis;
}

// Returns the subject's first common name decoded as UTF-8. A subject without one falls back to
// OpenSSL's one-line form of the whole name.
QString commonNameOf(X509* cert)
{
    const X509_NAME* subject = X509_get_subject_name(cert);
    const int at = X509_NAME_get_index_by_NID(subject, NID_commonName, -1);
    if (at < 0) {
        char* line = X509_NAME_oneline(subject, nullptr, 0);
        const QString text = QString::fromUtf8(line ? line : "");
        OPENSSL_free(line);
        return text;
    }
    unsigned char* utf8 = nullptr;
    const int n = ASN1_STRING_to_UTF8(&utf8, X509_NAME_ENTRY_get_data(X509_NAME_get_entry(subject, at)));
    // A failed conversion leaves n negative and gives an empty name.
    const QString name = n >= 0 ? QString::fromUtf8(reinterpret_cast<const char*>(utf8), n) : QString();
    OPENSSL_free(utf8);
    return name;
}

// X509_cmp_time is positive when the certificate time is later than now and negative when earlier.
// So a future notBefore or a past notAfter yields the matching reason, and an empty string means
// the certificate is valid at utc.
QString validityProblem(X509* cert, const QDateTime& utc)
{
    time_t now = time_t(utc.toSecsSinceEpoch());
    if (X509_cmp_time(X509_get0_notBefore(cert), &now) > 0)
        return PdfSigner::tr("сертификат ещё не действует");
    if (X509_cmp_time(X509_get0_notAfter(cert), &now) < 0)
        return PdfSigner::tr("срок действия сертификата истёк");
    return QString();
}

// timegm reads the broken-down time as UTC, not local time. A time OpenSSL cannot read prints as
// "?".
QString timeText(const ASN1_TIME* time)
{
    tm t {};
    if (!ASN1_TIME_to_tm(time, &t))
        return QStringLiteral("?");
    return QDateTime::fromSecsSinceEpoch(qint64(timegm(&t)), Qt::UTC).toString(QStringLiteral("yyyy-MM-dd HH:mm"));
}

// An invalid time means now, taken from the program's clock.
QDateTime signingTime(const QDateTime& given)
{
    const QDateTime t = given.isValid() ? given : Clock::instance().now();
    QDateTime utc = t.toUTC();
    // Whole seconds: the printed time and the signed time are the same.
    utc.setMSecsSinceEpoch(utc.toMSecsSinceEpoch() / 1000 * 1000);
    return utc;
}

} // namespace

// Defined out of line, where Identity is complete, so the unique_ptr holding it can be destroyed.
PdfSigner::PdfSigner() = default;
PdfSigner::~PdfSigner() = default;

bool PdfSigner::isLoaded() const
{
    return m_identity != nullptr;
}

// Reading MaxIdentitySize + 1 bytes tells an oversized file from one exactly at the limit without
// reading it whole.
bool PdfSigner::load(const QString& path, const QByteArray& password, QString* error)
{
    const QFileInfo info(path);
    QFile file(path);
    if (!info.isFile() || !file.open(QIODevice::ReadOnly)) {
        *error = tr("не удаётся открыть файл ключа %1").arg(path);
        return false;
    }
    const QByteArray data = file.read(MaxIdentitySize + 1);
    if (data.size() > MaxIdentitySize) {
        *error = tr("файл ключа %1 слишком велик").arg(path);
        return false;
    }
    return load(data, password, error);
}

bool PdfSigner::load(const QByteArray& pkcs12, const QByteArray& password, QString* error)
{
    // The old identity is dropped first, so a failed load leaves the signer unloaded rather than
    // keeping the previous key.
    m_identity.reset();
    ERR_clear_error();
    BIO* bio = BIO_new_mem_buf(pkcs12.constData(), pkcs12.size());
    PKCS12* p12 = bio ? d2i_PKCS12_bio(bio, nullptr) : nullptr;
    BIO_free(bio);
    if (!p12) {
        ERR_clear_error();
        *error = tr("это не файл ключа PKCS#12");
        return false;
    }
    // An empty password may be stored as no password at all.
    const char* pass = password.constData();
    // When a MAC exists and the password fails it, an empty password is retried as null. pass then
    // becomes null, so PKCS12_parse uses the form that verified. A file without a MAC skips this
    // check.
    if (PKCS12_mac_present(p12) && !PKCS12_verify_mac(p12, pass, password.size())) {
        if (!password.isEmpty() || !PKCS12_verify_mac(p12, nullptr, 0)) {
            PKCS12_free(p12);
            ERR_clear_error();
            *error = tr("неверный пароль файла ключа");
            return false;
        }
        pass = nullptr;
    }
    auto identity = std::make_unique<Identity>();
    // From here the identity owns whatever PKCS12_parse stored, so every early return below frees
    // it through the destructor.
    const int parsed = PKCS12_parse(p12, pass, &identity->key, &identity->cert, &identity->chain);
    PKCS12_free(p12);
    if (!parsed) {
        *error = tr("не удаётся прочитать файл ключа: %1").arg(openSslReason());
        return false;
    }
    if (!identity->key || !identity->cert) {
        *error = tr("в файле нет ключа с его сертификатом");
        return false;
    }
    if (!X509_check_private_key(identity->cert, identity->key)) {
        ERR_clear_error();
        *error = tr("ключ не соответствует сертификату");
        return false;
    }
    // UINT32_MAX means the certificate has no key usage extension and allows any use. Otherwise
    // digital signature or non-repudiation must be set.
    const uint32_t usage = X509_get_key_usage(identity->cert);
    const bool usageAllows = usage == UINT32_MAX || (usage & (KU_DIGITAL_SIGNATURE | KU_NON_REPUDIATION));
    if (!usageAllows || !EVP_PKEY_can_sign(identity->key)) {
        *error = tr("ключ сертификата «%1» не предназначен для подписи").arg(commonNameOf(identity->cert));
        return false;
    }
    // Validity is checked against now when loading, and again against the signing time in update.
    const QString validity = validityProblem(identity->cert, signingTime(QDateTime()));
    if (!validity.isEmpty()) {
        *error = tr("%1 (сертификат «%2» действует с %3 по %4 UTC)")
                     .arg(validity, commonNameOf(identity->cert), timeText(X509_get0_notBefore(identity->cert)),
                         timeText(X509_get0_notAfter(identity->cert)));
        return false;
    }
    // Only an identity that passed every check is kept.
    m_identity = std::move(identity);
    return true;
}

QString PdfSigner::commonName() const
{
    return m_identity ? commonNameOf(m_identity->cert) : QString();
}

// The original bytes with the update appended, or an empty array with error set.
QByteArray PdfSigner::sign(const QByteArray& pdf, QString* error, const QDateTime& time) const
{
    const QByteArray added = update(pdf, time, error);
    return added.isEmpty() ? QByteArray() : pdf + added;
}

// Returns an empty string on success, else the error text. The file is opened read-write so the
// update can be appended in place.
QString PdfSigner::signFile(const QString& path, const QDateTime& time) const
{
    QFile file(path);
    if (!QFileInfo(path).isFile() || !file.open(QIODevice::ReadWrite))
        return tr("Ошибка при записи файла: не удаётся открыть %1").arg(path);
    if (file.size() > MaxDocumentSize)
        return tr("документ слишком велик для подписи");
    // Mapped rather than read: no copy of a report of some megabytes.
    const qint64 size = file.size();
    uchar* mapped = size > 0 ? file.map(0, size) : nullptr;
    // fromRawData wraps the mapping without owning it, so pdf is valid only until unmap. update
    // returns a separate array, so added outlives the unmapping.
    const QByteArray pdf = mapped ? QByteArray::fromRawData(reinterpret_cast<const char*>(mapped), int(size))
                                  : file.readAll();
    QString error;
    const QByteArray added = update(pdf, time, &error);
    if (mapped)
        file.unmap(mapped);
    if (added.isEmpty())
        return error;
    // Seeks to the old end explicitly and appends there, so the original bytes stay untouched.
    if (!file.seek(size) || file.write(added) != added.size() || !file.flush())
        return tr("Ошибка при записи файла");
    file.close();
    // close may still report a write error, so the error state is checked afterwards.
    return file.error() == QFileDevice::NoError ? QString() : tr("Ошибка при записи файла");
}

// Builds an incremental update: four new objects (signature, widget, appearance form, AcroForm),
// new versions of the catalog and first page, then a new xref section and trailer. It then signs
// every byte except the /Contents hex.
QByteArray PdfSigner::update(const QByteArray& pdf, const QDateTime& time, QString* error) const
{
    if (!m_identity) {
        *error = tr("ключ подписи не загружен");
        return QByteArray();
    }
    const QDateTime utc = signingTime(time);
    const QString validity = validityProblem(m_identity->cert, utc);
    if (!validity.isEmpty()) {
        *error = validity;
        return QByteArray();
    }
    const QString unsupported = tr("документ устроен не так, как документы программы: подпись невозможна");
    Xref xref;
    if (!pdf.startsWith("%PDF-") || !readXref(pdf, &xref)) {
        *error = unsupported;
        return QByteArray();
    }
    const QByteArray catalog = objectText(pdf, xref, xref.root);
    if (catalog.isEmpty()) {
        *error = unsupported;
        return QByteArray();
    }
    // An /AcroForm in the catalog is taken as a prior signature, and the file is refused.
    if (catalog.contains("/AcroForm")) {
        *error = tr("документ уже подписан");
        return QByteArray();
    }
    // Page 1: the first leaf of the page tree.
    int pageNumber = refAfter(catalog, "/Pages");
    QByteArray page = objectText(pdf, xref, pageNumber);
    const QRegularExpression pagesType(QStringLiteral("/Type\\s*/Pages(?![A-Za-z])"));
    // Follows the first /Kids reference down while the object is a /Pages node, at most 32 levels,
    // so a cyclic tree ends. A node that is still /Pages afterwards is refused just below.
    for (int depth = 0; depth < 32 && QString::fromLatin1(page).contains(pagesType); ++depth) {
        const QRegularExpressionMatch first = QRegularExpression(QStringLiteral("/Kids\\s*\\[\\s*(\\d+)\\s+\\d+\\s+R"))
                                                  .match(QString::fromLatin1(page));
        if (!first.hasMatch())
            break;
        pageNumber = first.captured(1).toInt();
        page = objectText(pdf, xref, pageNumber);
    }
    // The appearance reuses the page's resources object, and the first font named in it draws the
    // text. Inline resources give no reference, so no font is found and the file is refused.
    const int resources = refAfter(page, "/Resources");
    const QRegularExpressionMatch font = QRegularExpression(QStringLiteral("/Font\\s*<<\\s*/([A-Za-z0-9_]+)"))
                                             .match(QString::fromLatin1(objectText(pdf, xref, resources)));
    if (page.isEmpty() || QString::fromLatin1(page).contains(pagesType) || !font.hasMatch()) {
        *error = unsupported;
        return QByteArray();
    }

    // Page geometry: the block is placed from the top left of the media box.
    double left = 0;
    double top = 841.89;
    const QRegularExpressionMatch box
        = QRegularExpression(QStringLiteral("/MediaBox\\s*\\[\\s*([-0-9.]+)\\s+([-0-9.]+)\\s+([-0-9.]+)\\s+([-0-9.]+)"))
              .match(QString::fromLatin1(page));
    // Takes the smaller x and the larger y, whichever corner comes first, so [0 0 595 842] gives
    // left 0 and top 842.
    if (box.hasMatch()) {
        left = qMin(box.captured(1).toDouble(), box.captured(3).toDouble());
        top = qMax(box.captured(2).toDouble(), box.captured(4).toDouble());
    }
    // blockRect measures from the top left with y going down, while PDF y grows upward. So top 842
    // and blockRect.y 20 give a block top edge y1 of 822.
    const double w = blockRect.width();
    const double h = blockRect.height();
    const double x0 = left + blockRect.x();
    const double y1 = top - blockRect.y();

    const QString name = signerName.isEmpty() ? commonNameOf(m_identity->cert) : signerName;
    const QString stamp = utc.toString(QStringLiteral("yyyy-MM-dd HH:mm:ss"));
    // Leaves 3 pt of padding on each side of the text.
    const double room = w - 6;
    // Two lines: who and when, then the meaning; a long name or meaning is
    // cut, the time never.
    const QString who = english ? QStringLiteral("Signed by: ") : QStringLiteral("Подписал: ");
    const QByteArray when = Cp1251::fromUnicode(QStringLiteral(", %1 UTC").arg(stamp));
    QList<QByteArray> lines;
    // The time suffix is measured first and the name is fitted into what is left, so only the name
    // gets cut.
    lines << fitted(who + name, room - textWidth(when)) + when;
    if (!meaning.isEmpty())
        lines << fitted((english ? QStringLiteral("Meaning: ") : QStringLiteral("Значение: ")) + meaning, room);
    // White fill, then a blue border inset by 0.3 so the 0.6 pt line stays inside the box. Text
    // begins 3 pt from the left and 7 pt below the top.
    QByteArray appearance = "q\n1 1 1 rg 0 0 " + real(w) + ' ' + real(h) + " re f\n0.15 0.3 0.6 RG 0.6 w 0.3 0.3 "
        + real(w - 0.6) + ' ' + real(h - 0.6) + " re S\nBT\n/" + font.captured(1).toLatin1() + ' '
        + real(BlockFontSize) + " Tf\n0 0 0 rg\n" + real(BlockLeading) + " TL\n3 " + real(h - 7) + " Td\n";
    // The first line is drawn where Td placed it; each later line is preceded by T*, which moves
    // down one leading.
    for (int i = 0; i < lines.size(); ++i)
        appearance += (i ? "T* " : "") + literal(lines.at(i)) + " Tj\n";
    appearance += "ET\nQ\n";

    // The new objects take numbers from the old /Size upward, and the new trailer's /Size is
    // acroForm + 1.
    const int sig = xref.size;
    const int widget = sig + 1;
    const int form = sig + 2;
    const int acroForm = sig + 3;
    auto ref = [](int n) -> QByteArray { return QByteArray::number(n) + " 0 R"; };

    QByteArray pageUpdate;
    // With no /Annots, the entry is added. With an inline array, the widget goes first in it.
    // "/Annots 9 0 R" has text between the key and any '[', so pageUpdate stays empty and the file
    // is refused.
    const int annots = page.indexOf("/Annots");
    if (annots < 0) {
        pageUpdate = withEntry(page, "/Annots [" + ref(widget) + ']');
    } else {
        const int bracket = page.indexOf('[', annots);
        if (bracket >= 0 && page.mid(annots + 7, bracket - annots - 7).trimmed().isEmpty())
            pageUpdate = page.left(bracket + 1) + ref(widget) + ' ' + page.mid(bracket + 1) + "\n\n";
    }
    const QByteArray catalogUpdate = withEntry(catalog, "/AcroForm " + ref(acroForm));
    if (pageUpdate.isEmpty() || catalogUpdate.isEmpty()) {
        *error = unsupported;
        return QByteArray();
    }

    // The CMS holds the certificates: room for them, the signature and its attributes.
    int certBytes = i2d_X509(m_identity->cert, nullptr);
    for (int i = 0; i < sk_X509_num(m_identity->chain); ++i)
        certBytes += i2d_X509(sk_X509_value(m_identity->chain, i), nullptr);
    // Certificates plus 4096 bytes, rounded up to whole KiB: 3000 bytes of certificates give (3000
    // + 4096 + 1023) / 1024 * 1024 = 7168.
    int reserve = (certBytes + 4096 + 1023) / 1024 * 1024;

    // If the CMS outgrows the reserve, everything is rebuilt, since every offset after /Contents
    // depends on its size.
    for (int attempt = 0; attempt < 2; ++attempt) {
        // A newline is added when the old file lacks one, so the first object starts a line. base
        // is the file offset of out's first byte.
        const qint64 base = pdf.size() + (pdf.endsWith('\n') ? 0 : 1);
        QByteArray out = pdf.endsWith('\n') ? QByteArray() : QByteArray("\n");
        QMap<int, qint64> offsets;
        auto object = [&](int number, const QByteArray& text) {
            // Records each object's absolute offset before appending it, for the new xref section.
            offsets.insert(number, base + out.size());
            out += text;
        };
        const QByteArray dateText = "(D:" + utc.toString(QStringLiteral("yyyyMMddHHmmss")).toLatin1() + "Z)";
        // /ByteRange is 48 spaces and /Contents is reserve * 2 hex zeros; both are patched once
        // the layout is fixed.
        object(sig,
            QByteArray::number(sig) + " 0 obj\n<<\n/Type /Sig\n/Filter /Adobe.PPKLite\n/SubFilter /adbe.pkcs7.detached\n"
                + "/Name " + utf16Hex(name) + "\n/M " + dateText + "\n/Reason " + utf16Hex(meaning)
                + "\n/ByteRange " + QByteArray(ByteRangeWidth, ' ') + "\n/Contents <" + QByteArray(reserve * 2, '0')
                + ">\n>>\nendobj\n\n");
        // gapStart adds 10, the length of "/Contents ", and so lands on '<'. gapEnd lies just past
        // '>', so the excluded gap is the hex string with its brackets.
        const qint64 rangeAt = out.indexOf("/ByteRange ") + 11;
        const qint64 gapStart = out.indexOf("/Contents <") + 10;
        const qint64 gapEnd = gapStart + 2 + qint64(reserve) * 2;
        object(widget,
            QByteArray::number(widget) + " 0 obj\n<<\n/Type /Annot\n/Subtype /Widget\n/FT /Sig\n/T (Signature1)\n/V "
                + ref(sig) + "\n/F 4\n/P " + ref(pageNumber) + "\n/Rect [" + real(x0) + ' ' + real(y1 - h) + ' '
                + real(x0 + w) + ' ' + real(y1) + "]\n/AP << /N " + ref(form) + " >>\n>>\nendobj\n\n");
        object(form,
            QByteArray::number(form) + " 0 obj\n<<\n/Type /XObject\n/Subtype /Form\n/BBox [0 0 " + real(w) + ' '
                + real(h) + "]\n/Resources " + ref(resources) + "\n/Length "
                + QByteArray::number(appearance.size()) + "\n>>\nstream\n" + appearance + "\nendstream\nendobj\n\n");
        object(acroForm,
            QByteArray::number(acroForm) + " 0 obj\n<<\n/Fields [" + ref(widget) + "]\n/SigFlags 3\n>>\nendobj\n\n");
        // The catalog and page keep their numbers, so these versions override the old ones.
        object(xref.root, catalogUpdate);
        object(pageNumber, pageUpdate);

        const qint64 xrefAt = base + out.size();
        out += "xref\n";
        char entry[32];
        for (auto it = offsets.cbegin(); it != offsets.cend(); ++it) {
            // Each object gets a one-entry subsection "N 1". The entry is a 10-digit offset,
            // generation 00000, "n", a space and a newline, 20 bytes as the format requires.
            std::snprintf(entry, sizeof entry, "%d 1\n%010lld 00000 n \n", it.key(), qint64(it.value()));
            out += entry;
        }
        // /Prev links this section to the previous newest one, so older objects stay reachable.
        out += "trailer\n<<\n/Size " + QByteArray::number(acroForm + 1) + "\n/Root " + ref(xref.root) + "\n/Prev "
            + QByteArray::number(xref.start) + "\n>>\nstartxref\n" + QByteArray::number(xrefAt) + "\n%%EOF\n";

        // Offsets in the whole signed file.
        const qint64 lead = pdf.size();
        const qint64 b = lead + gapStart;
        const qint64 c = lead + gapEnd;
        // With lead 1000, gapStart 300, gapEnd 8500 and an out of 9200 bytes, the ranges are [0
        // 1300 9500 700].
        const qint64 total = lead + out.size();
        QByteArray ranges = "[0 " + QByteArray::number(b) + ' ' + QByteArray::number(c) + ' '
            + QByteArray::number(total - c) + ']';
        // Padding to the fixed width means the replacement moves no offset.
        ranges = ranges.leftJustified(ByteRangeWidth, ' ');
        out.replace(int(rangeAt), ByteRangeWidth, ranges);

        ERR_clear_error();
        // CMS_CADES binds the certificate to the signature (a signed hash of
        // it): swapping the embedded certificate breaks the signature too.
        constexpr unsigned flags = CMS_DETACHED | CMS_BINARY | CMS_PARTIAL | CMS_NOSMIMECAP | CMS_CADES;
        // CMS_PARTIAL lets the signer and signing time be added before any content is digested.
        // CMS_DETACHED keeps the PDF bytes out of the CMS, and the chain goes in as extra
        // certificates.
        CMS_ContentInfo* cms = CMS_sign(nullptr, nullptr, m_identity->chain, nullptr, flags);
        CMS_SignerInfo* signer
            = cms ? CMS_add1_signer(cms, m_identity->cert, m_identity->key, EVP_sha256(), flags) : nullptr;
        // The signing time in the signature is the printed one, from the program's clock.
        ASN1_TIME* when = ASN1_TIME_set(nullptr, time_t(utc.toSecsSinceEpoch()));
        const bool timed = signer && when
            && CMS_signed_add1_attr_by_NID(signer, NID_pkcs9_signingTime, when->type, when, -1);
        ASN1_TIME_free(when);
        // The signed bytes go to the digest where they lie, in three pieces:
        // a joined copy of a report of some megabytes costs more than its hash.
        BIO* digest = timed ? CMS_dataInit(cms, nullptr) : nullptr;
        auto feed = [digest](const char* data, qint64 n) {
            while (n > 0) {
                // BIO_write takes an int length, so input is written in pieces of at most 1 GiB.
                const int chunk = int(qMin<qint64>(n, 1 << 30));
                if (BIO_write(digest, data, chunk) != chunk)
                    return false;
                data += chunk;
                n -= chunk;
            }
            return true;
        };
        const bool fed = digest && feed(pdf.constData(), pdf.size()) && feed(out.constData(), gapStart)
            && feed(out.constData() + gapEnd, out.size() - gapEnd) && BIO_flush(digest) == 1;
        const bool signedOk = fed && CMS_dataFinal(cms, digest);
        BIO_free_all(digest);
        unsigned char* der = nullptr;
        // With a pointer to null, i2d allocates der itself, and it is released with OPENSSL_free.
        const int derLength = signedOk ? i2d_CMS_ContentInfo(cms, &der) : -1;
        CMS_ContentInfo_free(cms);
        if (derLength <= 0) {
            OPENSSL_free(der);
            *error = tr("не удаётся подписать документ: %1").arg(openSslReason());
            return QByteArray();
        }
        // The reserve counts DER bytes. A retry uses the real size plus 1024, rounded up: 8200
        // bytes give 10240.
        if (derLength > reserve) {
            OPENSSL_free(der);
            reserve = (derLength + 1024 + 1023) / 1024 * 1024;
            continue;
        }
        const QByteArray hex = QByteArray::fromRawData(reinterpret_cast<const char*>(der), derLength).toHex().toUpper();
        OPENSSL_free(der);
        // The hex is written just after '<'. The leftover zeros stay inside the gap, and nothing
        // shifts.
        out.replace(int(gapStart + 1), hex.size(), hex);
        return out;
    }
    *error = tr("не удаётся подписать документ: подпись не помещается");
    return QByteArray();
}
