// SPDX-License-Identifier: GPL-3.0-or-later
#include "Classes/Decks/Scratching/QOScratchingSecondOrderController.h"

#include <cmath>

#include "platform/audio/AudioTypes.h"

namespace mixlo {

MIXLO_DEFINE_CLASS(QOScratchingSecondOrderController, QOScratchingController) {}

namespace {
constexpr double kOmega = 60.0;  // rad/s: settles a 0.5 s move to 5 ms in about 0.11 s
constexpr double kStep =
    32.0 / kSessionSampleRate;        // integration step of 32 frames, well inside the spring's stability
constexpr double kRunOutTime = 0.15;  // s: time constant of the run-out
}  // namespace

QOScratchingSecondOrderController::QOScratchingSecondOrderController(Ref<MXScratchableTurntable> element,
                                                                     const Dictionary& userInfo)
    : QOScratchingController(std::move(element), userInfo),
      rampOnEndScratching_(userInfo.get("rampOnEndScratching").boolValue()) {}

double QOScratchingSecondOrderController::followTarget(double target, double heard, double currentRate,
                                                       double seconds) {
    double x = heard;
    double v = currentRate;
    for (double left = seconds; left > 0.0; left -= kStep) {
        const double h = std::min(left, kStep);
        v += (kOmega * kOmega * (target - x) - 2.0 * kOmega * v) * h;
        x += v * h;
    }
    return v;
}

double QOScratchingSecondOrderController::runOutRate(double playRate, double currentRate, double seconds) {
    return playRate + (currentRate - playRate) * std::exp(-seconds / kRunOutTime);
}

}  // namespace mixlo
