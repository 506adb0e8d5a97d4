// Zelkor: signs finished PDF files with a PKCS#12 identity. SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

#include <QByteArray>
#include <QCoreApplication>
#include <QDateTime>
#include <QRectF>
#include <QString>

#include <memory>

// Adds a signature to a PDF the report writer made, by an incremental update
// appended after its end: the original bytes stay as they are, so an unsigned
// report is exactly what it was before signing existed, and any document of
// the writer can be signed the same way.
//
// The update holds a signature field (/Sig with /ByteRange over the whole file
// but the hex /Contents, a detached CMS SignedData over SHA-256, SubFilter
// adbe.pkcs7.detached) whose widget on page 1 shows the signer's name, the UTC
// time and the meaning of the signature.
class PdfSigner
{
    Q_DECLARE_TR_FUNCTIONS(PdfSigner)

public:
    // Largest PKCS#12 file accepted: a key with a long chain is a few KB.
    static constexpr qint64 MaxIdentitySize = 1 << 20;
    // Largest PDF accepted for signing.
    static constexpr qint64 MaxDocumentSize = qint64(512) << 20;

    PdfSigner();
    ~PdfSigner();
    PdfSigner(const PdfSigner&) = delete;
    PdfSigner& operator=(const PdfSigner&) = delete;

    // Reads the key, its certificate and chain from a PKCS#12 file and checks
    // that they can sign now: the password opens the file, the certificate is
    // within its validity on the program's clock, its key usage allows
    // signatures and the key belongs to it. False with a translated reason.
    bool load(const QString& path, const QByteArray& password, QString* error);
    bool load(const QByteArray& pkcs12, const QByteArray& password, QString* error);
    bool isLoaded() const;

    // The certificate's common name (the subject's full text without one).
    QString commonName() const;

    // The name printed in the signature block and stored in the signature;
    // empty means the certificate's common name. Whoever knows the signed-in
    // person's printed name sets it here.
    QString signerName;
    // What the signature stands for ("Отчёт проверен"), printed and stored as /Reason.
    QString meaning;
    // Labels of the printed block in English.
    bool english = false;
    // The block on page 1 in points, y down from the top of the page; the
    // default sits in the footer band of an A4 report between its left text
    // and the page number.
    QRectF blockRect { 234, 808, 292, 18 };

    // The signed document, or empty with a translated reason in `error`.
    // `time` is the signing time; invalid means the program's clock now.
    QByteArray sign(const QByteArray& pdf, QString* error, const QDateTime& time = QDateTime()) const;
    // Signs the file at `path` by appending the update to it: for the aside
    // file of a save, before it is renamed into place. Empty on success.
    QString signFile(const QString& path, const QDateTime& time = QDateTime()) const;

private:
    struct Identity;
    std::unique_ptr<Identity> m_identity;
    // The appended update alone (sign() returns the document plus this).
    QByteArray update(const QByteArray& pdf, const QDateTime& time, QString* error) const;
};
