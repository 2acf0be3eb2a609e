// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

#include <cstdint>

#include "effects/TQEffect.h"
#include "effects/TQSampleBuffer.h"

namespace mixlo {

// A tape or turntable slowing down: records the input and plays it back at a
// speed that falls to a stop (or into reverse and back, or at a fixed manual
// speed), restarting every period when a size is set; a DC blocker cleans
// the output.
class TQTapeStopper : public TQEffect, public TQBPMChangeInterface {
public:
    static constexpr int kEngineId = 16;

    TQTapeStopper(int engineId, TQSystemInfo* context);
    ~TQTapeStopper() override;

    void process(float* left, float* right, int frames) override;
    void setParameterMode(int index, std::uint32_t mode) override;
    std::uint32_t getParameterMode(int index) const override;
    int start() override;
    void updateTempoBuffers(bool tempoChanged) override;
    void tempoChanged() override { updateTempoBuffers(true); }
    std::string getParameterText(int index, float value) const override;

    // The repeat period in frames for a Size value (0: a single slow-down).
    std::uint32_t periodFor(float value) const;
    double speed() const { return speed_; }
    std::uint32_t period() const { return period_; }
    std::uint32_t recordCapacity() const { return recordLeft_.capacity(); }

private:
    void restart();

    TQSampleBuffer recordLeft_, recordRight_;
    std::uint32_t length_ = 0, recordPosition_ = 0;
    std::uint32_t sizeMode_ = 0, stopMode_ = 0;
    std::uint32_t period_ = 0, periodPosition_ = 0;
    double readPosition_ = 0, speed_ = 1;
    bool speedingUp_ = false, firstPass_ = true;
    float previousIn_[2] = {0, 0}, previousOut_[2] = {0, 0};
};

}  // namespace mixlo
