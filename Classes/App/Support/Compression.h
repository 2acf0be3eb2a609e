// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

#include <optional>

#include "platform/runtime/Value.h"

namespace mixlo {

// One zlib stream (default level, with header and checksum). Empty in, empty
// out; nullopt when the compressor fails or the stream is damaged or incomplete.
std::optional<Data> compressedData(const Data& data);
std::optional<Data> decompressedData(const Data& data);

}  // namespace mixlo
