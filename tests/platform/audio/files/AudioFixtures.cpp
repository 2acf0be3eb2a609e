// SPDX-License-Identifier: GPL-3.0-or-later
#include "AudioFixtures.h"

#include <gtest/gtest.h>

#include <array>
#include <cstdio>
#include <filesystem>

#include "tests/support/TestSignals.h"

namespace mixlo::test {

void writeSine(const std::string& path, double freq, double rate, double seconds, int channels) {
    const bool floats = std::filesystem::path(path).extension() == ".caf";
    const AudioFileFormat format{rate, channels,
                                 floats ? AudioFileFormat::Samples::Float32 : AudioFileFormat::Samples::Pcm16};
    std::string error;
    ASSERT_TRUE(writeAudioFile(
        path, format, framesFromSeconds(seconds, rate),
        [&](std::int64_t i, float* frame) {
            frame[0] = sineSample(freq, i, 0.5f, rate);
            if (channels == 2) frame[1] = frame[0] * 0.5f;
        },
        &error))
        << error;
}

std::string run(const std::string& command) {
    std::string output;
    FILE* pipe = popen((command + " 2>&1").c_str(), "r");
    if (!pipe) {
        ADD_FAILURE() << "cannot run " << command;
        return output;
    }
    std::array<char, 512> chunk;
    while (std::fgets(chunk.data(), chunk.size(), pipe)) output += chunk.data();
    int status = pclose(pipe);
    EXPECT_EQ(status, 0) << command << "\n" << output;
    return output;
}

}  // namespace mixlo::test
