// Zelkor — 1-Wire data logger tool. SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

#include "data/saveaside.h"

#include <QString>

class PdfSigner;
class TabletDevice_Data;

/**
 * Saving a PDF that may be signed: the writer fills a file beside the target,
 * the signer appends its signature to that file, and only the whole signed
 * document is renamed into place. A failure at any step (a full disk, a key
 * that refuses to sign) leaves no file and the old target as it was.
 */
class SignedPdf
{
public:
    /// Any PDF writer's output, signed when `signer` is given (and loaded).
    /// Empty on success, otherwise the translated reason.
    static QString write(const QString& target, const SaveAside::Writer& writer, const PdfSigner* signer);
    /// The logger report of an image.
    static QString save(TabletDevice_Data& image, const QString& target, const PdfSigner* signer);
};
