// Zelkor — 1-Wire data logger tool. SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

namespace DynamicPdf {

/// A PDF document written in one pass. (Placeholder until the writer lands.)
class Document
{
public:
    virtual ~Document() = default;
};

}  // namespace DynamicPdf
