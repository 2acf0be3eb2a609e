// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

#include <gtest/gtest.h>

#include <cmath>
#include <cstdint>
#include <string>
#include <vector>

#include "Classes/Model/Song.h"
#include "platform/audio/AudioTypes.h"
#include "tests/support/TestAudioFile.h"

namespace mixlo::test {

// The 120 BPM click track, 60 s of stereo float WAV. The left channel holds a
// one-frame click on every beat frame, its height telling the beat's number;
// the right channel is a ramp, frame x 2^-23, low enough for the limiter to
// stay transparent. Every rendered frame therefore says which file frame it
// came from, once the path's gain is known (`gainOfRamp`).
struct ClickFixture {
    static constexpr double kBpm = 120.0;
    static constexpr double kSeconds = 60.0;
    static constexpr double kBeatSeconds = 60.0 / kBpm;
    static constexpr int kBeats = 120;
    static constexpr double kRampStep = 1.0 / 8388608.0;  // 2^-23 per frame: exact in float up to 2^24 frames

    static std::int64_t frames() { return framesFromSeconds(kSeconds); }
    static std::int64_t beatFrame(int beat) { return framesFromSeconds(kBeatSeconds * beat); }
    static std::int64_t framesPerBeat() { return beatFrame(1); }
    // Beat k's click: (k + 1) / 256, so no two beats of the file share a height.
    static float clickHeight(int beat) { return static_cast<float>(beat + 1) / 256.0f; }
    static float ramp(std::int64_t frame) { return static_cast<float>(static_cast<double>(frame) * kRampStep); }

    // Writes the file; false, with `error` set when given, when it cannot be made.
    static bool writeFile(const std::string& path, std::string* error = nullptr) {
        const std::int64_t perBeat = framesPerBeat();
        return writeAudioFile(
            path, {}, frames(),
            [perBeat](std::int64_t i, float* frame) {
                frame[0] = i % perBeat == 0 ? clickHeight(static_cast<int>(i / perBeat)) : 0.0f;
                frame[1] = ramp(i);
            },
            error);
    }
    static void write(const std::string& path) {
        std::string error;
        ASSERT_TRUE(writeFile(path, &error)) << error;
    }

    // The song's known grid: quarter-note beats every 0.5 s, first down-beat 0, 4/4, 120 BPM.
    static void giveGrid(Song& song) {
        Array beats;
        for (int k = 0; k < kBeats; ++k) beats.push_back(Value(static_cast<float>(kBeatSeconds * k)));
        song.setBeats(Value(beats));
        song.setTimeSignatureIndex(4);
        song.setFirstDownBeatIndex(0);
        song.setBpm(static_cast<float>(kBpm));
    }

    // The path's gain on the ramp channel from its slope over `count` output
    // frames starting at `first`, which must hold straight play at rate 1.
    static double gainOfRamp(const std::vector<float>& ramp, std::size_t first, std::size_t count) {
        const double rise = static_cast<double>(ramp[first + count]) - static_cast<double>(ramp[first]);
        return rise / (static_cast<double>(count) * kRampStep);
    }
    // The file frame an output sample of the ramp channel came from.
    static double fileFrame(float rampSample, double gain) {
        return static_cast<double>(rampSample) / (gain * kRampStep);
    }
    static std::vector<double> fileFrames(const std::vector<float>& ramp, std::size_t first, std::size_t count,
                                          double gain) {
        std::vector<double> frames;
        frames.reserve(count);
        for (std::size_t i = first; i < first + count && i < ramp.size(); ++i)
            frames.push_back(fileFrame(ramp[i], gain));
        return frames;
    }
};

}  // namespace mixlo::test
