// Zelkor — 1-Wire data logger tool. SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

#include <QString>

#include <memory>

class CliArgs;
class PdfSigner;

/// Signed PDF reports on the command line: the signing options of export and
/// the PDF branch of verify.
namespace PdfSigning
{

/// --sign FILE.p12 and --meaning TEXT.
void addSignOptions(CliArgs& args);
/// With --sign, reads the key file's password from the first line of standard
/// input and loads the key; `signer` stays null without --sign. False, with
/// the reason on stderr, when the key cannot sign.
bool loadSigner(const CliArgs& args, const QString& command, std::unique_ptr<PdfSigner>* signer);

/// The file starts like a PDF.
bool isPdf(const QString& path);
/// Prints "<path>: signed by …, at …, meaning …" or "<path>: not valid: <reason>";
/// true when one signature covers the whole file and checks (and its
/// certificate leads to `caFile`, when given).
bool verifyPdf(const QString& path, const QString& caFile);

} // namespace PdfSigning
