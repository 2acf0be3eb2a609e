// SPDX-License-Identifier: GPL-3.0-or-later
// Reads any bytes as a stored streaming track: a track that reads keeps a
// track URI with a valid id and only https pictures, and its stored form
// reads back to the same stored form.
#include <cstddef>
#include <cstdint>
#include <cstdlib>

#include "External/MediaLibrary/MediaLibrary/WebAPI/QOCSpotifyTrack.h"
#include "platform/net/JsonReply.h"

using namespace mixlo;

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* bytes, std::size_t size) {
    auto archive = parseJsonReply({reinterpret_cast<const char*>(bytes), size}, nullptr);
    if (!archive) return 0;
    auto track = QOCSpotifyTrack::fromArchive(*archive);
    if (!track) return 0;
    if (!QOCSpotifyTrack::trackIdForURI(track->uri())) std::abort();
    for (const auto& [size, image] : track->images())
        if (image.URL.rfind("https://", 0) != 0) std::abort();
    const auto stored = track->archive();
    auto again = QOCSpotifyTrack::fromArchive(stored);
    if (!again || again->archive() != stored) std::abort();
    return 0;
}
