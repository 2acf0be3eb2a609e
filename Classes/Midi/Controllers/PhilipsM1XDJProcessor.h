// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

#include <optional>

#include "Classes/Midi/Processing/QOMidiPacketProcessor.h"

namespace mixlo {

// The Philips M1X DJ: on battery power with 10 % or less left, the user is
// told at most once every 300 s.
class PhilipsM1XDJProcessor : public QOMidiPacketProcessor {
    MIXLO_OBJECT(PhilipsM1XDJProcessor)
public:
    static constexpr double kAlertInterval = 300;

    bool processEvent(const QOMidiEvent& event) override;

private:
    bool m_usingBatteryPower = false;
    // On the run loop's clock; none before the first (a clock may start at 0).
    std::optional<double> m_lowBatteryLastAlert;
};

}  // namespace mixlo
