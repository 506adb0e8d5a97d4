// Zelkor — 1-Wire data logger tool. SPDX-License-Identifier: GPL-3.0-or-later
#include "sim/simenvironment.h"

#include <cmath>

namespace sim {

namespace {

double hoursOf(const QDateTime& time)
{
    return double(time.toSecsSinceEpoch()) / 3600.0;
}

}  // namespace

SimEnvironment::SimEnvironment()
    : temperatureAt([](const QDateTime& t) {
          const double h = hoursOf(t);
          // Daily swing plus a short warm spike every 7 hours (a door left open).
          const double door = std::fmod(h, 7.0) < 0.25 ? 6.0 : 0.0;
          return 5.0 + 2.5 * std::sin(h * 2 * M_PI / 24.0) + door;
      }),
      humidityAt([](const QDateTime& t) {
          return 60.0 + 10.0 * std::sin(hoursOf(t) * 2 * M_PI / 24.0 + 1.0);
      })
{
}

SimEnvironment::SimEnvironment(Profile temperature, Profile humidity)
    : temperatureAt(std::move(temperature)), humidityAt(std::move(humidity))
{
}

SimEnvironment SimEnvironment::constant(double celsius, double percent)
{
    return SimEnvironment([celsius](const QDateTime&) { return celsius; },
                          [percent](const QDateTime&) { return percent; });
}

}  // namespace sim
