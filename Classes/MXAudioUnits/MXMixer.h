// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

#include <cstdint>
#include <vector>

#include "Classes/MXAudioUnits/MXAudioUnit.h"
#include "platform/audio/AudioUnit.h"
#include "platform/runtime/ClassInfo.h"
#include "platform/runtime/Object.h"

namespace mixlo {

// Holds the level matrix of a matrix mixer unit in memory. Cells change one
// by one by input and output channel (input bus b, channel c is input channel
// 2b + c); `applyVolumes` hands the whole matrix to the unit in one property
// call. The layout is the unit's: (inputs + 1) x (outputs + 1) floats, the last
// column the input volumes, the last row the output volumes, the corner the
// overall volume.
//
// The first cell access reads the unit's matrix; from then on the in-memory
// matrix is the master copy. Main thread only.
class MXMixer : public MXAudioUnit {
    MIXLO_OBJECT(MXMixer)
public:
    // Null for a null unit.
    static Ref<MXMixer> initWithAudioUnit(const Ref<AudioUnit>& unit);
    ~MXMixer() override;

    // A new unit (not the current one again) is stored and its dimensions read;
    // a unit of other dimensions than the matrix already held is refused with
    // an error message, keeping the dimensions and the matrix.
    void setAudioUnit(const Ref<AudioUnit>& unit) override;

    // Cells: input <= inputs, output <= outputs (the volume row and column
    // included). Any other cell logs an error and is ignored; reading it gives 0.
    void setMatrixVolume(float volume, std::uint32_t atInput, std::uint32_t atOutput);
    void setMatrixVolume(float volume, std::uint32_t atInputBus, std::uint32_t channel, std::uint32_t forOutput);
    float matrixVolume(std::uint32_t atInput, std::uint32_t atOutput);
    float matrixVolume(std::uint32_t atInputBus, std::uint32_t channel, std::uint32_t forOutput);
    // Zeroes the crosspoints of both channels of a bus; the input volumes stay.
    void resetMatrixVolumeForInputBus(std::uint32_t bus);
    void setOutputVolume(float volume, std::uint32_t atOutput);
    void setInputVolume(float volume, std::uint32_t atInput);
    void setInputVolume(float volume, std::uint32_t atInputBus, std::uint32_t channel);
    void setMasterVolume(float volume);

    void applyVolumes();
    void readVolumeMatrixDimensions();
    void readVolumeMatrix();

    std::uint32_t numInputChannels() const { return numInputChannels_; }
    std::uint32_t numOutputChannels() const { return numOutputChannels_; }

protected:
    MXMixer() = default;

private:
    bool validCell(std::uint32_t input, std::uint32_t output) const;
    float* cell(std::uint32_t input, std::uint32_t output);
    void logFailure(const char* what, int line) const;

    std::uint32_t numInputChannels_ = 0;
    std::uint32_t numOutputChannels_ = 0;
    std::vector<float> volumeMatrix_;  // empty until first read
};

}  // namespace mixlo
