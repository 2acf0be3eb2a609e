// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

#include <cstddef>
#include <cstdint>
#include <functional>
#include <memory>

#include "platform/dsp/analysis/BeatTracker.h"
#include "platform/dsp/analysis/KeyDetector.h"
#include "platform/dsp/analysis/LoudnessMeter.h"

namespace mixlo {

// How the processors make their signal layers: the real ones unless a test
// put fakes in place. A maker answers null when it cannot make one.
struct AnalysisLayers {
    std::function<std::unique_ptr<BeatTracker>(double sampleRate, std::uint32_t channels)> makeBeatTracker;
    std::function<std::unique_ptr<KeyDetector>(double sampleRate, std::uint32_t channels)> makeKeyDetector;
    std::function<std::unique_ptr<LoudnessMeter>(double sampleRate, std::uint32_t channels,
                                                 std::size_t maxFramesPerBlock)>
        makeLoudnessMeter;

    static AnalysisLayers real();
    static AnalysisLayers current();
    static void setCurrent(AnalysisLayers layers);
};

}  // namespace mixlo
