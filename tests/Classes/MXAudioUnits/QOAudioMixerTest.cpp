// SPDX-License-Identifier: GPL-3.0-or-later
#include <gtest/gtest.h>

#include <stdexcept>
#include <vector>

#include "Classes/MXAudioUnits/QOAudioMixer.h"

namespace mixlo {
namespace {

TEST(QOAudioMixer, InputVolumeIsCubedOnTheDiagonal) {
    auto mixer = QOAudioMixer::initWithInputBusCount(3, 2, 4);
    EXPECT_EQ(mixer->inputVolumeMatrix(1), (std::vector<float>{1, 0, 0, 0, 0, 1, 0, 0}));
    mixer->setInputVolume(0.5f, 1);
    EXPECT_EQ(mixer->inputVolumeMatrix(1), (std::vector<float>{0.125f, 0, 0, 0, 0, 0.125f, 0, 0}));
    EXPECT_EQ(mixer->outputVolume(), 1.0f);
}

TEST(QOAudioMixer, MatrixIsCopied) {
    auto mixer = QOAudioMixer::initWithInputBusCount(2, 2, 2);
    float cells[] = {0.1f, 0.2f, 0.3f, 0.4f};
    mixer->setInputVolumeMatrix(cells, 1);
    cells[0] = 9;
    EXPECT_EQ(mixer->inputVolumeMatrix(1), (std::vector<float>{0.1f, 0.2f, 0.3f, 0.4f}));
    EXPECT_EQ(mixer->inputVolumeMatrix(0), (std::vector<float>{1, 0, 0, 1}));
}

TEST(QOAudioMixer, OutOfBoundsBusesAndChannelsThrow) {
    auto mixer = QOAudioMixer::initWithInputBusCount(2, 2, 4);
    float cells[8] = {};
    auto expectMessage = [](auto&& call, const char* message) {
        try {
            call();
            ADD_FAILURE() << "no exception for " << message;
        } catch (const std::invalid_argument& e) {
            EXPECT_STREQ(e.what(), message);
        }
    };
    expectMessage([&] { mixer->setInputVolumeMatrix(cells, 2); }, "Bus 2 out of bounds 2");
    expectMessage([&] { mixer->setInputVolume(1.0f, 5); }, "Bus 5 out of bounds 2");
    expectMessage([&] { mixer->setMeteringEnabled(true, 2); }, "Bus 2 out of bounds 2");
    expectMessage([&] { mixer->currentMeteringValueForChannel(2, 0); }, "Channel 2 out of bounds 2");
    EXPECT_EQ(mixer->currentMeteringValueForChannel(1, 1), 0.0f);
}

}  // namespace
}  // namespace mixlo
