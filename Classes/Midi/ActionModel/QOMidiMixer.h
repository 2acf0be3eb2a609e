// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

#include <array>
#include <vector>

#include "Classes/Midi/ActionModel/QOMidiActionObject.h"
#include "platform/runtime/Observation.h"

namespace mixlo {

class Mixer;
class PQVideoTransition;
class VideoTransition;

// The "mixer." actions: crossfader, its style and channel assignments, line,
// master and monitor levels with their press-and-hold steps, the automatic
// transitions and their settings, and crossfader cutting. Every action model
// has one; all act on the shared mixer.
class QOMidiMixer : public QOMidiActionObject {
    MIXLO_OBJECT(QOMidiMixer)
public:
    explicit QOMidiMixer(QOMidiModel* parent = nullptr);
    ~QOMidiMixer() override;

    void detachFromModel() override;

    // Automatic cutting or modifier cutting runs.
    bool isCutting() const;

    // The transition of the video crossfader, made on first use (3 s until an action sets the user's duration).
    Ref<PQVideoTransition> videoTransition();

    void setCrossfade(float v);
    void setKill(std::int32_t v, std::int32_t channel, bool active);

    // Cutting: momentary cut buttons, automatic cutting in time with the beat
    // (a press starts or restarts it, the release of the same speed ends it),
    // and modifier cutting, kept alive by calls less than 1 s apart.
    void setCutCrossfade(std::int32_t v, bool video);
    void setCutCrossfadeAutoValue(std::int32_t v, float cutsPerBeat);
    void setupModifierCuttingForTurntableNr(std::int32_t turntableNr);
    void stopModifierCutting();

private:
    static void describeCuttingActions(ActionKeys<QOMidiMixer>& keys);
    // A controller's crossfader with the user's cutting and hamster modes.
    float crossfadeInControllerModes(float x) const;
    void observeCuttingModes();
    void onCutCrossfadeTimer();
    void endCutting();
    void plusMinus(std::int32_t v, const std::string& key, float delta);
    void onPlusMinusStep(Timer& timer, const std::string& key, float delta);
    void onTransitionDurationStep(float delta);
    bool belongsToApplicationModel() const;
    Ref<VideoTransition> videoTransitionModel() const;

    Ref<Mixer> mixer_;
    float lastCrossfadeMidiValue_ = 0.0f;
    // Saved by a kill press; a release restores only what its press saved.
    std::array<std::optional<float>, 2> cachedLineVolume_{};
    std::optional<float> cachedActiveLineVolume_;
    std::int32_t cachedActiveChannel_ = 0;
    float cachedPrecueVolume_ = 0.0f;
    std::int32_t cutCrossfadePressedCount_ = 0;
    std::int32_t cutVideoCrossfadePressedCount_ = 0;
    float cachedCrossfadeValue_ = 0.0f;
    Ref<Timer> cutTimer_;  // automatic cutting
    std::int32_t cutTurntableNr_ = 1;
    float cutsPerBeat_ = 0.0f;
    Ref<Timer> cuttingSafetyTimer_;  // modifier cutting
    std::vector<Ref<Observation>> modeObservations_;
    Ref<PQVideoTransition> videoTransition_;
};

}  // namespace mixlo
