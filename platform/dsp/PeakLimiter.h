// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

#include <cstdint>
#include <memory>

namespace mixlo {

// A stereo brick-wall peak limiter: every sample above the threshold is
// brought down to it at once (no look-ahead), and the gain recovers with the
// release time. With the channels linked both channels get the same gain
// reduction; unlinked each channel is limited on its own.
//
// Set up on the main thread before use; process() runs on the render thread
// and allocates nothing.
class PeakLimiter {
public:
    // Null when the sample rate is not a positive, finite number.
    static std::unique_ptr<PeakLimiter> create(float sampleRate);

    // Each setter answers false, changing nothing, for a value out of its range.
    bool setThreshold(float decibels);   // -120 to 0 dB
    bool setAttackTime(float seconds);   // 1e-12 to 0.1 s
    bool setReleaseTime(float seconds);  // 0.001 to 4 s
    bool setGain(float decibels);        // -80 to 80 dB, applied after limiting
    void setChannelLink(bool linked) { linked_ = linked; }
    bool channelLink() const { return linked_; }

    // Limits two channels in place. False for missing buffers.
    bool process(float* left, float* right, std::uint32_t frames);

    void reset();

private:
    explicit PeakLimiter(float sampleRate) : sampleRate_(sampleRate) {}
    float coefficient(float seconds) const;

    float sampleRate_;
    float threshold_ = 1.0f;
    float attackCoefficient_ = 0.0f;
    float releaseCoefficient_ = 0.0f;
    float makeUp_ = 1.0f;
    bool linked_ = true;
    float envelope_[2] = {1.0f, 1.0f};
};

}  // namespace mixlo
