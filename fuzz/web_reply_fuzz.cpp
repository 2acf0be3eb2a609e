// SPDX-License-Identifier: GPL-3.0-or-later
// Reads any bytes as a web API reply to each kind of request the client
// makes (search, audio features, track lookups, pages and single objects):
// the reader must refuse or map them, never crash, hang or grow without bound.
#include <cstddef>
#include <cstdint>
#include <string_view>

#include "External/MediaLibrary/MediaLibrary/WebAPI/QOCSpotifyResponseSerializer.h"
#include "platform/net/JsonReply.h"

using namespace mixlo;

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* bytes, std::size_t size) {
    auto reply = parseJsonReply({reinterpret_cast<const char*>(bytes), size}, nullptr);
    if (!reply) return 0;
    for (const char* url :
         {"https://api.example/v1/search?q=a%20b", "https://api.example/v1/audio-features?ids=a",
          "https://api.example/v1/tracks?ids=a", "https://api.example/v1/me/tracks", "https://api.example/v1/me"}) {
        Ref<Error> error;
        QOCSpotifyResponseSerializer::responseObject(*reply, url, &error);
    }
    return 0;
}
