// Zelkor: checks the signature of a signed PDF report. SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

#include <QByteArray>
#include <QCoreApplication>
#include <QDateTime>
#include <QString>

// Finds the newest signature of a PDF, checks that its /ByteRange covers the
// whole file but the signature itself, and verifies its CMS over those bytes
// with OpenSSL. The certificate is taken as it is: whether its issuer is
// trusted is for a site's certificate authority, given as `caFile`.
class PdfSignatureCheck
{
    Q_DECLARE_TR_FUNCTIONS(PdfSignatureCheck)

public:
    enum class Status {
        Valid,
        NoSignature, // no signature at all
        Changed, // signed bytes differ from what was signed
        Appended, // bytes follow the signed part
        Damaged, // the signature or its byte ranges cannot be read
        Untrusted, // intact, but the certificate does not lead to the given authority
        Unreadable, // the file cannot be read
    };

    struct Result {
        Status status = Status::Unreadable;
        QString reason; // why it is not valid, a translated phrase
        QString signer; // the name the signer gave (/Name), else the certificate's
        QString certificateName; // the certificate's common name
        QDateTime time; // the signed signing time, UTC
        QString meaning; // /Reason
        bool valid() const { return status == Status::Valid; }
        // "signed by …, at … UTC, meaning …" or the reason.
        QString text() const;
    };

    static constexpr qint64 MaxFileSize = qint64(512) << 20;

    static bool looksLikePdf(const QByteArray& head) { return head.startsWith("%PDF-"); }
    static Result check(const QByteArray& pdf, const QString& caFile = QString());
    static Result checkFile(const QString& path, const QString& caFile = QString());
};
