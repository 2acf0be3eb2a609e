// SPDX-License-Identifier: GPL-3.0-or-later
#include "Classes/Audio/Transitions/MXEchoTransition.h"

#include <cmath>
#include <limits>

#include "Classes/Effects/BeatDivision.h"
#include "Classes/Keys/DefaultsKeys.h"
#include "Classes/Model/FX.h"
#include "Classes/Model/Song.h"
#include "Classes/Model/Turntable.h"
#include "Classes/Model/TurntableSyncAdditions.h"
#include "platform/runtime/RunLoop.h"
#include "platform/runtime/UserDefaults.h"

namespace mixlo {

MIXLO_DEFINE_CLASS(MXEchoTransition, MXTransition) {}

namespace {
constexpr const char* kEchoType = "BCDelay";
constexpr float kBeatsUntilDisabled = 4.0f;

void echoOut(const Ref<Turntable>& deck) {
    if (deck && deck->isPlaying()) MXEchoTransition::applyEchoTransitionFxOnTurntable(deck.get(), true);
}
}  // namespace

float MXEchoTransition::echoParameterForBeatInterval(float beats) {
    // One knob inside each range of the mapping; at 60 BPM a beat lasts 1 s,
    // so the delay in seconds is the division in beats.
    const float knobs[] = {0.1f, 0.3f, 0.5f, 0.7f, 0.9f, 1.0f};
    float best = knobs[0];
    double bestDistance = std::numeric_limits<double>::infinity();
    for (float k : knobs) {
        double distance = std::fabs(std::log2(BeatDivision::delaySeconds(k, 60.0f) / static_cast<double>(beats)));
        if (distance < bestDistance) {
            best = k;
            bestDistance = distance;
        }
    }
    return best;
}

void MXEchoTransition::applyEchoTransitionFxOnTurntable(Turntable* turntable, bool shouldDisableWhenDone) {
    if (!turntable) return;
    float interval = UserDefaults::standard().floatForKey(kMXEchoBeatInterval);
    if (!(interval > 0.0f)) interval = 0.5f;
    FX& fx = *turntable->instantFX();
    fx.setType(Value(kEchoType));
    fx.setParameterValue(echoParameterForBeatInterval(interval));
    fx.setWetDryValue(1.0f);
    fx.setEnabled(true);
    if (!turntable->isPlaying()) return;

    // Seconds of output per beat of the song at the deck's speed.
    float speed = std::fabs(turntable->masterSpeed());
    double beat = turntable->song()->durationOfBeat() / static_cast<double>(speed > 0.0f ? speed : 1.0f);
    double untilBeat = (TurntableSyncAdditions::closestBeatNext(*turntable) - turntable->currentAudioTime()) /
                       (speed > 0.0f ? speed : 1.0f);
    if (untilBeat < 0.0) untilBeat = 0.0;
    WeakRef<Turntable> weak(turntable);
    RunLoop::main().performAfterDelay(untilBeat, [weak, shouldDisableWhenDone, beat] {
        Ref<Turntable> deck = weak.lock();
        if (!deck) return;
        deck->setIsPlaying(false);
        if (!shouldDisableWhenDone) return;
        RunLoop::main().performAfterDelay(beat * kBeatsUntilDisabled, [weak] {
            Ref<Turntable> d = weak.lock();
            if (d && d->instantFX()->typeName() == kEchoType) d->instantFX()->setEnabled(false);
        });
    });
}

void MXEchoTransition::addCrossfadeLeftParametersToAnimation(MXAnimation& animation) {
    MXTransition::addCrossfadeLeftParametersToAnimation(animation);
    echoOut(outgoingTurntable(MXTransitionDirectionLeft));
}

void MXEchoTransition::addCrossfadeRightParametersToAnimation(MXAnimation& animation) {
    MXTransition::addCrossfadeRightParametersToAnimation(animation);
    echoOut(outgoingTurntable(MXTransitionDirectionRight));
}

}  // namespace mixlo
