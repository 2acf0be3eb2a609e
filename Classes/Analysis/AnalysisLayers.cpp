// SPDX-License-Identifier: GPL-3.0-or-later
#include "Classes/Analysis/AnalysisLayers.h"

#include <mutex>

namespace mixlo {

namespace {

std::mutex& layersLock() {
    static std::mutex lock;
    return lock;
}

AnalysisLayers& installed() {
    static AnalysisLayers layers = AnalysisLayers::real();
    return layers;
}

}  // namespace

AnalysisLayers AnalysisLayers::real() {
    AnalysisLayers layers;
    layers.makeBeatTracker = [](double rate, std::uint32_t channels) {
        return mixlo::makeBeatTracker(rate, channels, nullptr);
    };
    layers.makeKeyDetector = [](double rate, std::uint32_t channels) {
        return mixlo::makeKeyDetector(rate, channels, nullptr);
    };
    layers.makeLoudnessMeter = [](double rate, std::uint32_t channels, std::size_t maxFrames) {
        return mixlo::makeLoudnessMeter(rate, channels, maxFrames, nullptr);
    };
    return layers;
}

AnalysisLayers AnalysisLayers::current() {
    std::lock_guard<std::mutex> guard(layersLock());
    return installed();
}

void AnalysisLayers::setCurrent(AnalysisLayers layers) {
    std::lock_guard<std::mutex> guard(layersLock());
    installed() = std::move(layers);
}

}  // namespace mixlo
