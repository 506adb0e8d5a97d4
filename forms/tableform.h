// Zelkor — 1-Wire data logger tool. SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

#include <QWidget>

class QLabel;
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

    /// Borrowed; null empties the page. A logger whose chip keeps no alarm
    /// log gets the excursions the program finds in its samples, marked so.
    /// An empty page says why in one line.
    void setDevice(TabletDevice* logger);
    /// What the page says while it has no logger ("Регистратор не выбран" by default).
    void setEmptyText(const QString& text);
    /// The excursions the program finds in a logger's samples, as table rows
    /// (header first): quantity, side, start, end, duration, extreme value.
    static QList<QStringList> excursionRows(const TabletDevice& logger);
    TabletDevice* device() const { return logger; }

signals:
    /// The operator asked for a new read of the connected logger.
    void sg_updateDevice();

private slots:
    void on_bt_update_clicked();

private:
    void fill();
    void fillComputed();
    void showRows(const QList<QStringList>& rows);
    void clear();
    void showNote(const QString& text);

    Ui::TableForm* ui;
    TabletDevice* logger = nullptr;
    QLabel* note = nullptr;
    QString emptyText;
};
