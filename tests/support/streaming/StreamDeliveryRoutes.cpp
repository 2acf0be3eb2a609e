// SPDX-License-Identifier: GPL-3.0-or-later
#include "tests/support/streaming/StreamDeliveryRoutes.h"

#include <algorithm>
#include <cinttypes>
#include <cstdio>
#include <nlohmann/json.hpp>

namespace mixlo::test {

namespace {

constexpr const char* kTracksPrefix = "/stream/v1/tracks/";

CannedReply metadata(const StreamedTrackFixture& t) {
    nlohmann::json reply = {{"name", t.name},
                            {"artists", {{{"name", t.artist}}}},
                            {"album", {{"name", "Fixture Album"}}},
                            {"duration_ms", t.durationMilliseconds},
                            {"availability", t.availability},
                            {"size", t.file.size()}};
    return CannedReply(200, reply.dump());
}

}  // namespace

CannedReply audioReply(const StreamedTrackFixture& t, const std::string& range) {
    const std::uint64_t size = t.file.size();
    std::uint64_t first = 0, last = 0;
    if (std::sscanf(range.c_str(), "bytes=%" SCNu64 "-%" SCNu64, &first, &last) != 2 || first > last || first >= size)
        return CannedReply(416, "", {{"Content-Range", "bytes */" + std::to_string(size)}}, "audio/ogg");
    last = std::min<std::uint64_t>(last, size - 1);
    CannedReply reply(
        206, t.file.substr(first, last - first + 1),
        {{"Content-Range", "bytes " + std::to_string(first) + "-" + std::to_string(last) + "/" + std::to_string(size)}},
        "audio/ogg");
    reply.bytesPerSecond = t.bytesPerSecond;
    return reply;
}

void serveStreamDelivery(LoopbackServer& server,
                         std::shared_ptr<const std::map<std::string, StreamedTrackFixture>> tracks) {
    server.route("POST", "/stream/v1/login", [](const RecordedRequest& r) {
        return r.header("authorization").rfind("Bearer ", 0) == 0 ? CannedReply(200, "{}") : CannedReply(401, "{}");
    });
    for (const auto& [id, track] : *tracks) {
        const StreamedTrackFixture* t = &track;
        server.route("GET", kTracksPrefix + id, [tracks, t](const RecordedRequest&) { return metadata(*t); });
        server.route("GET", kTracksPrefix + id + "/audio",
                     [tracks, t](const RecordedRequest& r) { return audioReply(*t, r.header("range")); });
    }
}

}  // namespace mixlo::test
