// Zelkor — 1-Wire data logger tool. SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

class QWidget;

/// Lays `widget` out now, inner widgets first, so the window's minimum holds
/// what a page has just shown: otherwise it climbs one posted event per level
/// (the splitter included) and a picture or check taken at once sees the old.
void layOutNow(QWidget* widget);
