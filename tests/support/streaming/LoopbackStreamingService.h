// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

#include <string>

#include "tests/support/streaming/LoopbackServer.h"

namespace mixlo::test {

// The whole streaming service on loopback, for tests of the real program: the
// web API (also the accounts site, which sends the browser straight back with
// a code, as it does for a user who signed in before; a page asked for with a
// PKCE S256 challenge gives a code that swaps only with its verifier), the
// token service (swapping only a correctly signed code), and stream delivery. One premium
// user "u1"; the chart lists one 20 s track "Tone" (id "tone1k"), a sine of
// `toneHz` on both channels, served as Ogg Vorbis.
class LoopbackStreamingService {
public:
    static constexpr const char* kSigningKey = "0123456789abcdef";
    static constexpr const char* kChartPath = "/v1/users/spotify/playlists/4hOKQuZbraPDIfaGbM3lKI";
    static constexpr const char* kToneAudioPath = "/stream/v1/tracks/tone1k/audio";

    // `folder` holds the tone's files.
    explicit LoopbackStreamingService(const std::string& folder, double toneHz = 1000);

    // Writes "Streaming.json" naming these servers and their authority into
    // `folder` (mode 0600, as the program asks) and returns its path.
    std::string writeConfiguration(const std::string& folder) const;

    LoopbackServer api, tokens, stream;
};

}  // namespace mixlo::test
