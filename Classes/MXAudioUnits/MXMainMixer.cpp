// SPDX-License-Identifier: GPL-3.0-or-later
#include "Classes/MXAudioUnits/MXMainMixer.h"

#include <algorithm>
#include <cmath>

#include "Classes/MXAudioUnits/MXAudioUtils.h"
#include "platform/audio/units/MatrixMixerUnit.h"

namespace mixlo {

namespace {

constexpr std::uint32_t kSamplerBuses[] = {2, 3};
constexpr std::uint32_t kRecordPlayerBus = 4;
constexpr std::int32_t kExternalMixing = 1;

float cube(float x) { return x * x * x; }

}  // namespace

Ref<MXMainMixer> MXMainMixer::initWithAudioUnit(const Ref<AudioUnit>& unit) {
    if (!unit) return nullptr;
    Ref<MXMainMixer> mixer(new MXMainMixer());
    mixer->setAudioUnit(unit);
    return mixer;
}

void MXMainMixer::setAudioUnit(const Ref<AudioUnit>& unit) {
    const bool changed = unit != audioUnit();
    MXMixer::setAudioUnit(unit);
    // A replacement unit starts at full volume; carry the software main level over.
    if (changed && useSystemVolume_) updateSystemVolume();
}

void MXMainMixer::setInitialVolumes() {
    setMasterVolume(1.0f);
    setMainOutVolume(1.0f);
    for (std::uint32_t bus : {2u, 3u, 4u}) {
        setInputVolume(1.0f, bus, 0);
        setInputVolume(1.0f, bus, 1);
    }
    setPreCueingPossible(false);
    masterCrossfadeStyle_ = 0;
    masterCrossfade_ = 0.5f;
    for (int deck = 0; deck < 2; ++deck) {
        volumeInput_[deck] = 1.0f;
        crossfadeAssignment_[deck] = deck + 1;
        pan_[deck] = 0.0f;
        gain_[deck] = 0.0f;
        updateDeckInputVolume(deck);
    }
    setMode(0);
}

// Setters ---------------------------------------------------------------------

void MXMainMixer::setMode(std::int32_t mode) {
    setAndNotify(mode_, mode, "mode");
    updateOutputVolumes();
    resetMatrixVolumeForInputBus(0);
    resetMatrixVolumeForInputBus(1);
    updateDeckMatrix();
    updateRecordPlayerMatrix();
    updateSamplerMatrix();
    updateMicrophoneMatrix();
}

void MXMainMixer::setMainOutVolume(float volume) {
    setAndNotify(mainOutVolume_, volume, "mainOutVolume");
    updateSystemVolume();
    updateOutputVolumes();
}

void MXMainMixer::setUseSystemVolume(bool use) {
    setAndNotify(useSystemVolume_, use, "useSystemVolume");
    updateSystemVolume();
    updateOutputVolumes();
}

void MXMainMixer::setMasterCrossfade(float position) {
    setAndNotify(masterCrossfade_, position, "masterCrossfade");
    updateDeckMatrix();
}

void MXMainMixer::setMasterCrossfadeStyle(std::int32_t style) {
    setAndNotify(masterCrossfadeStyle_, style, "masterCrossfadeStyle");
    updateDeckMatrix();
}

void MXMainMixer::setPreCueingPossible(bool possible) {
    setAndNotify(preCueingPossible_, possible, "preCueingPossible");
    updateRecordPlayerMatrix();
}

void MXMainMixer::setPreCueVolume(float volume) {
    setAndNotify(preCueVolume_, volume, "preCueVolume");
    updateOutputVolumes();
}

void MXMainMixer::setPreCueMix(float mix) {
    setAndNotify(preCueMix_, mix, "preCueMix");
    updateDeckMatrix();
    updateSamplerMatrix();
}

void MXMainMixer::setSplitOutputMode(bool split) {
    setAndNotify(splitOutputMode_, split, "splitOutputMode");
    updateOutputVolumes();
    updateDeckMatrix();
    updateRecordPlayerMatrix();
    updateSamplerMatrix();
    updateMicrophoneMatrix();
}

void MXMainMixer::setSplitCueMode(bool split) {
    setAndNotify(splitCueMode_, split, "splitCueMode");
    updateDeckMatrix();
    updateRecordPlayerMatrix();
    updateSamplerMatrix();
}

void MXMainMixer::setTurntableInputVolume(int deck, float volume) {
    volumeInput_[deck] = volume;
    updateDeckMatrix();
}

void MXMainMixer::setTurntableGain(int deck, float decibels) {
    gain_[deck] = decibels;
    updateDeckInputVolume(deck);
}

void MXMainMixer::setTurntablePan(int deck, float pan) {
    pan_[deck] = pan;
    updateDeckInputVolume(deck);
}

void MXMainMixer::setTurntableCrossfadeAssignment(int deck, std::int32_t side) {
    crossfadeAssignment_[deck] = side;
    updateDeckMatrix();
}

void MXMainMixer::setIsPrecueing(int deck, bool on) {
    isPrecueing_[deck] = on;
    updateDeckMatrix();
}

// Updates -----------------------------------------------------------------------

// Headphone share of a pre-cued deck: full up to mix 0.5, then falling to 0 at 1.0.
float MXMainMixer::cueGain() const {
    const double share = std::min(2.0 * (1.0 - double(preCueMix_)), 1.0);
    return static_cast<float>(share * share * share);
}

// Headphone share of the master mix: rising from 0 at mix 0.0 to full at 0.5.
float MXMainMixer::masterInCue() const {
    const double share = std::min(2.0 * double(preCueMix_), 1.0);
    return static_cast<float>(share * share * share);
}

void MXMainMixer::updateDeckMatrix() {
    if (mode_ == kExternalMixing) {
        for (std::uint32_t deck = 0; deck < 2; ++deck) {
            setMatrixVolume(volumeInput_[deck], deck, 0, 2 * deck);
            setMatrixVolume(volumeInput_[deck], deck, 1, 2 * deck + 1);
        }
        applyVolumes();
        return;
    }
    float left = 1.0f, right = 1.0f;
    MXAudioUtilsApplyCrossfade(masterCrossfade_, masterCrossfadeStyle_, &left, &right);
    const float cueShare = cueGain();
    const float masterShare = masterInCue();

    for (std::uint32_t deck = 0; deck < 2; ++deck) {
        const std::int32_t side = crossfadeAssignment_[deck];
        const float x = side == 2 ? right : side == 1 ? left : 1.0f;
        const float main = x * cube(volumeInput_[deck]);
        const float switchOn = isPrecueing_[deck] ? 1.0f : 0.0f;
        const float cue = std::max(cueShare * switchOn, masterShare * main);
        if (splitOutputMode_) {
            for (std::uint32_t channel = 0; channel < 2; ++channel) {
                setMatrixVolume(main / 2, deck, channel, 0);
                setMatrixVolume(cue / 2, deck, channel, 1);
                setMatrixVolume(0.0f, deck, channel, 2);
                setMatrixVolume(0.0f, deck, channel, 3);
            }
            continue;
        }
        setMatrixVolume(main, deck, 0, 0);
        setMatrixVolume(main, deck, 1, 1);
        setMatrixVolume(0.0f, deck, 1, 0);
        setMatrixVolume(0.0f, deck, 0, 1);
        if (splitCueMode_) {
            for (std::uint32_t channel = 0; channel < 2; ++channel) {
                setMatrixVolume(cueShare * switchOn / 2, deck, channel, 2);
                setMatrixVolume(masterShare * main / 2, deck, channel, 3);
            }
        } else {
            setMatrixVolume(cue, deck, 0, 2);
            setMatrixVolume(cue, deck, 1, 3);
            setMatrixVolume(0.0f, deck, 1, 2);
            setMatrixVolume(0.0f, deck, 0, 3);
        }
    }
    applyVolumes();
}

void MXMainMixer::updateSamplerMatrix() {
    const float masterShare = masterInCue();
    for (std::uint32_t bus : kSamplerBuses) {
        resetMatrixVolumeForInputBus(bus);
        if (mode_ == kExternalMixing) {
            const std::uint32_t first = bus == 2 ? 0 : 2;
            setMatrixVolume(1.0f, bus, 0, first);
            setMatrixVolume(1.0f, bus, 1, first + 1);
        } else if (splitOutputMode_) {
            setMatrixVolume(0.5f, bus, 0, 0);
            setMatrixVolume(0.5f, bus, 1, 0);
            setMatrixVolume(masterShare / 2, bus, 0, 1);
            setMatrixVolume(masterShare / 2, bus, 1, 1);
        } else {
            setMatrixVolume(1.0f, bus, 0, 0);
            setMatrixVolume(1.0f, bus, 1, 1);
            if (splitCueMode_) {
                setMatrixVolume(masterShare / 2, bus, 0, 3);
                setMatrixVolume(masterShare / 2, bus, 1, 3);
            } else {
                setMatrixVolume(masterShare, bus, 0, 2);
                setMatrixVolume(masterShare, bus, 1, 3);
            }
        }
    }
    applyVolumes();
}

void MXMainMixer::updateRecordPlayerMatrix() {
    const std::uint32_t bus = kRecordPlayerBus;
    resetMatrixVolumeForInputBus(bus);
    if (mode_ == kExternalMixing) {
        // silent
    } else if (!preCueingPossible_) {
        setMatrixVolume(1.0f, bus, 0, 0);
        setMatrixVolume(1.0f, bus, 1, 1);
    } else if (splitOutputMode_) {
        setMatrixVolume(0.5f, bus, 0, 1);
        setMatrixVolume(0.5f, bus, 1, 1);
    } else if (splitCueMode_) {
        setMatrixVolume(0.5f, bus, 0, 2);
        setMatrixVolume(0.5f, bus, 1, 2);
    } else {
        setMatrixVolume(1.0f, bus, 0, 2);
        setMatrixVolume(1.0f, bus, 1, 3);
    }
    applyVolumes();
}

void MXMainMixer::updateOutputVolumes() {
    const float main = useSystemVolume_ ? 1.0f : cube(mainOutVolume_);
    const float cue = cube(preCueVolume_);
    if (mode_ == kExternalMixing) {
        for (std::uint32_t output = 0; output < 4; ++output) setOutputVolume(main, output);
    } else {
        setOutputVolume(main, 0);
        setOutputVolume(splitOutputMode_ ? cue : main, 1);
        setOutputVolume(cue, 2);
        setOutputVolume(cue, 3);
    }
    applyVolumes();
}

void MXMainMixer::updateDeckInputVolume(int deck) {
    const float pan = pan_[deck];
    const float g = std::pow(10.0f, gain_[deck] * 0.05f);
    const float left = pan <= 0.0f ? g : (1.0f - pan) * g;
    const float right = pan <= 0.0f ? (1.0f + pan) * g : g;
    setInputVolume(left, deck, 0);
    setInputVolume(right, deck, 1);
    applyVolumes();
}

void MXMainMixer::updateSystemVolume() {
    const Ref<AudioUnit>& unit = audioUnit();
    if (!unit) return;
    const float level = useSystemVolume_ ? cube(mainOutVolume_) : 1.0f;
    err = unit->setParameter(MatrixMixerUnit::kVolume, AudioUnitScope::Output, 0, std::clamp(level, 0.0f, 1.0f));
}

MIXLO_DEFINE_CLASS(MXMainMixer, MXMixer) {
    builder.property("mode", &MXMainMixer::mode, &MXMainMixer::setMode);
    builder.property("mainOutVolume", &MXMainMixer::mainOutVolume, &MXMainMixer::setMainOutVolume);
    builder.property("useSystemVolume", &MXMainMixer::useSystemVolume, &MXMainMixer::setUseSystemVolume);
    builder.property("masterCrossfade", &MXMainMixer::masterCrossfade, &MXMainMixer::setMasterCrossfade);
    builder.property("masterCrossfadeStyle", &MXMainMixer::masterCrossfadeStyle, &MXMainMixer::setMasterCrossfadeStyle);
    builder.property("preCueingPossible", &MXMainMixer::isPreCueingPossible, &MXMainMixer::setPreCueingPossible);
    builder.property("preCueVolume", &MXMainMixer::preCueVolume, &MXMainMixer::setPreCueVolume);
    builder.property("preCueMix", &MXMainMixer::preCueMix, &MXMainMixer::setPreCueMix);
    builder.property("splitOutputMode", &MXMainMixer::splitOutputMode, &MXMainMixer::setSplitOutputMode);
    builder.property("splitCueMode", &MXMainMixer::splitCueMode, &MXMainMixer::setSplitCueMode);
    // The per-deck settings are bound by key ("turntable1Gain", "isPrecueing2", ...).
    for (int deck = 0; deck < 2; ++deck) {
        const std::string n = std::to_string(deck + 1);
        builder.property(
            "turntable" + n + "InputVolume", [deck](MXMainMixer& m) { return Value(m.turntableInputVolume(deck)); },
            [deck](MXMainMixer& m, const Value& v) {
                m.setTurntableInputVolume(deck, ValueTraits<float>::fromValue(v));
            });
        builder.property(
            "turntable" + n + "Gain", [deck](MXMainMixer& m) { return Value(m.turntableGain(deck)); },
            [deck](MXMainMixer& m, const Value& v) { m.setTurntableGain(deck, ValueTraits<float>::fromValue(v)); });
        builder.property(
            "turntable" + n + "Pan", [deck](MXMainMixer& m) { return Value(m.turntablePan(deck)); },
            [deck](MXMainMixer& m, const Value& v) { m.setTurntablePan(deck, ValueTraits<float>::fromValue(v)); });
        builder.property(
            "turntable" + n + "CrossfadeAssignment",
            [deck](MXMainMixer& m) { return Value(m.turntableCrossfadeAssignment(deck)); },
            [deck](MXMainMixer& m, const Value& v) {
                m.setTurntableCrossfadeAssignment(deck, ValueTraits<std::int32_t>::fromValue(v));
            });
        builder.property(
            "isPrecueing" + n, [deck](MXMainMixer& m) { return Value(m.isPrecueing(deck)); },
            [deck](MXMainMixer& m, const Value& v) { m.setIsPrecueing(deck, ValueTraits<bool>::fromValue(v)); });
    }
}

}  // namespace mixlo
