// Zelkor — 1-Wire data logger tool. SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

#include <QStringList>
#include <QUrl>
#include <QWidget>

namespace Ui
{
class SupportedListForm;
}

class QListWidgetItem;

/// The logger models the program reads, each with its catalogue page.
class SupportedListForm : public QWidget
{
    Q_OBJECT

public:
    explicit SupportedListForm(QWidget* parent = nullptr);
    ~SupportedListForm() override;

    /// The models in the order they are listed.
    static QStringList modelNames();
    /// The page a double click on `row` opens: the model's own page, or the
    /// general catalogue for a model without one; invalid for no row.
    static QUrl addressOf(int row);
    /// The general catalogue, opened by "Показать на сайте".
    static QUrl catalogueAddress();

private slots:
    void on_bt_close_clicked();
    void on_bt_openOnSite_clicked();
    void on_list_support_itemDoubleClicked(QListWidgetItem* item);

private:
    Ui::SupportedListForm* ui;
};
