// SPDX-License-Identifier: GPL-3.0-or-later
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "Classes/MXAudioUnits/MXMixer.h"
#include "platform/audio/units/MatrixMixerUnit.h"
#include "platform/runtime/Log.h"
#include "tests/support/LogCapture.h"

namespace mixlo {
namespace {

using CapturedLog = test::LogCapture;

std::vector<float> unitLevels(AudioUnit& unit) {
    std::vector<float> levels(256);
    auto size = static_cast<std::uint32_t>(levels.size() * sizeof(float));
    EXPECT_EQ(unit.getProperty(kAudioUnitPropertyMatrixLevels, AudioUnitScope::Global, 0, levels.data(), &size),
              kAudioNoErr);
    levels.resize(size / sizeof(float));
    return levels;
}

TEST(MXMixer, DimensionsAreKnownFromCreationAndNullUnitGivesNoMixer) {
    EXPECT_EQ(MXMixer::initWithAudioUnit(nullptr), nullptr);
    auto mixer = MXMixer::initWithAudioUnit(make<MatrixMixerUnit>());
    EXPECT_EQ(mixer->numInputChannels(), 10u);
    EXPECT_EQ(mixer->numOutputChannels(), 4u);
}

TEST(MXMixer, InvalidCellsAreReportedAndIgnored) {
    auto unit = make<MatrixMixerUnit>();
    auto mixer = MXMixer::initWithAudioUnit(unit);
    mixer->setMatrixVolume(0.7f, 10, 4);  // overall volume: valid
    EXPECT_EQ(mixer->matrixVolume(10, 4), 0.7f);

    CapturedLog log;
    mixer->setMatrixVolume(1.0f, 11, 0);
    mixer->setMatrixVolume(1.0f, 0, 5);
    EXPECT_EQ(mixer->matrixVolume(11, 0), 0.0f);
    EXPECT_EQ(log.lines, (std::vector<std::string>{
                             "Error: accessing invalid matrix mixer element 11/0 (mixer channels: 10/4)",
                             "Error: accessing invalid matrix mixer element 0/5 (mixer channels: 10/4)",
                             "Error: accessing invalid matrix mixer element 11/0 (mixer channels: 10/4)",
                         }));
    mixer->applyVolumes();
    auto levels = unitLevels(*unit);
    std::vector<float> expected(55, 0.0f);
    expected[54] = 0.7f;
    EXPECT_EQ(levels, expected);
}

TEST(MXMixer, BusChannelAddressingVolumesAndReset) {
    auto unit = make<MatrixMixerUnit>();
    auto mixer = MXMixer::initWithAudioUnit(unit);
    mixer->setMatrixVolume(0.5f, 4, 1, 3);
    mixer->setInputVolume(0.25f, 4, 1);
    mixer->setOutputVolume(0.125f, 2);
    mixer->setMasterVolume(1.0f);
    EXPECT_EQ(unitLevels(*unit), std::vector<float>(55, 0.0f));  // nothing reaches the unit before applyVolumes

    mixer->applyVolumes();
    auto levels = unitLevels(*unit);
    EXPECT_EQ(levels[48], 0.5f);          // input channel 9, output 3
    EXPECT_EQ(levels[9 * 5 + 4], 0.25f);  // input volume column
    EXPECT_EQ(levels[10 * 5 + 2], 0.125f);
    EXPECT_EQ(levels[54], 1.0f);

    mixer->setMatrixVolume(0.3f, 4, 0, 0);
    mixer->resetMatrixVolumeForInputBus(4);
    EXPECT_EQ(mixer->matrixVolume(4, 1, 3), 0.0f);
    EXPECT_EQ(mixer->matrixVolume(4, 0, 0), 0.0f);
    EXPECT_EQ(mixer->matrixVolume(9, 4), 0.25f);  // input volume kept
}

TEST(MXMixer, FirstAccessReadsTheUnitsMatrix) {
    auto unit = make<MatrixMixerUnit>();
    std::vector<float> levels(55, 0.0f);
    levels[7] = 0.6f;
    ASSERT_EQ(unit->setProperty(kAudioUnitPropertyMatrixLevels, AudioUnitScope::Global, 0, levels.data(), 55 * 4),
              kAudioNoErr);
    auto mixer = MXMixer::initWithAudioUnit(unit);
    EXPECT_EQ(mixer->matrixVolume(1, 2), 0.6f);
}

TEST(MXMixer, RefusesAUnitOfOtherDimensions) {
    auto mixer = MXMixer::initWithAudioUnit(make<MatrixMixerUnit>());
    mixer->setMasterVolume(1.0f);
    CapturedLog log;
    auto smaller = make<MatrixMixerUnit>(3, 2);
    mixer->setAudioUnit(smaller);
    EXPECT_EQ(log.lines,
              (std::vector<std::string>{"Error: setting new mixer audio unit with different dimensions: 6x2 != 10x4"}));
    EXPECT_EQ(mixer->numInputChannels(), 10u);
    EXPECT_EQ(mixer->matrixVolume(10, 4), 1.0f);
    // The refused unit is not handed a matrix of the wrong size.
    log.lines.clear();
    mixer->applyVolumes();
    EXPECT_NE(mixer->err, kAudioNoErr);
    EXPECT_EQ(log.lines.size(), 1u);
    EXPECT_EQ(unitLevels(*smaller), std::vector<float>(21, 0.0f));
}

}  // namespace
}  // namespace mixlo
