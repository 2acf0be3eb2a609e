// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

// Peers' answers for one audio file: tempo from aubio, bpm-tools,
// soundstretch and the Vamp SDK's example estimator (each its own command), beats from aubio, and the key from
// Queen Mary DSP's key estimator used as it stands (its own chord profiles
// and its per-block key, the most frequent one taken).

#include <array>
#include <cctype>
#include <cmath>
#include <cstdio>
#include <cstdlib>
#include <fstream>
#include <iterator>
#include <map>
#include <optional>
#include <sstream>
#include <string>
#include <vector>

#include "dsp/keydetection/GetKeyMode.h"
#include "platform/audio/AudioTypes.h"
#include "tests/support/TestAudioFile.h"

namespace mixlo::bench {

// The output of a shell command, or nothing when it failed.
inline std::optional<std::string> commandOutput(const std::string& command) {
    FILE* pipe = popen(command.c_str(), "r");
    if (!pipe) return std::nullopt;
    std::string out;
    char buffer[4096];
    while (std::size_t n = std::fread(buffer, 1, sizeof buffer, pipe)) out.append(buffer, n);
    return pclose(pipe) == 0 ? std::optional<std::string>(out) : std::nullopt;
}

inline std::optional<double> firstNumber(const std::string& text, const std::string& after = {}) {
    const std::size_t at = after.empty() ? 0 : text.find(after);
    if (at == std::string::npos) return std::nullopt;
    const char* p = text.c_str() + at + after.size();
    while (*p && !(std::isdigit(static_cast<unsigned char>(*p)))) ++p;
    if (!*p) return std::nullopt;
    const double v = std::strtod(p, nullptr);
    return v > 0.0 ? std::optional<double>(v) : std::nullopt;
}

struct TempoPeer {
    const char* name;
    std::optional<double> (*run)(const std::string& wav);
};

inline const std::array<TempoPeer, 4>& tempoPeers() {
    static const std::array<TempoPeer, 4> peers = {{
        {"aubio",
         [](const std::string& wav) -> std::optional<double> {
             auto out = commandOutput("aubio tempo -i '" + wav + "' 2>/dev/null");
             return out ? firstNumber(*out) : std::nullopt;
         }},
        {"bpm-tools",
         [](const std::string& wav) -> std::optional<double> {
             auto out =
                 commandOutput("sox '" + wav + "' -t raw -r " + std::to_string(static_cast<int>(kSessionSampleRate)) +
                               " -e float -b 32 -c 1 - 2>/dev/null | bpm -f %0.3f");
             return out ? firstNumber(*out) : std::nullopt;
         }},
        {"soundstretch",
         [](const std::string& wav) -> std::optional<double> {
             auto out = commandOutput("soundstretch '" + wav + "' -bpm 2>&1");
             return out ? firstNumber(*out, "Detected BPM rate") : std::nullopt;
         }},
        // The Vamp SDK's example tempo estimator (it hears the first 10 s).
        {"vamp-fixedtempo",
         [](const std::string& wav) -> std::optional<double> {
             auto out = commandOutput(
                 "VAMP_PATH=/usr/lib/x86_64-linux-gnu/vamp vamp-simple-host "
                 "vamp-example-plugins:fixedtempo:tempo '" +
                 wav + "' 2>/dev/null");
             return out ? firstNumber(*out, ": ") : std::nullopt;
         }},
    }};
    return peers;
}

// aubio's beat times in seconds.
inline std::vector<double> aubioBeats(const std::string& wav) {
    std::vector<double> beats;
    if (auto out = commandOutput("aubio beat -i '" + wav + "' 2>/dev/null")) {
        std::istringstream in(*out);
        beats.assign(std::istream_iterator<double>(in), std::istream_iterator<double>());
    }
    return beats;
}

// The estimator's key as (tonic pitch class, minor), or nothing.
struct KeyAnswer {
    int tonic = 0;
    bool minor = false;
};

inline std::optional<KeyAnswer> qmKey(const std::string& wav) {
    const auto channels = test::readAudioFile(wav);
    if (channels.empty()) return std::nullopt;
    // The estimator's own defaults as a plugin host uses them: 10 s of
    // chroma averaged, a 10-block median.
    GetKeyMode estimator(static_cast<int>(kSessionSampleRate), 440.0f, 10.0, 10.0);
    const std::size_t block = estimator.getBlockSize(), hop = estimator.getHopSize();
    std::vector<double> frame(block);
    std::map<int, int> votes;
    const auto& left = channels.front();
    const auto& right = channels.back();
    for (std::size_t start = 0; start + block <= left.size(); start += hop) {
        for (std::size_t i = 0; i < block; ++i) frame[i] = 0.5 * (left[start + i] + right[start + i]);
        const int key = estimator.process(frame.data());
        if (key > 0) ++votes[key];
    }
    int best = 0, count = 0;
    for (auto [key, n] : votes)
        if (n > count) best = key, count = n;
    if (best <= 0) return std::nullopt;
    // 1 ... 12 the major keys from C, 13 ... 24 the minor keys from C.
    return KeyAnswer{(best - 1) % 12, best > 12};
}

}  // namespace mixlo::bench
