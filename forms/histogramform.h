// Zelkor — 1-Wire data logger tool. SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

#include <QPointF>
#include <QVector>
#include <QWidget>

class HistogramAxisCaption;
class QwtPlot;
class QwtPlotHistogram;
class QwtPlotPicker;
class TabletDevice;

namespace Ui
{
class HistogramForm;
}

/// The temperature histogram of a logger that keeps one: a bar per bin with
/// the bin's bounds under it, and a readout of the bin under the mouse.
class HistogramForm : public QWidget
{
    Q_OBJECT

public:
    explicit HistogramForm(QWidget* parent = nullptr);
    ~HistogramForm() override;

    /// Borrowed; null (or a logger without a histogram) empties the page.
    void setDevice(TabletDevice* logger);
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
    void fill();
    void clear();
    double binAxisStart() const;

    QVector<double> counts;
    Ui::HistogramForm* ui;
    QwtPlot* plot;
    QwtPlotHistogram* histogram;
    HistogramAxisCaption* caption;
    TabletDevice* logger = nullptr;
    // Alternates the axis start between fills so the scale always counts as
    // changed and lays out the new bin labels.
    bool toggle = false;

    QwtPlotPicker* picker;
};
