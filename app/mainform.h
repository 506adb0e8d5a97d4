// Zelkor — 1-Wire data logger tool. SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

#include <QMainWindow>

/// The program's only top-level window. For now it carries its title; the
/// pages, menus and dialogs hang off it as they are built.
class MainForm : public QMainWindow
{
    Q_OBJECT

public:
    explicit MainForm(QWidget* parent = nullptr);
    ~MainForm() override;

    /// "LX Zelkor v1.16".
    static QString title();
};
