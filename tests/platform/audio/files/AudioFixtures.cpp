// SPDX-License-Identifier: GPL-3.0-or-later
#include "AudioFixtures.h"

#include <gtest/gtest.h>
#include <sndfile.h>

#include <array>
#include <cmath>
#include <cstdio>
#include <cstdlib>
#include <filesystem>

namespace mixlo::test {

void writeSine(const std::string& path, double freq, double rate, double seconds, int channels) {
    SF_INFO info{};
    info.samplerate = static_cast<int>(rate);
    info.channels = channels;
    std::string ext = std::filesystem::path(path).extension().string();
    if (ext == ".aif") info.format = SF_FORMAT_AIFF | SF_FORMAT_PCM_16;
    else if (ext == ".caf") info.format = SF_FORMAT_CAF | SF_FORMAT_FLOAT;
    else if (ext == ".flac") info.format = SF_FORMAT_FLAC | SF_FORMAT_PCM_16;
    else info.format = SF_FORMAT_WAV | SF_FORMAT_PCM_16;
    SNDFILE* f = sf_open(path.c_str(), SFM_WRITE, &info);
    ASSERT_TRUE(f) << sf_strerror(nullptr);
    auto frames = static_cast<std::size_t>(std::llround(rate * seconds));
    std::vector<float> data(frames * channels);
    for (std::size_t i = 0; i < frames; ++i) {
        float v = static_cast<float>(0.5 * std::sin(2 * M_PI * freq * static_cast<double>(i) / rate));
        data[i * channels] = v;
        if (channels == 2) data[i * 2 + 1] = v * 0.5f;
    }
    sf_writef_float(f, data.data(), static_cast<sf_count_t>(frames));
    sf_close(f);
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

double measuredDuration(const std::string& path) {
    std::string ext = std::filesystem::path(path).extension().string();
    std::string out = ext == ".m4a"
        ? run("ffprobe -v error -show_entries format=duration -of default=nw=1:nk=1 '" + path + "'")
        : run("soxi -D '" + path + "'");
    return std::atof(out.c_str());
}

double zeroCrossingFrequency(const std::vector<float>& s, double rate, std::size_t skip) {
    double first = -1, last = -1;
    int crossings = 0;
    for (std::size_t i = skip + 1; i + skip < s.size(); ++i) {
        if (s[i - 1] < 0 && s[i] >= 0) {
            double t = static_cast<double>(i - 1) + s[i - 1] / (s[i - 1] - s[i]);
            if (first < 0) first = t;
            last = t;
            ++crossings;
        }
    }
    return crossings < 2 ? 0.0 : (crossings - 1) * rate / (last - first);
}

}  // namespace mixlo::test
