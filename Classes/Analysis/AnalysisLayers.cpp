// SPDX-License-Identifier: GPL-3.0-or-later
#include "Classes/Analysis/AnalysisLayers.h"

#include <mutex>

#include "platform/runtime/SharedInstance.h"

namespace mixlo {

namespace {

struct InstalledLayers {
    std::mutex lock;
    AnalysisLayers layers = AnalysisLayers::real();
};

std::mutex& layersLock() { return SharedInstance<InstalledLayers>::get().lock; }

AnalysisLayers& installed() { return SharedInstance<InstalledLayers>::get().layers; }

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
