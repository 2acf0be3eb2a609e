// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

#include <string>

#include "Classes/Widgets/Library/PViTunesItemCell.h"

namespace mixlo {

// Store row artwork: fetched only from https addresses without credentials,
// at most 4 MiB, through the store's authorities; PNG pictures of at most
// 1024 points a side are decoded on the store's queue and kept in a shared
// image cache by address. Anything else leaves the slot empty.
class StoreArtworkLoader {
public:
    static constexpr std::size_t kBodyLimit = 4u << 20;
    static constexpr std::uint32_t kMaxSide = 1024;

    // The loader the store's rows use (main thread); `caFile` empty: the system's authorities.
    static PViTunesItemCell::ArtworkLoader loader(std::string caFile);
    // Whether the shared cache holds the picture of `url`.
    static bool isCached(const std::string& url);
};

}  // namespace mixlo
