// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

#include <cstdint>
#include <optional>
#include <string>
#include <vector>

#include "platform/runtime/Value.h"

namespace mixlo::watch {

// How the watch reads the values of the phone's messages: a missing or
// ill-typed value reads as off, 0 or none; numbers that are not finite read
// as 0 and are held to their range before any conversion to an integer.
namespace PhoneValues {

inline constexpr std::size_t kMaxTextBytes = 4096;
inline constexpr std::size_t kMaxTransitions = 64;
inline constexpr double kMaxSeconds = 1.0e7;
inline constexpr double kMaxBpm = 999.0;
inline constexpr int kMaxArtworkSide = 1024;

struct PixelSize {
    int width = 0;
    int height = 0;
};

bool readBool(const Dictionary& message, const char* key);
// A number held to [low, high].
double readNumber(const Dictionary& message, const char* key, double low, double high);
// Whole seconds (0 to 10^7) and whole BPM (0 to 999), truncated as the phone's floats are.
std::int64_t readSeconds(const Dictionary& message, const char* key);
std::int64_t readBpm(const Dictionary& message, const char* key);
// Text of valid UTF-8 up to 4 KiB; anything else is none.
std::optional<std::string> readText(const Dictionary& message, const char* key);
// PNG bytes whose header declares a picture of 1 to 1024 px a side, and that
// size; anything else is none, so no decoder ever sees a huge declared size.
std::optional<PixelSize> readArtworkSize(const Value& value);
// The first 64 texts of an array, each read as readText does; others are skipped.
std::vector<std::string> readTexts(const Dictionary& message, const char* key);

}  // namespace PhoneValues
}  // namespace mixlo::watch
