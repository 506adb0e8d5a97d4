// Zelkor — 1-Wire data logger tool. SPDX-License-Identifier: GPL-3.0-or-later
#include "forms/fileform.h"

FileForm::FileForm(QWidget* parent)
    : QWidget(parent)
{
}

FileForm::~FileForm() = default;

void FileForm::showView(int number)
{
    if (number != 0)
        view = number;
}

void FileForm::exportFile()
{
}

void FileForm::on_bt_open_clicked()
{
}
