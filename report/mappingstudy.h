// Zelkor — 1-Wire data logger tool. SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

#include <QDateTime>
#include <QString>
#include <QVector>

#include <cmath>

class TabletDevice;

/// A temperature-mapping study: several loggers at marked positions, one time
/// window, per-position figures and the study's hot and cold spots. Works on
/// temperature logs already read (from the archive or from files); knows
/// neither the archive nor the widgets.
///
/// Times are the loggers' own (local) times. A sample counts as below a limit
/// at or under it and above at or over it, as the logger's own statistics
/// count alarms; each sample stands for one interval.
class MappingStudy
{
public:
    /// One logger's temperature log, oldest sample first.
    struct Log {
        QString rom;  ///< as the program shows it
        QString model;
        QDateTime start;  ///< time of values[0]
        int interval = 0;  ///< seconds
        QVector<double> values;  ///< °C
        bool hasThresholds = false;
        double low = NAN;
        double high = NAN;

        /// The temperature series of a logger image; no values when it logs none.
        static Log fromLogger(const TabletDevice& logger);
    };

    /// Where a logger stood: a label and, when known, its place (any unit).
    struct Place {
        QString label;
        double x = NAN;
        double y = NAN;
        double z = NAN;
        bool hasPlan() const { return !std::isnan(x) && !std::isnan(y); }
    };

    struct Options {
        QDateTime from;
        QDateTime to;
        /// The study's limits; when unset each logger's own thresholds apply.
        bool studyLimits = false;
        double low = NAN;
        double high = NAN;
        double activationEnergy = 83.144;  ///< kJ/mol, for the mean kinetic temperature
    };

    /// Why a position does not cover the window. A log's samples are evenly
    /// spaced, so the only gaps longer than one interval lie between a window
    /// end and the nearest sample.
    enum Coverage { Covers = 0, StartsLate = 1, EndsEarly = 2, NoSamples = 4 };

    struct Position {
        QString rom;
        QString model;
        Place place;
        int interval = 0;
        QDateTime firstSample;  ///< first sample inside the window
        QDateTime lastSample;
        int samples = 0;
        double minimum = NAN;
        double maximum = NAN;
        double mean = NAN;
        double mkt = NAN;
        QDateTime minimumTime;  ///< the first time the minimum was logged
        QDateTime maximumTime;
        bool hasLimits = false;
        double low = NAN;
        double high = NAN;
        qint64 secondsBelow = 0;
        qint64 secondsAbove = 0;
        bool beyondLimits = false;  ///< a sample at or beyond a limit (seconds count whole intervals only)
        int coverage = Covers;  ///< Coverage bits
        QVector<double> values;  ///< the samples inside the window, for the plots

        bool coversWindow() const { return coverage == Covers; }
        bool outsideLimits() const { return beyondLimits; }
        /// Time of the k-th sample inside the window.
        QDateTime sampleTime(int k) const { return firstSample.addSecs(qint64(k) * interval); }
    };

    /// Figures of each log (in the given order) over `options`' window; `places`
    /// label the logs by index, a missing or empty label becomes the ROM code.
    static MappingStudy compute(const QVector<Log>& logs, const QVector<Place>& places, const Options& options);

    /// The window every log covers: the latest first sample to the earliest
    /// last sample; invalid times when the logs do not overlap.
    static QPair<QDateTime, QDateTime> overlap(const QVector<Log>& logs);

    const Options& options() const { return opts; }
    const QVector<Position>& positions() const { return list; }
    /// The position with the highest maximum; -1 without samples.
    int hotSpot() const { return hot; }
    /// The position with the lowest minimum; -1 without samples.
    int coldSpot() const { return cold; }
    /// Highest mean minus lowest mean; NaN without samples.
    double meanSpread() const { return spread; }
    /// Indices of the positions with time below or above their limits.
    QVector<int> outsideLimits() const;
    /// Indices of the positions that do not cover the window.
    QVector<int> notCovering() const;
    bool hasPlan() const;

    /// What a plot of `values` draws in `spans` columns: per column the
    /// indices of its lowest and highest sample, in the order taken, so no
    /// spike vanishes however many samples share a column.
    static QVector<int> plottedIndices(const QVector<double>& values, int spans);

private:
    Options opts;
    QVector<Position> list;
    int hot = -1;
    int cold = -1;
    double spread = NAN;
};
