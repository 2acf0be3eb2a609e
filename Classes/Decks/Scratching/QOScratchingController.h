// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

#include <atomic>
#include <cstdint>

#include "Classes/Decks/PlaybackRateSource.h"
#include "Classes/Decks/Scratching/MXScratchableTurntable.h"
#include "Classes/Decks/ScratchingEvents/QOScratchingEvent.h"
#include "platform/runtime/RunLoop.h"

namespace mixlo {

class Observation;

// Turns scratch and pitch-bend events into the deck's playback rate. Events
// arrive on the main thread; the deck's varispeed asks for the rate on the
// render thread before every slice, and the controller follows the hand's
// position by the distance each slice actually plays.
//
// Options (user information): "autodetectSpinning" (YES: movement without a
// touch starts a scratch, which ends when no movement came for
// "spinningTimeout" seconds, 0.2 by default), "rampingSpinningThreshold" (how
// near the play rate a run-out must come before the deck plays on its own,
// 0.01 when absent or not positive).
class QOScratchingController : public Object, public PlaybackRateSource {
    MIXLO_OBJECT(QOScratchingController)
public:
    QOScratchingController(Ref<MXScratchableTurntable> element = nullptr, const Dictionary& userInfo = {});
    ~QOScratchingController() override;

    const Ref<MXScratchableTurntable>& element() const { return element_; }

    // Main thread.
    void startScratching();
    void endScratching();
    void newScratchingEvent(const QOScratchingEvent& event);
    void newPitchBendEvent(const QOScratchingEvent& event);
    bool isScratching() const { return mode_.load(std::memory_order_acquire) == Mode::Scratching; }
    // Scratching, or running out after it.
    bool isSpinning() const { return mode_.load(std::memory_order_acquire) != Mode::Idle; }

    // Render thread.
    bool rateForNextSlice(std::uint32_t numFrames, double currentRate, double* rate) override;

protected:
    // The rate that moves the platter from `heard` towards `target` (seconds
    // from the scratch start) over the next `seconds`, from `currentRate`.
    virtual double followTarget(double target, double heard, double currentRate, double seconds) = 0;
    // The next rate of a run-out from `currentRate` towards `playRate`.
    virtual double runOutRate(double playRate, double currentRate, double seconds) = 0;
    // Whether a released scratch runs out rather than returning at once.
    virtual bool rampsOnEnd() const { return false; }

private:
    enum class Mode : std::int32_t { Idle, Scratching, RunningOut };
    void updateDeckRate();
    void endAutodetectedScratch();

    Ref<MXScratchableTurntable> element_;
    bool autodetectSpinning_ = true;
    double spinningTimeout_ = 0.2;
    double rampingSpinningThreshold_ = 0.01;
    bool autoStarted_ = false;
    Ref<Timer> spinningTimer_;
    std::vector<Ref<Observation>> observations_;

    // Shared with the render thread.
    std::atomic<Mode> mode_{Mode::Idle};
    std::atomic<double> target_{0.0};
    std::atomic<std::uint32_t> generation_{0};
    std::atomic<double> pendingBend_{0.0};
    std::atomic<double> playRate_{0.0};

    // Render thread only.
    std::uint32_t seenGeneration_ = 0;
    double heard_ = 0.0;
};

}  // namespace mixlo
