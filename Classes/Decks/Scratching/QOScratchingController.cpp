// SPDX-License-Identifier: GPL-3.0-or-later
#include "Classes/Decks/Scratching/QOScratchingController.h"

#include <algorithm>
#include <cmath>

#include "platform/audio/AudioTypes.h"
#include "platform/runtime/Observation.h"

namespace mixlo {

MIXLO_DEFINE_CLASS(QOScratchingController, Object) {
    builder.property("isScratching", &QOScratchingController::isScratching);
    builder.property("isSpinning", &QOScratchingController::isSpinning);
}

namespace {
constexpr double kBendTime = 0.1;         // a bend is played out over about this long
constexpr double kMaxBendRate = 0.5;      // at most this much faster or slower
constexpr double kMinBendRate = 0.05;     // and at least this much, so a bend ends
constexpr double kBendResolution = 1e-9;  // s: what is left of a bend below this is played out
}  // namespace

QOScratchingController::QOScratchingController(Ref<MXScratchableTurntable> element, const Dictionary& userInfo)
    : element_(std::move(element)) {
    if (const Value* v = userInfo.find("autodetectSpinning"); v && !v->isNull()) autodetectSpinning_ = v->boolValue();
    if (const Value* v = userInfo.find("spinningTimeout"); v && v->doubleValue() > 0.0)
        spinningTimeout_ = v->doubleValue();
    if (const Value* v = userInfo.find("rampingSpinningThreshold"); v && v->doubleValue() > 0.0)
        rampingSpinningThreshold_ = v->doubleValue();
    if (Ref<Turntable> deck = element_ ? element_->turntable() : nullptr) {
        for (const char* key : {"temporarySpeed", "isPlaying"})
            observations_.push_back(deck->observe(key, ObservingNone, [this](const Change&) { updateDeckRate(); }));
    }
    updateDeckRate();
}

QOScratchingController::~QOScratchingController() {
    for (const auto& o : observations_) o->invalidate();
    if (spinningTimer_) spinningTimer_->invalidate();
}

void QOScratchingController::updateDeckRate() {
    playRate_.store(element_ && element_->isPlaying() ? element_->playbackRate() : 0.0, std::memory_order_release);
}

void QOScratchingController::startScratching() {
    if (!element_ || !element_->hasSong()) return;
    if (element_->deckSlip() && element_->isPlaying()) element_->setSlipMode(true);
    element_->setHandOnTurntable(true);
    element_->setRateSource(this);
    autoStarted_ = false;
    target_.store(0.0, std::memory_order_relaxed);
    generation_.fetch_add(1, std::memory_order_release);
    mode_.store(Mode::Scratching, std::memory_order_release);
}

void QOScratchingController::endScratching() {
    if (spinningTimer_) {
        spinningTimer_->invalidate();
        spinningTimer_ = nullptr;
    }
    autoStarted_ = false;
    if (mode_.load(std::memory_order_acquire) == Mode::Scratching)
        mode_.store(rampsOnEnd() ? Mode::RunningOut : Mode::Idle, std::memory_order_release);
    if (!element_) return;
    element_->setHandOnTurntable(false);
    element_->setSlipMode(false);
}

void QOScratchingController::newScratchingEvent(const QOScratchingEvent& event) {
    if (!isScratching() && autodetectSpinning_) {
        startScratching();
        autoStarted_ = isScratching();
    }
    if (!isScratching()) return;
    target_.store(event.position(), std::memory_order_release);
    if (autoStarted_) {
        if (spinningTimer_) spinningTimer_->invalidate();
        WeakRef<QOScratchingController> weak(this);
        spinningTimer_ = RunLoop::main().performAfterDelay(spinningTimeout_, [weak] {
            if (Ref<QOScratchingController> self = weak.lock()) self->endAutodetectedScratch();
        });
    }
}

void QOScratchingController::endAutodetectedScratch() {
    spinningTimer_ = nullptr;
    if (autoStarted_) endScratching();
}

void QOScratchingController::newPitchBendEvent(const QOScratchingEvent& event) {
    if (element_) element_->setRateSource(this);
    pendingBend_.fetch_add(event.position(), std::memory_order_acq_rel);
}

bool QOScratchingController::rateForNextSlice(std::uint32_t numFrames, double currentRate, double* rate) {
    const double seconds = numFrames / kSessionSampleRate;
    const std::uint32_t generation = generation_.load(std::memory_order_acquire);
    if (generation != seenGeneration_) {
        seenGeneration_ = generation;
        heard_ = 0.0;
    }
    const double playRate = playRate_.load(std::memory_order_acquire);
    switch (mode_.load(std::memory_order_acquire)) {
    case Mode::Scratching: {
        const double next = followTarget(target_.load(std::memory_order_acquire), heard_, currentRate, seconds);
        // The varispeed moves linearly from the current rate to the new one over the slice.
        heard_ += (currentRate + next) / 2.0 * seconds;
        *rate = next;
        return true;
    }
    case Mode::RunningOut: {
        double next = runOutRate(playRate, currentRate, seconds);
        if (std::fabs(next - playRate) <= rampingSpinningThreshold_) {
            next = playRate;
            Mode expected = Mode::RunningOut;
            mode_.compare_exchange_strong(expected, Mode::Idle, std::memory_order_acq_rel);
        }
        *rate = next;
        return true;
    }
    case Mode::Idle:
        break;
    }
    const double bend = pendingBend_.load(std::memory_order_acquire);
    if (std::fabs(bend) < kBendResolution || playRate == 0.0) return false;
    const double extra = std::copysign(std::clamp(std::fabs(bend) / kBendTime, kMinBendRate, kMaxBendRate), bend);
    double played = extra * seconds;
    if (std::fabs(played) > std::fabs(bend) - kBendResolution) played = bend;
    pendingBend_.fetch_sub(played, std::memory_order_acq_rel);
    *rate = playRate + played / seconds;
    return true;
}

}  // namespace mixlo
