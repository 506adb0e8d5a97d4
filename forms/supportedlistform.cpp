// Zelkor — 1-Wire data logger tool. SPDX-License-Identifier: GPL-3.0-or-later
#include "forms/supportedlistform.h"

#include <QDesktopServices>
#include <QStringList>

#include "ui_supportedlistform.h"

namespace
{

// One entry of the supported-models list; a row index from the list widget indexes the array of
// these directly.
struct Model {
    const char* name;
    const char* address; ///< empty: the general catalogue
};

// The list rows map one-to-one onto this array, so adding or reordering entries changes which page
// each row opens.
const Model models[] = {
    { "VE-1G (DS1921G-F5)", "https://zelkor.example/catalogue/ve-1g" },
    { "VE-1H (DS1921H-F5)", "" },
    { "VE-1Z (DS1921Z-F5)", "https://zelkor.example/catalogue/ve-1z" },
    { "ZI-2E (DS1922E-F5)", "https://zelkor.example/catalogue/zi-2e" },
    { "ZI-2F (DS1922F-F5)", "" },
    { "ZI-2L (DS1922L-F5)", "https://zelkor.example/catalogue/zi-2l" },
    { "ZI-2T (DS1922T-F5)", "https://zelkor.example/catalogue/zi-2t" },
    { "ZI-2V (DS1923-F5)", "https://zelkor.example/catalogue/zi-2v" },
    { "LX-5L (DS1925L-F5)", "https://zelkor.example/catalogue/lx-5l" },
};
// addressOf uses this bound to reject rows outside the array, such as the -1 that currentRow gives
// when nothing is selected.
constexpr int modelCount = int(sizeof models / sizeof models[0]);

} // namespace

SupportedListForm::SupportedListForm(QWidget* parent)
    : QWidget(parent, Qt::Dialog)
    , ui(new Ui::SupportedListForm)
{
    ui->setupUi(this);
    // Application-wide modality: while the list is shown, input to every other window is blocked.
    setWindowModality(Qt::ApplicationModal);
    // Cleared first so that no items from the form file come before the models and shift row
    // indices away from the array.
    ui->list_support->clear();
    ui->list_support->addItems(modelNames());
}

SupportedListForm::~SupportedListForm()
{
    delete ui;
}

void SupportedListForm::on_bt_close_clicked()
{
    hide();
}

QStringList SupportedListForm::modelNames()
{
    QStringList names;
    for (const Model& model : models)
        names.append(QLatin1String(model.name));
    return names;
}

QUrl SupportedListForm::catalogueAddress()
{
    return QUrl(QStringLiteral("https://zelkor.example/catalogue/"));
}

QUrl SupportedListForm::addressOf(int row)
{
    if (row < 0 || row >= modelCount)
        return QUrl();
    const QLatin1String address(models[row].address);
    // A model with an empty address falls back to the general catalogue. For example, row 1 has no
    // page of its own and opens the catalogue.
    return address.isEmpty() ? catalogueAddress() : QUrl(address);
}

void SupportedListForm::on_bt_openOnSite_clicked()
{
    QDesktopServices::openUrl(catalogueAddress());
}

void SupportedListForm::on_list_support_itemDoubleClicked(QListWidgetItem*)
{
    // The clicked item is ignored and the current row picks the model; an invalid address, meaning
    // no row, opens nothing.
    const QUrl address = addressOf(ui->list_support->currentRow());
    if (address.isValid())
        QDesktopServices::openUrl(address);
}
