// Zelkor: signing keys made at test time with the openssl tool. SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

#include "pdfcheck.h"

#include <QDir>
#include <QFile>

namespace signingkeys
{

// RSA-2048, the common case; EC P-256 is faster to make.
inline QStringList rsa()
{
    return { QStringLiteral("-newkey"), QStringLiteral("rsa:2048") };
}

inline QStringList ec()
{
    return { QStringLiteral("-newkey"), QStringLiteral("ec"), QStringLiteral("-pkeyopt"),
        QStringLiteral("ec_paramgen_curve:prime256v1") };
}

// A self-made certificate valid for 30 days from now and its key in `folder`:
// NAME.pem (the certificate) and NAME.p12 (key and certificate under
// `password`; the bare key file is removed). Empty on success, else the
// tool's output.
inline QString make(const QString& folder, const QString& name, const QString& commonName,
    const QStringList& keyOptions, const QString& keyUsage, const QByteArray& password)
{
    const QDir dir(folder);
    const QString key = dir.filePath(name + QStringLiteral(".key"));
    pdfcheck::ToolResult r = pdfcheck::run(QStringLiteral("openssl"),
        QStringList { QStringLiteral("req"), QStringLiteral("-x509"), QStringLiteral("-nodes"), QStringLiteral("-days"),
            QStringLiteral("30"), QStringLiteral("-utf8"), QStringLiteral("-subj"),
            QStringLiteral("/CN=%1/O=Zelkor test").arg(commonName), QStringLiteral("-addext"),
            QStringLiteral("keyUsage=critical,%1").arg(keyUsage), QStringLiteral("-keyout"), key, QStringLiteral("-out"),
            dir.filePath(name + QStringLiteral(".pem")) }
            + keyOptions);
    if (r.exitCode == 0)
        r = pdfcheck::run(QStringLiteral("openssl"),
            { QStringLiteral("pkcs12"), QStringLiteral("-export"), QStringLiteral("-inkey"), key, QStringLiteral("-in"),
                dir.filePath(name + QStringLiteral(".pem")), QStringLiteral("-out"),
                dir.filePath(name + QStringLiteral(".p12")), QStringLiteral("-passout"),
                QStringLiteral("pass:") + QString::fromUtf8(password) });
    QFile::remove(key);
    return r.exitCode == 0 ? QString() : r.out;
}

} // namespace signingkeys
