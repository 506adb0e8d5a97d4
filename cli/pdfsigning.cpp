// Zelkor — 1-Wire data logger tool. SPDX-License-Identifier: GPL-3.0-or-later
#include "cli/pdfsigning.h"

#include "cli/cliargs.h"
#include "cli/console.h"
#include "cli/stdinlines.h"
#include "report/pdfsignaturecheck.h"
#include "report/pdfsigner.h"

#include <QFile>
#include <QFileInfo>

namespace PdfSigning
{

void addSignOptions(CliArgs& args)
{
    args.addOption({ QStringLiteral("sign"),
        QStringLiteral("Sign the PDF report with the key and certificate of a PKCS#12 file; its\n"
                       "password is the first line of standard input, the second after --as's\n"
                       "(never an argument)."),
        QStringLiteral("FILE.p12") });
    args.addOption({ QStringLiteral("meaning"),
        QStringLiteral("What the signature stands for, printed on page 1 and stored with it."),
        QStringLiteral("TEXT") });
}

bool loadSigner(const CliArgs& args, const QString& command, std::unique_ptr<PdfSigner>* signer)
{
    signer->reset();
    if (!args.isSet(QStringLiteral("sign")))
        return true;
    // The shared reader: after an account's password (--as) when there is one.
    QString line;
    if (!StdinLines::next(&line)) {
        Console::err(QStringLiteral("%1: cannot read the key password from standard input").arg(command));
        return false;
    }
    QByteArray password = line.toLocal8Bit();
    line.fill(QLatin1Char('\0'));
    auto loaded = std::make_unique<PdfSigner>();
    const QString keyFile = args.value(QStringLiteral("sign"));
    QString error;
    const bool ok = loaded->load(keyFile, password, &error);
    password.fill('\0');
    if (!ok) {
        Console::err(QStringLiteral("%1: %2: %3").arg(command, keyFile, error));
        return false;
    }
    loaded->meaning = args.value(QStringLiteral("meaning"));
    *signer = std::move(loaded);
    return true;
}

bool isPdf(const QString& path)
{
    QFile file(path);
    return QFileInfo(path).isFile() && file.open(QIODevice::ReadOnly)
        && PdfSignatureCheck::looksLikePdf(file.read(5));
}

bool verifyPdf(const QString& path, const QString& caFile)
{
    using Status = PdfSignatureCheck::Status;
    const PdfSignatureCheck::Result r = PdfSignatureCheck::checkFile(path, caFile);
    if (r.valid()) {
        QString line = QStringLiteral("%1: signed by %2").arg(path, r.signer);
        if (!r.certificateName.isEmpty() && r.certificateName != r.signer)
            line += QStringLiteral(" (certificate: %1)").arg(r.certificateName);
        line += QStringLiteral(", at %1 UTC").arg(r.time.toString(QStringLiteral("yyyy-MM-dd HH:mm:ss")));
        if (!r.meaning.isEmpty())
            line += QStringLiteral(", meaning %1").arg(r.meaning);
        Console::out(line);
        return true;
    }
    QString reason;
    switch (r.status) {
    case Status::NoSignature: reason = QStringLiteral("no signature"); break;
    case Status::Changed: reason = QStringLiteral("signed bytes were changed after signing"); break;
    case Status::Appended: reason = QStringLiteral("bytes were added after signing"); break;
    case Status::Damaged: reason = QStringLiteral("the signature is damaged"); break;
    case Status::Untrusted:
        reason = QStringLiteral("the certificate was not issued by the given authority");
        break;
    case Status::Unreadable:
    case Status::Valid: reason = QStringLiteral("cannot read the file"); break;
    }
    Console::out(QStringLiteral("%1: not valid: %2").arg(path, reason));
    return false;
}

} // namespace PdfSigning
