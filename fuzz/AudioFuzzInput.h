// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

#include <cstddef>
#include <cstdlib>
#include <iterator>
#include <string_view>

// An audio fuzz input is one byte that picks the file's name extension (and
// with it the reader that opens the file), then the file's bytes.
namespace mixlo::fuzz {

inline constexpr const char* kAudioExtensions[] = {"wav", "aif", "caf", "flac", "mp3", "ogg", "mov", "m4a"};

inline const char* audioExtensionFor(unsigned char selector) {
    return kAudioExtensions[selector % std::size(kAudioExtensions)];
}

// The selector of one of the extensions above.
inline unsigned char audioSelectorFor(std::string_view extension) {
    for (std::size_t i = 0; i < std::size(kAudioExtensions); ++i)
        if (extension == kAudioExtensions[i]) return static_cast<unsigned char>(i);
    std::abort();
}

}  // namespace mixlo::fuzz
