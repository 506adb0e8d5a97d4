// Zelkor — 1-Wire data logger tool. SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

#include <QWidget>

/// The page of stored files. Placeholder until the page is built: it keeps
/// the view number the main window asks for.
class FileForm : public QWidget
{
    Q_OBJECT

public:
    explicit FileForm(QWidget* parent = nullptr);
    ~FileForm() override;

    /// 2 full state, 3 plot, 4 histogram, 5 table, 6 batch conversion,
    /// 7 verification; 0 shows the current view again.
    void showView(int number);
    int currentView() const { return view; }
    /// Saves the opened file as PDF or CSV.
    void exportFile();

public slots:
    /// Asks for an LXL file and opens it.
    void on_bt_open_clicked();

private:
    int view = 2;
};
