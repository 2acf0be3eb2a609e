// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

// Artwork decodes counted per thread: the artwork decoder calls a hook that
// only programs linking ArtworkDecodes.cpp define.

#include <cstdint>

namespace mixlo::bench {

// Decodes started on the calling thread so far.
std::uint64_t artworkDecodesOnThisThread();
// Decodes started on every thread so far.
std::uint64_t artworkDecodesInAll();

}  // namespace mixlo::bench
