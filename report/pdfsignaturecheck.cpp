// Zelkor: checks the signature of a signed PDF report. SPDX-License-Identifier: GPL-3.0-or-later
#include "report/pdfsignaturecheck.h"

#include <QFile>
#include <QFileInfo>
#include <QRegularExpression>

#include <openssl/bio.h>
#include <openssl/cms.h>
#include <openssl/err.h>
#include <openssl/x509.h>
#include <openssl/x509_vfy.h>

#include <algorithm>
#include <ctime>

namespace
{

using Result = PdfSignatureCheck::Result;
using Status = PdfSignatureCheck::Status;

Result failed(Status status, const QString& reason)
{
    Result r;
    r.status = status;
    r.reason = reason;
    return r;
}

bool isHex(char c)
{
    return (c >= '0' && c <= '9') || (c >= 'A' && c <= 'F') || (c >= 'a' && c <= 'f');
}

QString textString(const QByteArray& bytes)
{
    if (bytes.startsWith("\xFE\xFF")) {
        QString s;
        for (int i = 2; i + 1 < bytes.size(); i += 2)
            s += QChar(ushort((uchar(bytes.at(i)) << 8) | uchar(bytes.at(i + 1))));
        return s;
    }
    return QString::fromLatin1(bytes);
}

// The value of a string entry of a dictionary: <hex> or (literal).
QString stringEntry(const QByteArray& dict, const char* key)
{
    const QRegularExpression re(QStringLiteral("%1(?![A-Za-z0-9])\\s*([<(])").arg(QLatin1String(key)));
    const QRegularExpressionMatch m = re.match(QString::fromLatin1(dict));
    if (!m.hasMatch())
        return QString();
    int at = m.capturedStart(1);
    if (dict.at(at) == '<') {
        const int end = dict.indexOf('>', at);
        return end < 0 ? QString() : textString(QByteArray::fromHex(dict.mid(at + 1, end - at - 1)));
    }
    QByteArray out;
    int depth = 0;
    for (++at; at < dict.size(); ++at) {
        char c = dict.at(at);
        if (c == '\\' && at + 1 < dict.size()) {
            c = dict.at(++at);
            switch (c) {
            case 'n': c = '\n'; break;
            case 'r': c = '\r'; break;
            case 't': c = '\t'; break;
            default: break;
            }
        } else if (c == '(') {
            ++depth;
        } else if (c == ')' && depth-- == 0) {
            break;
        }
        out += c;
    }
    return textString(out);
}

QString commonName(X509* cert)
{
    const X509_NAME* subject = X509_get_subject_name(cert);
    const int at = X509_NAME_get_index_by_NID(subject, NID_commonName, -1);
    if (at < 0)
        return QString();
    unsigned char* utf8 = nullptr;
    const int n = ASN1_STRING_to_UTF8(&utf8, X509_NAME_ENTRY_get_data(X509_NAME_get_entry(subject, at)));
    const QString name = n >= 0 ? QString::fromUtf8(reinterpret_cast<const char*>(utf8), n) : QString();
    OPENSSL_free(utf8);
    return name;
}

QDateTime signedTime(CMS_ContentInfo* cms)
{
    STACK_OF(CMS_SignerInfo)* infos = CMS_get0_SignerInfos(cms);
    if (sk_CMS_SignerInfo_num(infos) < 1)
        return QDateTime();
    CMS_SignerInfo* si = sk_CMS_SignerInfo_value(infos, 0);
    const int at = CMS_signed_get_attr_by_NID(si, NID_pkcs9_signingTime, -1);
    X509_ATTRIBUTE* attr = at >= 0 ? CMS_signed_get_attr(si, at) : nullptr;
    ASN1_TYPE* value = attr ? X509_ATTRIBUTE_get0_type(attr, 0) : nullptr;
    if (!value || (value->type != V_ASN1_UTCTIME && value->type != V_ASN1_GENERALIZEDTIME))
        return QDateTime();
    tm t {};
    if (!ASN1_TIME_to_tm(value->value.utctime, &t))
        return QDateTime();
    return QDateTime::fromSecsSinceEpoch(qint64(timegm(&t)), Qt::UTC);
}

bool verifyContent(CMS_ContentInfo* cms, const QByteArray& content, X509_STORE* store)
{
    BIO* data = BIO_new_mem_buf(content.constData(), content.size());
    unsigned flags = CMS_BINARY | CMS_DETACHED;
    if (!store)
        flags |= CMS_NO_SIGNER_CERT_VERIFY;
    const bool ok = data && CMS_verify(cms, nullptr, store, data, nullptr, flags) == 1;
    BIO_free(data);
    ERR_clear_error();
    return ok;
}

} // namespace

QString PdfSignatureCheck::Result::text() const
{
    if (!valid())
        return tr("Подпись PDF недействительна: %1").arg(reason);
    QString s = tr("Подпись PDF подтверждена: %1, %2 UTC")
                    .arg(signer, time.toString(QStringLiteral("yyyy-MM-dd HH:mm:ss")));
    if (!certificateName.isEmpty() && certificateName != signer)
        s += tr(" (сертификат «%1»)").arg(certificateName);
    if (!meaning.isEmpty())
        s += tr(", значение: %1").arg(meaning);
    return s;
}

