// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

#include <string>

#include "External/MediaLibrary/MediaLibrary/Spotify/QUCSpotifySource.h"
#include "tests/External/MediaLibrary/MediaLibrary/WebAPI/WebApiFixture.h"

namespace mixlo::test {

// A signed-in user "u1" in "SE" and a source over the loopback web API, with
// helpers that serve paged collections the way the service pages them.
class SpotifySourceTest : public WebApiTest {
protected:
    using json = nlohmann::json;

    SpotifySourceTest() {
        manager = makeManager();
        signIn();
        source = make<QUCSpotifySource>(manager);
    }
    ~SpotifySourceTest() override {
        api.stop();  // the handlers read this fixture
        source = nullptr;
    }

    void signIn() {
        auto session = sessionWith(1e6);
        session->setUser(QOCSpotifyUser::fromJSON({{"id", "u1"}, {"uri", "spotify:user:u1"}, {"country", "SE"}}));
        manager->setSession(session);
    }

    static json track(const std::string& id, const std::string& name = {}) {
        return {{"type", "track"},
                {"id", id},
                {"uri", "spotify:track:" + id},
                {"name", name.empty() ? id : name},
                {"is_playable", true},
                {"duration_ms", 180000}};
    }
    static json playlist(const std::string& id, const std::string& owner = "u1") {
        return {{"type", "playlist"},
                {"id", id},
                {"uri", "spotify:playlist:" + id},
                {"name", "Playlist " + id},
                {"owner", {{"id", owner}, {"uri", "spotify:user:" + owner}}}};
    }
    static json artist(const std::string& id) {
        return {{"type", "artist"}, {"id", id}, {"uri", "spotify:artist:" + id}, {"name", "Artist " + id}};
    }
    static json album(const std::string& id) {
        return {{"type", "album"}, {"id", id}, {"uri", "spotify:album:" + id}, {"name", "Album " + id}};
    }

    // One page of `items` at `offset`, as `path` would answer it.
    json page(const std::string& path, const std::vector<json>& items, std::uint64_t offset,
              std::uint64_t limit) const {
        json slice = json::array();
        for (auto i = offset; i < std::min<std::uint64_t>(offset + limit, items.size()); ++i) slice.push_back(items[i]);
        const std::string base = api.base() + path + "?limit=" + std::to_string(limit);
        json reply = {{"items", slice},        {"href", base + "&offset=" + std::to_string(offset)},
                      {"limit", limit},        {"offset", offset},
                      {"total", items.size()}, {"next", nullptr}};
        if (offset + limit < items.size()) reply["next"] = base + "&offset=" + std::to_string(offset + limit);
        return reply;
    }
    // Serves `items` at `path`, paged by the request's limit and offset.
    void serve(const std::string& path, std::vector<json> items) {
        api.route("GET", path, [this, path, items = std::move(items)](const RecordedRequest& r) {
            const auto offset = std::stoull(r.query.count("offset") ? r.query.find("offset")->second : "0");
            const auto limit = std::stoull(r.query.count("limit") ? r.query.find("limit")->second : "20");
            return CannedReply(200, page(path, items, offset, limit).dump());
        });
    }

    static std::vector<std::string> names(const std::optional<QUCMediaGroup::GroupList>& groups) {
        std::vector<std::string> out;
        for (const auto& g : groups.value_or(QUCMediaGroup::GroupList{})) out.push_back(g->name());
        return out;
    }
    static std::vector<std::string> names(const std::optional<QUCMediaGroup::ObjectList>& objects) {
        std::vector<std::string> out;
        for (const auto& o : objects.value_or(QUCMediaGroup::ObjectList{})) out.push_back(o->name());
        return out;
    }

    Ref<QUCSpotifySource> source;
};

}  // namespace mixlo::test
