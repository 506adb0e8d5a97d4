// Zelkor — 1-Wire data logger tool. SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

#include <QDateTime>
#include <QString>

/// One reading a logger took on command, outside a mission, or why it did not.
/// Values went through the logger's own conversion, calibration and humidity
/// compensation, as a logged sample does.
struct LiveReading
{
    enum class Refusal {
        None,            ///< a reading
        NotSupported,    ///< the logger cannot measure on command (or is a stored image)
        MissionRunning,  ///< a mission runs (or waits for its start): the logger refuses
        ClockStopped,    ///< the oscillator is stopped; converting then can ruin a logger
        NoAnswer,        ///< the logger did not answer, or the answer was damaged
        NotConverted,    ///< the command went out but the device sample counter stayed
    };

    Refusal refusal = Refusal::NotSupported;
    /// The reason in the operator's language; empty for a reading.
    QString error;
    /// PC time when the reading was taken.
    QDateTime time;
    double temperature = 0;
    bool hasHumidity = false;
    double humidity = 0;
    /// The device sample counter after the reading; -1 when unknown. Every
    /// reading adds one, and the battery's life is counted in these samples.
    int deviceSamples = -1;
    /// The oscillator was started for this reading.
    bool clockStarted = false;

    bool ok() const { return refusal == Refusal::None; }
    /// The refusals that come from the logger's state (not from the line).
    bool refused() const { return refusal == Refusal::MissionRunning || refusal == Refusal::ClockStopped; }
};
