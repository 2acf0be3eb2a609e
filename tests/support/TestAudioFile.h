// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

#include <cstdint>
#include <functional>
#include <string>
#include <vector>

#include "platform/audio/AudioTypes.h"

namespace mixlo::test {

// How a fixture file stores its audio. The container follows the file's
// extension (.wav, .aif, .caf, .flac); FLAC holds 16-bit samples only.
struct AudioFileFormat {
    enum class Samples { Float32, Pcm16 };
    double sampleRate = kSessionSampleRate;
    int channels = 2;
    Samples samples = Samples::Float32;
};

// Gives the samples of one frame, one per channel, into `frame`.
using FrameWriter = std::function<void(std::int64_t index, float* frame)>;

// Writes `frames` frames to `path` (replacing any file there) through
// libsndfile; false, with `error` set when given, when the file cannot be made.
bool writeAudioFile(const std::string& path, const AudioFileFormat& format, std::int64_t frames,
                    const FrameWriter& frame, std::string* error = nullptr);

// A sine at `amplitude` on every channel, `seconds` long at the format's rate.
bool writeSineFile(const std::string& path, const AudioFileFormat& format, double frequency, double seconds,
                   float amplitude = 0.5f);

// The channels of a file libsndfile reads, one vector each; none when it cannot be read.
std::vector<std::vector<float>> readAudioFile(const std::string& path);

// Duration in seconds as soxi reports it, or ffprobe for MPEG-4 files (.m4a,
// .mp4); -1 when the tool gives no answer.
double measuredDuration(const std::string& path);

}  // namespace mixlo::test
