// Zelkor — 1-Wire data logger tool. SPDX-License-Identifier: GPL-3.0-or-later
// The logger image as the PDF document of its own report.
#include "data/tabletdevice_data.h"

#include "report/pdfreport.h"

void TabletDevice_Data::buildPages()
{
    PdfReport(*this, *this, PdfReport::Options::fromSettings()).build();
}

QString TabletDevice_Data::savePdf(const QString& path)
{
    // The font goes with the first report; later reports reuse it.
    if (!font())
        PdfReport::addFont(*this);
    return PdfReport::write(*this, path);
}
