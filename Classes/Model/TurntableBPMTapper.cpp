// SPDX-License-Identifier: GPL-3.0-or-later
#include "Classes/Model/TurntableBPMTapper.h"

#include <cmath>

namespace mixlo {

namespace {
// Taps further apart than this (or backwards in track time) start a new series.
constexpr float maxTapInterval = 2.0f;
constexpr std::size_t maxTaps = 16;
}  // namespace

MIXLO_DEFINE_CLASS(TurntableBPMTapper, ModelComponent) {
    builder.mainThreadOnly();
    builder.property("tappedBPM", &TurntableBPMTapper::tappedBPM);
    builder.property("tapCount", &TurntableBPMTapper::tapCount);
    builder.property("canApplyTaps", &TurntableBPMTapper::canApplyTaps, &TurntableBPMTapper::setCanApplyTaps);
}

void TurntableBPMTapper::setTap(float seconds) {
    if (!std::isfinite(seconds)) return;
    if (!taps_.empty()) {
        float gap = seconds - taps_.back();
        if (gap <= 0.0f || gap > maxTapInterval) taps_.clear();
    }
    willChangeValueForKey("tapCount");
    taps_.push_back(seconds);
    if (taps_.size() > maxTaps) taps_.erase(taps_.begin());
    didChangeValueForKey("tapCount");
    float bpm = 0.0f;
    if (taps_.size() >= 2) bpm = 60.0f * static_cast<float>(taps_.size() - 1) / (taps_.back() - taps_.front());
    setAndNotify(tappedBPM_, bpm, "tappedBPM");
}

void TurntableBPMTapper::resetTaps() {
    willChangeValueForKey("tapCount");
    taps_.clear();
    didChangeValueForKey("tapCount");
    setAndNotify(tappedBPM_, 0.0f, "tappedBPM");
}

}  // namespace mixlo
