// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

#include <cstdint>

#include "Classes/MXAudioUnits/MXMixer.h"

namespace mixlo {

// Turns the model's mixer settings into the gain matrix of the main matrix
// mixer: 5 stereo input buses (0 deck 1, 1 deck 2, 2 and 3 the samplers of
// deck 1 and 2, 4 the record player) into 4 output channels (0-1 the main
// pair, 2-3 the headphone cue pair).
//
// Every setter stores its value, recomputes the rows it affects and pushes
// the whole matrix to the unit. Faders work on a cube law; the crossfader uses
// the curves of MXAudioUtilsApplyCrossfade.
//
// With `useSystemVolume` the main output level is not in the matrix (its gain
// there is 1.0): the main fader sets the unit's output volume parameter
// instead, a software stand-in for the device volume that never touches the
// desktop's own master volume.
class MXMainMixer : public MXMixer {
    MIXLO_OBJECT(MXMainMixer)
public:
    // Null for a null unit.
    static Ref<MXMainMixer> initWithAudioUnit(const Ref<AudioUnit>& unit);

    void setAudioUnit(const Ref<AudioUnit>& unit) override;
    void setInitialVolumes();

    std::int32_t mode() const { return mode_; }
    void setMode(std::int32_t mode);
    float mainOutVolume() const { return mainOutVolume_; }
    void setMainOutVolume(float volume);
    bool useSystemVolume() const { return useSystemVolume_; }
    void setUseSystemVolume(bool use);
    float masterCrossfade() const { return masterCrossfade_; }
    void setMasterCrossfade(float position);
    std::int32_t masterCrossfadeStyle() const { return masterCrossfadeStyle_; }
    void setMasterCrossfadeStyle(std::int32_t style);
    bool isPreCueingPossible() const { return preCueingPossible_; }
    void setPreCueingPossible(bool possible);
    float preCueVolume() const { return preCueVolume_; }
    void setPreCueVolume(float volume);
    float preCueMix() const { return preCueMix_; }
    void setPreCueMix(float mix);
    bool splitOutputMode() const { return splitOutputMode_; }
    void setSplitOutputMode(bool split);
    bool splitCueMode() const { return splitCueMode_; }
    void setSplitCueMode(bool split);

    void setTurntable1InputVolume(float volume) { setTurntableInputVolume(0, volume); }
    void setTurntable2InputVolume(float volume) { setTurntableInputVolume(1, volume); }
    void setTurntable1Gain(float decibels) { setTurntableGain(0, decibels); }
    void setTurntable2Gain(float decibels) { setTurntableGain(1, decibels); }
    void setTurntable1Pan(float pan) { setTurntablePan(0, pan); }
    void setTurntable2Pan(float pan) { setTurntablePan(1, pan); }
    void setTurntable1CrossfadeAssignment(std::int32_t side) { setTurntableCrossfadeAssignment(0, side); }
    void setTurntable2CrossfadeAssignment(std::int32_t side) { setTurntableCrossfadeAssignment(1, side); }
    void setIsPrecueing1(bool on) { setIsPrecueing(0, on); }
    void setIsPrecueing2(bool on) { setIsPrecueing(1, on); }

    // Index 0 is deck 1.
    float turntableInputVolume(int deck) const { return volumeInput_[deck]; }
    float turntableGain(int deck) const { return gain_[deck]; }
    float turntablePan(int deck) const { return pan_[deck]; }
    std::int32_t turntableCrossfadeAssignment(int deck) const { return crossfadeAssignment_[deck]; }
    bool isPrecueing(int deck) const { return isPrecueing_[deck]; }

private:
    MXMainMixer() = default;

    void setTurntableInputVolume(int deck, float volume);
    void setTurntableGain(int deck, float decibels);
    void setTurntablePan(int deck, float pan);
    void setTurntableCrossfadeAssignment(int deck, std::int32_t side);
    void setIsPrecueing(int deck, bool on);

    void updateDeckMatrix();
    void updateSamplerMatrix();
    void updateRecordPlayerMatrix();
    void updateMicrophoneMatrix() {}  // there is no microphone bus
    void updateOutputVolumes();
    void updateDeckInputVolume(int deck);
    void updateSystemVolume();
    float masterInCue() const;
    float cueGain() const;

    float volumeInput_[2] = {0.0f, 0.0f};
    float pan_[2] = {0.0f, 0.0f};
    float gain_[2] = {0.0f, 0.0f};
    std::int32_t crossfadeAssignment_[2] = {0, 0};
    bool isPrecueing_[2] = {false, false};
    bool useSystemVolume_ = false;
    bool preCueingPossible_ = false;
    bool splitOutputMode_ = false;
    bool splitCueMode_ = false;
    std::int32_t mode_ = 0;
    float mainOutVolume_ = 0.0f;
    float masterCrossfade_ = 0.0f;
    std::int32_t masterCrossfadeStyle_ = 0;
    float preCueVolume_ = 0.0f;
    float preCueMix_ = 0.0f;
};

}  // namespace mixlo
