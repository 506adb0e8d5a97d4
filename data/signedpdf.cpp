// Zelkor — 1-Wire data logger tool. SPDX-License-Identifier: GPL-3.0-or-later
#include "data/signedpdf.h"

#include "data/tabletdevice_data.h"
#include "report/pdfsigner.h"

QString SignedPdf::write(const QString& target, const SaveAside::Writer& writer, const PdfSigner* signer)
{
    return SaveAside::write(target, [&](const QString& aside) {
        const QString error = writer(aside);
        if (!error.isEmpty() || !signer)
            return error;
        return signer->signFile(aside);
    });
}

QString SignedPdf::save(TabletDevice_Data& image, const QString& target, const PdfSigner* signer)
{
    return write(target, [&image](const QString& aside) { return image.savePdf(aside); }, signer);
}
