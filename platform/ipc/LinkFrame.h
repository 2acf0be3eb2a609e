// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

#include <cstddef>
#include <cstdint>
#include <optional>
#include <string>

#include "platform/runtime/Value.h"

namespace mixlo::ipc {

// A frame on the link: a 4-byte big-endian length (1 byte to 1 MiB), then a
// binary property list whose root is a dictionary with a string "type".
inline constexpr std::size_t kFrameHeaderSize = 4;
inline constexpr std::size_t kMaxFrameBody = 1024 * 1024;

// The framed bytes, or nothing when the dictionary cannot be written or is too large.
std::optional<Data> encodeFrame(const Dictionary& frame);

// The body length a header announces, or nothing when it lies outside the bounds.
std::optional<std::size_t> frameBodyLength(const std::uint8_t* header);

// Reads one body: the dictionary, or nothing with *reason saying why it was refused
// (not a binary property list, damaged, not a dictionary, no "type").
std::optional<Dictionary> decodeFrameBody(const std::uint8_t* body, std::size_t size, std::string* reason);

}  // namespace mixlo::ipc
