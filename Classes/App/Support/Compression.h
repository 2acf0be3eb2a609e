// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

#include <cstddef>
#include <cstdint>
#include <optional>

#include "platform/runtime/Value.h"

namespace mixlo {

// One zlib stream (default level, with header and checksum). Empty in, empty
// out; nullopt when the compressor fails or the stream is damaged or incomplete.
std::optional<Data> compressedData(const Data& data);
// Also nullopt when the stream would inflate to more than maxSize bytes: it
// stops there, so a small hostile stream cannot claim gigabytes.
std::optional<Data> decompressedData(const Data& data, std::size_t maxSize = SIZE_MAX);

}  // namespace mixlo
