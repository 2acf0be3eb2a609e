// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

#include <array>
#include <cstddef>
#include <cstdint>
#include <memory>
#include <optional>

#include "platform/runtime/Error.h"

namespace mixlo {

// Judges the musical key of the audio fed to it.
//
// Keys are numbered 0 ... 23: 0 ... 11 are the major keys with the tonics A,
// B flat, B, C, ... G sharp (pitch class (i + 9) mod 12), 12 ... 23 the minor
// keys with the same tonics in the same order.
class KeyDetector {
public:
    static constexpr int kKeyCount = 24;

    struct Result {
        // The most probable key, or -1 when no key is likelier than none.
        int key = -1;
        // One value per key, each at least 0, summing to 1 (or all 0).
        std::array<float, kKeyCount> probabilities{};
    };

    virtual ~KeyDetector() = default;
    // Feeds frames of each channel.
    virtual void process(const float* const* channels, std::size_t frames) = 0;
    // Judges everything fed so far. Empty when there was too little audio
    // (under about 0.75 s) to judge. Nothing is fed after finishing.
    virtual std::optional<Result> finish() = 0;
};

// A detector on the averaged chromagram of Queen Mary DSP's key estimator:
// the key whose major or minor profile correlates best with the chroma's
// twelve pitch classes. The audio is mixed to mono and brought to the session rate
// first: the estimator's chromagram reaches above 2 kHz after it decimates
// by 8. Judges up to the last minute
// of what it was fed. Fails for an unusable rate or no channels or more than
// two.
std::unique_ptr<KeyDetector> makeKeyDetector(double sampleRate, std::uint32_t channels, Ref<Error>* error);

}  // namespace mixlo
