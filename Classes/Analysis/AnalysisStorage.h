// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

#include <cstddef>
#include <string_view>

#include "platform/runtime/Value.h"

namespace mixlo {

// The largest size a stored block may inflate to.
inline constexpr std::size_t kMaxInflatedBlockBytes = std::size_t{32} << 20;

// Replaces info[plain], when it is an array of numbers, by its values packed
// as big-endian 32-bit floats and zlib-compressed under info[compressed].
void compressFloatArray(Dictionary& info, std::string_view plain, std::string_view compressed);

// The reverse, when info[compressed] is a data object. False when it is not
// a zlib stream of whole floats within kMaxInflatedBlockBytes, or when it is
// present but not data: the information is then unusable. True (untouched)
// when the key is absent.
bool decompressFloatArray(Dictionary& info, std::string_view compressed, std::string_view plain);

// The same for a data object kept as it is (packed waveform samples):
// compressed under info[compressed] on saving; on reading, false when the
// entry is not data or does not inflate to whole elements of `elementSize`
// bytes within kMaxInflatedBlockBytes.
void compressDataBlock(Dictionary& info, std::string_view plain, std::string_view compressed);
bool decompressDataBlock(Dictionary& info, std::string_view compressed, std::string_view plain,
                         std::size_t elementSize);

}  // namespace mixlo
