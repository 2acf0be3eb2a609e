// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

#include <array>
#include <vector>

#include "Classes/Midi/Processing/QOMidiPacketSender.h"

namespace mixlo {

// The Xponent: its start-up message, a meter per deck that moves only on
// changes above 0.01, and each loaded deck's progress every 0.5 s.
class MAudioXponentSender : public QOMidiPacketSender {
    MIXLO_OBJECT(MAudioXponentSender)
public:
    static constexpr double kProgressInterval = 0.5;

    void setup() override;
    void startObserving() override;
    void stopObserving() override;
    void updateMetersForTurntable(std::size_t index);
    void updateProgress();

private:
    std::array<float, 2> m_leftMeter{}, m_rightMeter{};
    Ref<Timer> m_progressTimer;
    std::vector<Ref<Observation>> meterObservations_;
};

}  // namespace mixlo
