// Zelkor — 1-Wire data logger tool. SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

#include <QDateTime>
#include <QPointF>
#include <QVector>
#include <QWidget>

class QLabel;

class CurveAxisCaption;
class QwtPlot;
class QwtPlotCurve;
class QwtPlotPicker;
class ReducedCurve;
class TabletDevice;

namespace Ui
{
class CurveForm;
}

/// The plot of a logger's sample log: one series at a time over the sample
/// index, with its alarm thresholds, a time and value readout under the
/// mouse, and zoom and pan along the time axis.
class CurveForm : public QWidget
{
    Q_OBJECT

public:
    explicit CurveForm(QWidget* parent = nullptr);
    ~CurveForm() override;

    /// Borrowed; null (or a logger without a log) empties the page.
    void setDevice(TabletDevice* logger);
    TabletDevice* device() const { return logger; }
    /// What the page says instead of empty axes while it has no logger
    /// ("Регистратор не выбран" unless set).
    void setEmptyText(const QString& text);

    /// Zoom out stops at this many times the span that shows the whole log.
    static constexpr double MaxZoomOut = 10.0;

    /// How often the plot has been redrawn; an idle page does not add to it.
    int replotCount() const { return replots; }

signals:
    /// The operator asked for a new read of the connected logger.
    void sg_updateDevice();

public slots:
    /// Time and value of the sample under plot point `point`.
    void do_pickerClick(const QPointF& point);
    /// The once-a-second refresh: recentre on the slider, redraw if the view changed.
    void sl_refreshView();

private slots:
    void on_cb_select_currentIndexChanged(int index);
    void on_sb_view_sliderMoved(int value);
    void on_bt_view_in_clicked();
    void on_bt_view_out_clicked();
    void on_bt_view_all_clicked();
    void on_bt_view_update_clicked();

protected:
    void timerEvent(QTimerEvent* event) override;

private:
    void fill();
    void clear();
    /// The plot and its controls, or the note that there is nothing to plot.
    void showPlot(bool shown);
    /// Detaches the data and threshold lines and empties the values and texts.
    void forgetSeries();
    void setLogTimes(const QDateTime& start, int interval);
    void setThresholdLines(bool shown, double low, double high, double xEnd);
    void zoom(double factor);
    /// Scales the time axis to [from, to]; marks the view changed when it moved.
    void setTimeSpan(double from, double to);
    void replot();

    QVector<double> yValues;
    QString unitText;
    int kind = 0;
    Ui::CurveForm* ui;
    QwtPlot* plot;
    QwtPlotCurve* zeroLine;
    ReducedCurve* dataCurve;
    QwtPlotCurve* lowLine;
    QwtPlotCurve* highLine;
    CurveAxisCaption* caption;
    TabletDevice* logger = nullptr;
    QLabel* emptyNote;
    QString emptyText;

    QwtPlotPicker* picker;
    bool viewChanged = false;
    int replots = 0;
};
