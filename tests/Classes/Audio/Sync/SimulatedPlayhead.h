// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

#include "Classes/Model/Turntable.h"
#include "platform/runtime/Observation.h"
#include "platform/runtime/RunLoop.h"

namespace mixlo {

// A deck's play position as the audio side would report it: it moves at the
// deck's published speed while the deck plays (on the run loop's clock) and
// follows the deck's relative jumps.
class SimulatedPlayhead : public TurntableAudioTimeDelegate {
public:
    explicit SimulatedPlayhead(Turntable& deck) : deck_(deck) {
        deck.setAudioTimeDelegate(this);
        last_ = now();
        speed_ = currentSpeed();
        for (const char* key : {"temporarySpeed", "isPlaying"})
            observations_.push_back(deck.observe(key, ObservingNone, [this](const Change&) {
                integrate();
                speed_ = currentSpeed();
            }));
        observations_.push_back(deck.observe("positionOffset", ObservingNew, [this](const Change& c) {
            integrate();
            position_ += c.newValue.doubleValue();
        }));
    }
    ~SimulatedPlayhead() override {
        for (const auto& o : observations_) o->invalidate();
        deck_.setAudioTimeDelegate(nullptr);
    }
    float currentAbsoluteTimeForTurntable(Turntable&) override { return static_cast<float>(position()); }
    double position() {
        integrate();
        return position_;
    }
    void setPosition(double seconds) {
        integrate();
        position_ = seconds;
    }

private:
    static double now() { return RunLoop::main().clock().now(); }
    double currentSpeed() const { return deck_.isPlaying() ? deck_.temporarySpeed() : 0.0; }
    void integrate() {
        const double t = now();
        position_ += (t - last_) * speed_;
        last_ = t;
    }

    Turntable& deck_;
    double position_ = 0.0;
    double last_ = 0.0;
    double speed_ = 0.0;
    std::vector<Ref<Observation>> observations_;
};

}  // namespace mixlo
