// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

#include <array>

#include "Classes/Model/Effect.h"
#include "Classes/Model/MixerVideo.h"
#include "Classes/Model/ModelComponent.h"

namespace mixlo {

// The model's mixer: master volume, crossfader with its curve and channel
// sides, channel faders, pre-cue (headphone) settings, mode and master meters.
// Channels 1 and 2 are the decks; 3 and 4 keep a side and a pre-cue flag only.
class Mixer : public ModelComponent {
    MIXLO_OBJECT(Mixer)
public:
    static constexpr int channelCount = 4;

    Mixer();

    float masterVolume() const { return masterVolume_; }
    void setMasterVolume(float v);  // 0...1

    // 0 is fully the side of assignment 1, 1 fully the side of assignment 2.
    float masterCrossfade() const { return masterCrossfadeEffect_->currentValue(); }
    void setMasterCrossfade(float v);  // kept in the crossfader's range
    Ref<Effect> masterCrossfadeEffect() const { return masterCrossfadeEffect_; }
    // 0 linear, 1 mid-linear, 2 square, 3 constant power.
    std::int32_t masterCrossfadeStyle() const { return masterCrossfadeStyle_; }
    void setMasterCrossfadeStyle(std::int32_t v) { setAndNotify(masterCrossfadeStyle_, v, "masterCrossfadeStyle"); }
    float masterVideoCrossfade() const { return masterVideoCrossfade_; }
    void setMasterVideoCrossfade(float v);  // 0...1
    Ref<MixerVideo> video();                // made on first use

    // Pre-cue.
    float preCueVolume() const { return preCueVolume_; }
    void setPreCueVolume(float v) { setAndNotify(preCueVolume_, v, "preCueVolume"); }
    float preCueMix() const { return preCueMix_; }
    void setPreCueMix(float v);  // 0 cue ... 1 mix
    float preCueCrossfade() const { return preCueCrossfade_; }
    void setPreCueCrossfade(float v);  // 0...1
    bool splitCueMode() const { return splitCueMode_; }
    void setSplitCueMode(bool v) { setAndNotify(splitCueMode_, v, "splitCueMode"); }
    bool preCueingPossible() const { return preCueingPossible_; }
    void setPreCueingPossible(bool v) { setAndNotify(preCueingPossible_, v, "preCueingPossible"); }
    bool isPrecueingOnChannel(std::int32_t channel) const;  // NO outside 1...4
    void setIsPrecueing(bool value, std::int32_t onChannel);
    void setIsPrecueing1(bool v) { setIsPrecueing(v, 1); }
    void setIsPrecueing2(bool v) { setIsPrecueing(v, 2); }
    void setIsPrecueing3(bool v) { setIsPrecueing(v, 3); }
    void setIsPrecueing4(bool v) { setIsPrecueing(v, 4); }

    // Channels.
    Ref<Effect> volumeEffectForChannel(std::int32_t channel) const;  // 1 or 2; nil else
    // 0 through, 1 heard at crossfader 0, 2 heard at 1; 0 outside 1...4.
    std::int32_t crossfadeAssignmentForChannel(std::int32_t channel) const;
    void setCrossfadeAssignment(std::int32_t side, std::int32_t forChannel);
    void setCrossfadeAssignment1(std::int32_t side) { setCrossfadeAssignment(side, 1); }
    void setCrossfadeAssignment2(std::int32_t side) { setCrossfadeAssignment(side, 2); }
    // The channel fader times the crossfader factor of its side.
    float audibleVolumeForChannel(std::int32_t channel) const;

    // 0 internal mixer, 1 external mixer.
    std::int32_t mode() const { return mode_; }
    void setMode(std::int32_t v) { setAndNotify(mode_, v, "mode"); }
    bool isModeInternal() const { return mode_ == 0; }

    float masterLeftMeter() const { return masterLeftMeter_; }
    void setMasterLeftMeter(float v) { setIfChanged(masterLeftMeter_, v, "masterLeftMeter"); }
    float masterRightMeter() const { return masterRightMeter_; }
    void setMasterRightMeter(float v) { setIfChanged(masterRightMeter_, v, "masterRightMeter"); }
    bool masterLeftClipping() const { return masterLeftClipping_; }
    void setMasterLeftClipping(bool v) { setIfChanged(masterLeftClipping_, v, "masterLeftClipping"); }
    bool masterRightClipping() const { return masterRightClipping_; }
    void setMasterRightClipping(bool v) { setIfChanged(masterRightClipping_, v, "masterRightClipping"); }

    std::vector<std::string> keyPathsForValuesAffectingKey(std::string_view key) const override;

protected:
    // "audibleVolume%d", "volumeEffectChannel%d", "crossfadeAssignment%d", "isPrecueing%d".
    std::optional<Value> valueForDynamicKey(std::string_view key) override;
    bool setValueForDynamicKey(const Value& value, std::string_view key) override;

private:
    float masterVolume_ = 1.0f;
    Ref<Effect> masterCrossfadeEffect_;
    Ref<MixerVideo> video_;
    std::int32_t masterCrossfadeStyle_ = 1;
    float masterVideoCrossfade_ = 0.5f;
    float preCueVolume_ = 1.0f;
    float preCueMix_ = 0.0f;
    float preCueCrossfade_ = 0.5f;
    bool splitCueMode_ = false;
    bool preCueingPossible_ = false;
    std::array<bool, channelCount> isPrecueing_{};
    std::array<Ref<Effect>, 2> volumeEffects_;
    std::array<std::int32_t, channelCount> crossfadeAssignments_{1, 2, 1, 2};
    std::int32_t mode_ = 0;
    float masterLeftMeter_ = 0.0f;
    float masterRightMeter_ = 0.0f;
    bool masterLeftClipping_ = false;
    bool masterRightClipping_ = false;
};

}  // namespace mixlo
