// Zelkor — 1-Wire data logger tool. SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

#include <QWidget>

class TabletDevice;

namespace Ui
{
class TableForm;
}

/// The table a logger provides as rows of text (the DS1921's alarm periods:
/// threshold crossed, start, end), the first row being the header.
class TableForm : public QWidget
{
    Q_OBJECT

public:
    explicit TableForm(QWidget* parent = nullptr);
    ~TableForm() override;

    /// Borrowed; null (or a logger without a table) empties the page.
    void setDevice(TabletDevice* logger);
    TabletDevice* device() const { return logger; }

signals:
    /// The operator asked for a new read of the connected logger.
    void sg_updateDevice();

private slots:
    void on_bt_update_clicked();

private:
    void fill();
    void clear();

    Ui::TableForm* ui;
    TabletDevice* logger = nullptr;
};
