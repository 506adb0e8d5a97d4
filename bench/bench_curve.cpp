// Zelkor — 1-Wire data logger tool. SPDX-License-Identifier: GPL-3.0-or-later
//
// The plot page on the largest log there is: a DS1925L holding all 125440
// samples, on a 1000 × 600 canvas, offscreen. Timed: one redraw of the page's
// plot at show-all, 10× and 1000× zoom, against a plain Qwt curve that
// draws every point on an identical plot, in the same run (best and median
// of several redraws, in milliseconds). Then 10 s of the page left alone on
// the real event loop: the CPU it used and how often it redrew.
//     bench_curve [runs]
#include "bench/support/fullds1925.h"
#include "forms/curveform.h"

#include <qwt_plot.h>
#include <qwt_plot_canvas.h>
#include <qwt_plot_curve.h>
#include <qwt_plot_grid.h>

#include <QApplication>
#include <QElapsedTimer>
#include <QPushButton>
#include <QTimer>

#include <algorithm>
#include <cstdio>
#include <ctime>
#include <time.h>
#include <vector>

namespace
{

const QSize Canvas(1000, 600);

struct Timing {
    double best = 0;
    double median = 0;
    double cpuMedian = 0; ///< the process's own CPU time: what other load on the machine cannot inflate
};

double cpuMs()
{
    timespec t {};
    clock_gettime(CLOCK_PROCESS_CPUTIME_ID, &t);
    return t.tv_sec * 1e3 + t.tv_nsec / 1e6;
}

/// Resizes `window` until the plot's canvas has the benchmark size.
void fitCanvas(QWidget* window, QwtPlot* plot)
{
    window->show();
    for (int round = 0; round < 3; ++round) {
        QApplication::processEvents();
        window->resize(window->size() + (Canvas - plot->canvas()->size()));
        QApplication::processEvents();
    }
    // Redraw now, not at the next turn of the event loop, so the clock sees the painting.
    static_cast<QwtPlotCanvas*>(plot->canvas())->setPaintAttribute(QwtPlotCanvas::ImmediatePaint, true);
}

Timing timeReplots(QwtPlot* plot, double from, double to, int runs)
{
    plot->setAxisScale(QwtPlot::xBottom, from, to);
    plot->updateAxes();
    plot->replot();
    std::vector<double> ms, cpu;
    for (int i = 0; i < runs; ++i) {
        QElapsedTimer timer;
        const double cpuStart = cpuMs();
        timer.start();
        plot->replot();
        ms.push_back(timer.nsecsElapsed() / 1e6);
        cpu.push_back(cpuMs() - cpuStart);
    }
    std::sort(ms.begin(), ms.end());
    std::sort(cpu.begin(), cpu.end());
    return { ms.front(), ms[ms.size() / 2], cpu[cpu.size() / 2] };
}

} // namespace

int main(int argc, char* argv[])
{
    if (qEnvironmentVariableIsEmpty("QT_QPA_PLATFORM"))
        qputenv("QT_QPA_PLATFORM", "offscreen");
    QApplication app(argc, argv);
    const int runs = argc > 1 ? std::max(1, atoi(argv[1])) : 15;

    const auto image = bench::fullDs1925Image();
    if (!image || image->seriesCount() < 1 || !image->series(0)) {
        std::fprintf(stderr, "could not build the full DS1925L image\n");
        return 1;
    }
    const QVector<double>& values = image->series(0)->values;
    const int n = values.size();

    CurveForm form;
    form.setDevice(image.get());
    auto* plot = form.findChild<QwtPlot*>(QStringLiteral("plot"));
    fitCanvas(&form, plot);

    // The plain curve: every point handed to Qwt, same pens, grid and scales.
    QwtPlot plain;
    plain.setCanvasBackground(QBrush(Qt::white));
    auto* grid = new QwtPlotGrid();
    grid->setMajorPen(QPen(QColor(192, 192, 192), 1));
    grid->attach(&plain);
    auto* curve = new QwtPlotCurve();
    curve->setPen(QPen(Qt::black, 2));
    QVector<double> x(n);
    for (int i = 0; i < n; ++i)
        x[i] = i;
    curve->setSamples(x, values);
    curve->attach(&plain);
    const QwtInterval y = plot->axisInterval(QwtPlot::yLeft);
    plain.setAxisScale(QwtPlot::yLeft, y.minValue(), y.maxValue());
    fitCanvas(&plain, &plain);

    std::printf("Full DS1925L log: %d samples; canvas %d x %d; %d redraws each\n", n, plot->canvas()->width(),
        plot->canvas()->height(), runs);
    std::printf("%-10s %30s %30s\n", "zoom", "page ms (best/median/CPU)", "plain Qwt ms (best/median/CPU)");
    const struct {
        const char* name;
        double factor;
    } zooms[] = { { "show all", 1 }, { "10x", 10 }, { "1000x", 1000 } };
    const double centre = n / 2.0;
    for (const auto& zoom : zooms) {
        const double half = (n + 10.0) / zoom.factor / 2;
        const Timing page = timeReplots(plot, centre - half, centre + half, runs);
        const Timing base = timeReplots(&plain, centre - half, centre + half, runs);
        std::printf("%-10s %8.2f / %8.2f / %8.2f %8.2f / %8.2f / %8.2f\n", zoom.name, page.best, page.median,
            page.cpuMedian, base.best, base.median, base.cpuMedian);
    }
    plain.hide();

    // Idle: the page's own one-second timer runs for 10 s of real time.
    form.findChild<QPushButton*>(QStringLiteral("bt_view_all"))->click();
    form.sl_refreshView();
    const int replotsBefore = form.replotCount();
    const double cpuBefore = cpuMs();
    QElapsedTimer wall;
    wall.start();
    QTimer::singleShot(10000, &app, &QCoreApplication::quit);
    app.exec();
    std::printf("idle %.1f s: %.1f ms CPU, %d redraws\n", wall.elapsed() / 1000.0, cpuMs() - cpuBefore,
        form.replotCount() - replotsBefore);
    return 0;
}
