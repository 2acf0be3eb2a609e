// SPDX-License-Identifier: GPL-3.0-or-later
#include "tests/support/TestAudioFile.h"

#include <sndfile.h>

#include <algorithm>
#include <cstdlib>
#include <filesystem>
#include <vector>

#include "tests/support/Processes.h"
#include "tests/support/TestSignals.h"

namespace mixlo::test {

namespace {

int containerOf(const std::string& path) {
    const std::string ext = std::filesystem::path(path).extension().string();
    if (ext == ".aif" || ext == ".aiff") return SF_FORMAT_AIFF;
    if (ext == ".caf") return SF_FORMAT_CAF;
    if (ext == ".flac") return SF_FORMAT_FLAC;
    return SF_FORMAT_WAV;
}

}  // namespace

bool writeAudioFile(const std::string& path, const AudioFileFormat& format, std::int64_t frames,
                    const FrameWriter& frame, std::string* error) {
    SF_INFO info{};
    info.samplerate = static_cast<int>(format.sampleRate);
    info.channels = format.channels;
    info.format = containerOf(path) |
                  (format.samples == AudioFileFormat::Samples::Pcm16 ? SF_FORMAT_PCM_16 : SF_FORMAT_FLOAT);
    SNDFILE* file = sf_open(path.c_str(), SFM_WRITE, &info);
    if (!file) {
        if (error) *error = path + ": " + sf_strerror(nullptr);
        return false;
    }
    // Written in blocks, so an hour-long fixture needs no hour of memory.
    constexpr std::int64_t kBlock = 8192;
    const auto channels = static_cast<std::size_t>(format.channels);
    std::vector<float> block(static_cast<std::size_t>(kBlock) * channels);
    bool written = true;
    for (std::int64_t start = 0; start < frames && written; start += kBlock) {
        const std::int64_t n = std::min(kBlock, frames - start);
        for (std::int64_t i = 0; i < n; ++i) frame(start + i, &block[static_cast<std::size_t>(i) * channels]);
        written = sf_writef_float(file, block.data(), n) == n;
    }
    if (!written && error) *error = path + ": " + sf_strerror(file);
    return sf_close(file) == 0 && written;
}

bool writeSineFile(const std::string& path, const AudioFileFormat& format, double frequency, double seconds,
                   float amplitude) {
    return writeAudioFile(path, format, framesFromSeconds(seconds, format.sampleRate),
                          [&](std::int64_t i, float* frame) {
                              const float v = sineSample(frequency, i, amplitude, format.sampleRate);
                              for (int c = 0; c < format.channels; ++c) frame[c] = v;
                          });
}

std::vector<std::vector<float>> readAudioFile(const std::string& path) {
    SF_INFO info{};
    SNDFILE* file = sf_open(path.c_str(), SFM_READ, &info);
    if (!file) return {};
    std::vector<float> interleaved(static_cast<std::size_t>(info.frames * info.channels));
    const sf_count_t frames = sf_readf_float(file, interleaved.data(), info.frames);
    sf_close(file);
    const auto channels = static_cast<std::size_t>(info.channels);
    std::vector<std::vector<float>> out(channels);
    for (auto& channel : out) channel.reserve(static_cast<std::size_t>(frames));
    for (sf_count_t i = 0; i < frames; ++i) {
        for (std::size_t c = 0; c < channels; ++c)
            out[c].push_back(interleaved[static_cast<std::size_t>(i) * channels + c]);
    }
    return out;
}

double measuredDuration(const std::string& path) {
    const std::string ext = std::filesystem::path(path).extension().string();
    const std::string out =
        ext == ".m4a" || ext == ".mp4"
            ? commandOutput("ffprobe -v error -show_entries format=duration -of csv=p=0 '" + path + "' 2>/dev/null")
            : commandOutput("soxi -D '" + path + "' 2>/dev/null");
    return out.empty() ? -1.0 : std::atof(out.c_str());
}

}  // namespace mixlo::test