PdfSignatureCheck::Result PdfSignatureCheck::checkFile(const QString& path, const QString& caFile)
{
    QFile file(path);
    if (!QFileInfo(path).isFile() || !file.open(QIODevice::ReadOnly))
        return failed(Status::Unreadable, tr("не удаётся открыть файл"));
    if (file.size() > MaxFileSize)
        return failed(Status::Unreadable, tr("файл слишком велик"));
    return check(file.read(MaxFileSize), caFile);
}

PdfSignatureCheck::Result PdfSignatureCheck::check(const QByteArray& pdf, const QString& caFile)
{
    if (!looksLikePdf(pdf))
        return failed(Status::Unreadable, tr("это не файл PDF"));
    // The newest signature: an update signed later comes after an earlier one.
    const int rangeAt = pdf.lastIndexOf("/ByteRange");
    if (rangeAt < 0)
        return failed(Status::NoSignature, tr("документ не подписан"));
    const QRegularExpressionMatch m
        = QRegularExpression(QStringLiteral("^/ByteRange\\s*\\[\\s*(\\d{1,12})\\s+(\\d{1,12})\\s+(\\d{1,12})\\s+(\\d{1,12})\\s*\\]"))
              .match(QString::fromLatin1(pdf.mid(rangeAt, 120)));
    const QString damaged = tr("подпись повреждена");
    if (!m.hasMatch())
        return failed(Status::Damaged, damaged);
    const qint64 a = m.captured(1).toLongLong();
    const qint64 b = m.captured(2).toLongLong();
    const qint64 c = m.captured(3).toLongLong();
    const qint64 d = m.captured(4).toLongLong();
    const qint64 size = pdf.size();
    // The ranges run from the first byte to the signature and from its end
    // onwards; the gap is exactly the hex /Contents string.
    if (a != 0 || b < 1 || c <= b + 1 || c > size || d > size - c || pdf.at(int(b)) != '<' || pdf.at(int(c - 1)) != '>')
        return failed(Status::Damaged, damaged);
    const QByteArray hex = pdf.mid(int(b + 1), int(c - b - 2));
    if (!std::all_of(hex.cbegin(), hex.cend(), isHex) || !pdf.mid(int(qMax<qint64>(0, b - 32)), int(qMin<qint64>(b, 32))).trimmed().endsWith("/Contents"))
        return failed(Status::Damaged, damaged);

    QByteArray content;
    content.reserve(int(b + d));
    content += QByteArray::fromRawData(pdf.constData(), int(b));
    content += QByteArray::fromRawData(pdf.constData() + c, int(d));

    const QByteArray der = QByteArray::fromHex(hex);
    BIO* derBio = BIO_new_mem_buf(der.constData(), der.size());
    CMS_ContentInfo* cms = derBio ? d2i_CMS_bio(derBio, nullptr) : nullptr;
    BIO_free(derBio);
    ERR_clear_error();
    if (!cms || OBJ_obj2nid(CMS_get0_type(cms)) != NID_pkcs7_signed) {
        CMS_ContentInfo_free(cms);
        return failed(Status::Damaged, damaged);
    }
    Result r;
    if (!verifyContent(cms, content, nullptr)) {
        CMS_ContentInfo_free(cms);
        return failed(Status::Changed, tr("подписанные данные изменены после подписи"));
    }
    if (STACK_OF(X509)* signers = CMS_get0_signers(cms)) {
        if (sk_X509_num(signers) > 0)
            r.certificateName = commonName(sk_X509_value(signers, 0));
        sk_X509_free(signers);
    }
    r.time = signedTime(cms);
    if (!caFile.isEmpty()) {
        X509_STORE* store = X509_STORE_new();
        const bool loaded = store && X509_STORE_load_file(store, QFile::encodeName(caFile).constData()) == 1;
        if (store)
            X509_STORE_set_purpose(store, X509_PURPOSE_ANY);
        const bool trusted = loaded && verifyContent(cms, content, store);
        X509_STORE_free(store);
        if (!trusted) {
            CMS_ContentInfo_free(cms);
            return failed(Status::Untrusted,
                loaded ? tr("сертификат подписи «%1» не выдан указанным удостоверяющим центром").arg(r.certificateName)
                       : tr("не удаётся прочитать сертификаты удостоверяющего центра"));
        }
    }
    CMS_ContentInfo_free(cms);

    if (c + d < size)
        return failed(Status::Appended, tr("после подписи к файлу добавлено %n байт", nullptr, int(size - c - d)));

    // The signature dictionary, without its /Contents, lies within the signed bytes.
    const int objectStart = qMax(0, pdf.lastIndexOf(" obj", rangeAt));
    const int objectEnd = pdf.indexOf("endobj", int(c));
    const QByteArray dict = pdf.mid(objectStart, int(b) - objectStart) + pdf.mid(int(c), objectEnd - int(c));
    r.meaning = stringEntry(dict, "/Reason");
    r.signer = stringEntry(dict, "/Name");
    if (r.signer.isEmpty())
        r.signer = r.certificateName;
    r.status = Status::Valid;
    return r;
}
