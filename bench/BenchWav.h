// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

#include <cstdint>
#include <cstdio>
#include <functional>
#include <string>

// Writes a 44100 Hz stereo 32-bit float WAV whose frames `frame(i, left, right)` gives.
// The benchmarks make their fixtures this way so they need no audio library of their own.
inline bool writeStereoFloatWav(const std::string& path, std::int64_t frames,
                                const std::function<void(std::int64_t, float&, float&)>& frame) {
    FILE* f = std::fopen(path.c_str(), "wb");
    if (!f) return false;
    auto u32 = [&](std::uint32_t v) { std::fwrite(&v, 4, 1, f); };
    auto u16 = [&](std::uint16_t v) { std::fwrite(&v, 2, 1, f); };
    const auto bytes = static_cast<std::uint32_t>(frames * 2 * sizeof(float));
    std::fwrite("RIFF", 1, 4, f);
    u32(36 + bytes);
    std::fwrite("WAVEfmt ", 1, 8, f);
    u32(16);
    u16(3);  // IEEE float
    u16(2);
    u32(44100);
    u32(44100 * 8);
    u16(8);
    u16(32);
    std::fwrite("data", 1, 4, f);
    u32(bytes);
    for (std::int64_t i = 0; i < frames; ++i) {
        float lr[2] = {0.0f, 0.0f};
        frame(i, lr[0], lr[1]);
        std::fwrite(lr, sizeof(float), 2, f);
    }
    return std::fclose(f) == 0;
}
