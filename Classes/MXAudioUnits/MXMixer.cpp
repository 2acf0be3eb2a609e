// SPDX-License-Identifier: GPL-3.0-or-later
#include "Classes/MXAudioUnits/MXMixer.h"

#include <algorithm>

#include "platform/audio/AudioDevice.h"
#include "platform/runtime/Error.h"
#include "platform/runtime/Log.h"

namespace mixlo {

Ref<MXMixer> MXMixer::initWithAudioUnit(const Ref<AudioUnit>& unit) {
    if (!unit) return nullptr;
    Ref<MXMixer> mixer(new MXMixer());
    mixer->setAudioUnit(unit);
    return mixer;
}

MXMixer::~MXMixer() = default;

void MXMixer::setAudioUnit(const Ref<AudioUnit>& unit) {
    if (unit == audioUnit()) return;
    MXAudioUnit::setAudioUnit(unit);
    if (unit) readVolumeMatrixDimensions();
}

void MXMixer::logFailure(const char* what, int line) const {
    auto error = Error::make(kAudioErrorDomain, err, what, err);
    log("%@ [%s:%d]", error, "MXMixer", line);
}

void MXMixer::readVolumeMatrixDimensions() {
    if (!audioUnit()) return;
    std::uint32_t dimensions[2] = {0, 0};
    std::uint32_t size = sizeof dimensions;
    err = audioUnit()->getProperty(kAudioUnitPropertyMatrixDimensions, AudioUnitScope::Global, 0, dimensions, &size);
    if (err != kAudioNoErr) {
        logFailure("Cannot read the mixer's matrix dimensions", __LINE__);
        return;
    }
    if (!volumeMatrix_.empty()) {
        if (dimensions[0] != numInputChannels_ || dimensions[1] != numOutputChannels_) {
            log("Error: setting new mixer audio unit with different dimensions: %dx%d != %dx%d", dimensions[0],
                dimensions[1], numInputChannels_, numOutputChannels_);
        }
        return;
    }
    numInputChannels_ = dimensions[0];
    numOutputChannels_ = dimensions[1];
}

void MXMixer::readVolumeMatrix() {
    volumeMatrix_.assign(std::size_t(numInputChannels_ + 1) * (numOutputChannels_ + 1), 0.0f);
    if (!audioUnit()) return;
    auto size = static_cast<std::uint32_t>(volumeMatrix_.size() * sizeof(float));
    err = audioUnit()->getProperty(kAudioUnitPropertyMatrixLevels, AudioUnitScope::Global, 0, volumeMatrix_.data(),
                                   &size);
    if (err != kAudioNoErr) logFailure("Cannot read the mixer's level matrix", __LINE__);
}

void MXMixer::applyVolumes() {
    if (!audioUnit()) return;
    if (volumeMatrix_.empty()) readVolumeMatrix();
    err = audioUnit()->setProperty(kAudioUnitPropertyMatrixLevels, AudioUnitScope::Global, 0, volumeMatrix_.data(),
                                   static_cast<std::uint32_t>(volumeMatrix_.size() * sizeof(float)));
    if (err != kAudioNoErr) logFailure("Cannot set the mixer's level matrix", __LINE__);
}

bool MXMixer::validCell(std::uint32_t input, std::uint32_t output) const {
    if (input <= numInputChannels_ && output <= numOutputChannels_) return true;
    log("Error: accessing invalid matrix mixer element %d/%d (mixer channels: %d/%d)", input, output, numInputChannels_,
        numOutputChannels_);
    return false;
}

float* MXMixer::cell(std::uint32_t input, std::uint32_t output) {
    if (volumeMatrix_.empty()) readVolumeMatrix();
    if (!validCell(input, output)) return nullptr;
    return &volumeMatrix_[std::size_t(input) * (numOutputChannels_ + 1) + output];
}

void MXMixer::setMatrixVolume(float volume, std::uint32_t atInput, std::uint32_t atOutput) {
    if (float* c = cell(atInput, atOutput)) *c = volume;
}

void MXMixer::setMatrixVolume(float volume, std::uint32_t atInputBus, std::uint32_t channel, std::uint32_t forOutput) {
    setMatrixVolume(volume, 2 * atInputBus + channel, forOutput);
}

float MXMixer::matrixVolume(std::uint32_t atInput, std::uint32_t atOutput) {
    const float* c = cell(atInput, atOutput);
    return c ? *c : 0.0f;
}

float MXMixer::matrixVolume(std::uint32_t atInputBus, std::uint32_t channel, std::uint32_t forOutput) {
    return matrixVolume(2 * atInputBus + channel, forOutput);
}

void MXMixer::resetMatrixVolumeForInputBus(std::uint32_t bus) {
    if (numOutputChannels_ == 0) readVolumeMatrixDimensions();
    if (numOutputChannels_ == 0) return;
    for (std::uint32_t channel = 0; channel < 2; ++channel) {
        for (std::uint32_t output = 0; output < numOutputChannels_; ++output)
            setMatrixVolume(0.0f, bus, channel, output);
    }
}

void MXMixer::setOutputVolume(float volume, std::uint32_t atOutput) {
    setMatrixVolume(volume, numInputChannels_, atOutput);
}

void MXMixer::setInputVolume(float volume, std::uint32_t atInput) {
    setMatrixVolume(volume, atInput, numOutputChannels_);
}

void MXMixer::setInputVolume(float volume, std::uint32_t atInputBus, std::uint32_t channel) {
    setInputVolume(volume, 2 * atInputBus + channel);
}

void MXMixer::setMasterVolume(float volume) { setMatrixVolume(volume, numInputChannels_, numOutputChannels_); }

MIXLO_DEFINE_CLASS(MXMixer, MXAudioUnit) {}

}  // namespace mixlo
