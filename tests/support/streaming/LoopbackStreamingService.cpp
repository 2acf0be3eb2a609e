// SPDX-License-Identifier: GPL-3.0-or-later
#include "tests/support/streaming/LoopbackStreamingService.h"

#include <sys/stat.h>

#include <fstream>
#include <map>
#include <memory>
#include <mutex>
#include <nlohmann/json.hpp>
#include <sstream>

#include "platform/security/Crypto.h"
#include "tests/support/Processes.h"
#include "tests/support/TestAudioFile.h"
#include "tests/support/streaming/StreamDeliveryRoutes.h"

namespace mixlo::test {

namespace {

using json = nlohmann::json;

json toneTrack() {
    return {
        {"type", "track"},
        {"id", "tone1k"},
        {"uri", "spotify:track:tone1k"},
        {"name", "Tone"},
        {"duration_ms", 20000},
        {"is_playable", true},
        {"artists",
         json::array({{{"type", "artist"}, {"id", "a1"}, {"uri", "spotify:artist:a1"}, {"name", "Fixture Artist"}}})}};
}

std::string fileBytes(const std::string& path) {
    std::ifstream in(path, std::ios::binary);
    std::stringstream bytes;
    bytes << in.rdbuf();
    return bytes.str();
}

}  // namespace

LoopbackStreamingService::LoopbackStreamingService(const std::string& folder, double toneHz) {
    // A page asked for with a PKCE challenge hands out a code that swaps only with its verifier.
    struct Challenge {
        std::mutex mutex;
        std::string value;
    };
    auto challenge = std::make_shared<Challenge>();
    api.route("GET", "/authorize", [challenge](const RecordedRequest& r) {
        const auto redirect = r.query.find("redirect_uri"), state = r.query.find("state");
        if (redirect == r.query.end() || state == r.query.end()) return CannedReply(400, "{}");
        const auto method = r.query.find("code_challenge_method"), asked = r.query.find("code_challenge");
        if ((method == r.query.end()) != (asked == r.query.end()) ||
            (method != r.query.end() && method->second != "S256"))
            return CannedReply(400, "{}");
        {
            std::lock_guard lock(challenge->mutex);
            challenge->value = asked == r.query.end() ? std::string() : asked->second;
        }
        return CannedReply(302, "", {{"Location", redirect->second + "?code=the-code&state=" + state->second}},
                           "text/html");
    });
    tokens.route("POST", "/api/spotify/v1/swap", [challenge](const RecordedRequest& r) {
        const auto field = [&](const char* name) { return r.form.count(name) ? r.form.at(name) : std::string(); };
        if (field("signature") != base64Encode(hmacSha256(kSigningKey, field("code") + field("redirect_uri"))))
            return CannedReply(403, "{}");
        std::string asked;
        {
            std::lock_guard lock(challenge->mutex);
            asked = challenge->value;
        }
        if (!asked.empty()) {
            std::string proof = base64Encode(sha256(field("code_verifier")));
            while (!proof.empty() && proof.back() == '=') proof.pop_back();
            for (char& c : proof) c = c == '+' ? '-' : c == '/' ? '_' : c;
            if (proof != asked) return CannedReply(400, json{{"error", "invalid_grant"}}.dump());
        }
        return CannedReply(200, json{{"access_token", "access-1"},
                                     {"token_type", "Bearer"},
                                     {"refresh_token", "refresh-1"},
                                     {"expires_in", 3600}}
                                    .dump());
    });
    api.route("GET", "/v1/me", [](const RecordedRequest& r) {
        if (r.header("authorization") != "Bearer access-1") return CannedReply(401, "{}");
        return CannedReply(
            200,
            json{{"type", "user"}, {"id", "u1"}, {"uri", "spotify:user:u1"}, {"country", "SE"}, {"product", "premium"}}
                .dump());
    });
    api.route("GET", kChartPath, [](const RecordedRequest&) {
        return CannedReply(200, json{{"type", "playlist"},
                                     {"id", "4hOKQuZbraPDIfaGbM3lKI"},
                                     {"uri", "spotify:user:spotify:playlist:4hOKQuZbraPDIfaGbM3lKI"},
                                     {"name", "Top"},
                                     {"owner", {{"type", "user"}, {"id", "spotify"}, {"uri", "spotify:user:spotify"}}}}
                                    .dump());
    });
    const std::string tracksBase = api.base() + kChartPath + "/tracks";
    api.route("GET", std::string(kChartPath) + "/tracks", [tracksBase](const RecordedRequest&) {
        return CannedReply(200, json{{"items", json::array({{{"track", toneTrack()}}})},
                                     {"href", tracksBase},
                                     {"limit", 100},
                                     {"offset", 0},
                                     {"total", 1},
                                     {"next", nullptr}}
                                    .dump());
    });
    // No playlists of the user's own and no saved songs.
    for (const char* path : {"/v1/users/u1/playlists", "/v1/me/tracks"}) {
        const std::string href = api.base() + path;
        api.route("GET", path, [href](const RecordedRequest&) {
            return CannedReply(200, json{{"items", json::array()},
                                         {"href", href},
                                         {"limit", 50},
                                         {"offset", 0},
                                         {"total", 0},
                                         {"next", nullptr}}
                                        .dump());
        });
    }
    api.route("GET", "/v1/tracks", [](const RecordedRequest& r) {
        const bool known = r.query.count("ids") && r.query.find("ids")->second == "tone1k";
        return CannedReply(200, json{{"tracks", json::array({known ? toneTrack() : json()})}}.dump());
    });
    api.route("GET", "/v1/tracks/tone1k", [](const RecordedRequest&) { return CannedReply(200, toneTrack().dump()); });

    const std::string wav = folder + "/tone.wav", ogg = folder + "/tone.ogg";
    writeSineFile(wav, {}, toneHz, 20.0);
    commandOutput("ffmpeg -v error -y -i '" + wav + "' -c:a libvorbis -q:a 4 '" + ogg + "'");
    auto tracks = std::make_shared<std::map<std::string, StreamedTrackFixture>>();
    (*tracks)["tone1k"] = StreamedTrackFixture{"Tone", "Fixture Artist", fileBytes(ogg), 1, 20000};
    serveStreamDelivery(stream, tracks);
}

std::string LoopbackStreamingService::writeConfiguration(const std::string& folder) const {
    const std::string path = folder + "/Streaming.json";
    std::ofstream(path) << json{
        {"webApi", api.base()},
        {"accounts", api.base()},
        {"tokenService", tokens.base()},
        {"streamDelivery", stream.base()},
        {"webPlayer", "https://open.example"},
        {"caFile", TestCertificates::forProgram().trusted.caFile},
        {"signingKey",
         kSigningKey}}.dump();
    ::chmod(path.c_str(), 0600);
    return path;
}

}  // namespace mixlo::test
