// Zelkor — 1-Wire data logger tool. SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

#include <QPointF>
#include <QVector>
#include <QWidget>

#include "loggers/tabletdevice.h"

class HistogramAxisCaption;
class QLabel;
class QwtPlot;
class QwtPlotHistogram;
class QwtPlotPicker;

namespace Ui
{
class HistogramForm;
}

/// The temperature histogram of a logger that keeps one: a bar per bin with
/// the bin's bounds under it, and a readout of the bin under the mouse.
class QComboBox;
class QLabel;

class HistogramForm : public QWidget
{
    Q_OBJECT

public:
    explicit HistogramForm(QWidget* parent = nullptr);
    ~HistogramForm() override;

    /// Borrowed. A logger whose chip keeps no histogram gets one counted
    /// from its samples; null (or a logger without samples) empties the page
    /// and says why in one line.
    void setDevice(TabletDevice* logger);
    /// What the page says while it has no logger ("Регистратор не выбран" by default).
    void setEmptyText(const QString& text);
    TabletDevice* device() const { return logger; }

signals:
    /// The operator asked for a new read of the connected logger.
    void sg_updateDevice();

public slots:
    /// Range and count of the bin under plot point `point`.
    void do_pickerClick(const QPointF& point);

private slots:
    void on_bt_update_clicked();

private:
    void fill(const QVector<double>& counts, const QVector<QPair<double, double>>& bins, int kind);
    void clear();
    void showNote(const QString& text);
    /// The series a histogram may be counted from (those with samples),
    /// temperature first, offered in the selector when more than one.
    void offerSeries();
    /// Counts and shows the histogram of series `index` of the logger.
    bool showComputed(int index);
    double binAxisStart() const;

    QVector<double> counts;
    Ui::HistogramForm* ui;
    QwtPlot* plot;
    QwtPlotHistogram* histogram;
    HistogramAxisCaption* caption;
    TabletDevice* logger = nullptr;
    QLabel* note = nullptr;
    QComboBox* selector = nullptr;
    QVector<int> offered;  ///< series index of each selector item
    QString emptyText;
    // Alternates the axis start between fills so the scale always counts as
    // changed and lays out the new bin labels.
    bool toggle = false;

    QwtPlotPicker* picker;
};
