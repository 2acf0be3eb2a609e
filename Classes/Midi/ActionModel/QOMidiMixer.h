// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

#include <array>

#include "Classes/Midi/ActionModel/QOMidiActionObject.h"

namespace mixlo {

class Mixer;

// The "mixer." actions: crossfader, its style and channel assignments, line,
// master and monitor levels with their press-and-hold steps, the automatic
// transitions and their settings. Every action model has one; all act on the
// shared mixer.
class QOMidiMixer : public QOMidiActionObject {
    MIXLO_OBJECT(QOMidiMixer)
public:
    explicit QOMidiMixer(QOMidiModel* parent = nullptr);
    ~QOMidiMixer() override;

    // Automatic and modifier cutting come with the controllers; until then nothing cuts.
    bool isCutting() const { return false; }

    void setCrossfade(float v);
    void setKill(std::int32_t v, std::int32_t channel, bool active);

private:
    void plusMinus(std::int32_t v, const std::string& key, float delta);
    void onPlusMinusStep(Timer& timer, const std::string& key, float delta);
    void onTransitionDurationStep(float delta);
    bool belongsToApplicationModel() const;

    Ref<Mixer> mixer_;
    float lastCrossfadeMidiValue_ = 0.0f;
    // Saved by a kill press; a release restores only what its press saved.
    std::array<std::optional<float>, 2> cachedLineVolume_{};
    std::optional<float> cachedActiveLineVolume_;
    std::int32_t cachedActiveChannel_ = 0;
    float cachedPrecueVolume_ = 0.0f;
};

}  // namespace mixlo
