// Zelkor — 1-Wire data logger tool. SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

#include <QDateTime>

#include <functional>

namespace sim {

/// What a simulated logger's sensors see over time. The default is a cold
/// store: about 5 °C with a daily swing and door openings, 60 %RH.
class SimEnvironment
{
public:
    using Profile = std::function<double(const QDateTime&)>;

    SimEnvironment();
    SimEnvironment(Profile temperature, Profile humidity);

    double temperature(const QDateTime& time) const { return temperatureAt(time); }
    double humidity(const QDateTime& time) const { return humidityAt(time); }

    /// A fixed value, handy in tests.
    static SimEnvironment constant(double celsius, double percent);

private:
    Profile temperatureAt;
    Profile humidityAt;
};

}  // namespace sim
