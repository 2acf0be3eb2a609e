// SPDX-License-Identifier: GPL-3.0-or-later
#include <atomic>
#include <mutex>

#include "External/MediaLibrary/MediaLibrary/Spotify/QUCSpotifyMediaObject.h"
#include "External/MediaLibrary/MediaLibrary/Spotify/QUCSpotifyPlaylistGroup.h"
#include "External/MediaLibrary/MediaLibrary/WebAPI/QOCSpotifyErrors.h"
#include "External/MediaLibrary/MediaLibrary/WebAPI/QOCSpotifyPlaylist.h"
#include "tests/External/MediaLibrary/MediaLibrary/Spotify/SpotifySourceFixture.h"

namespace mixlo::test {
namespace {

constexpr const char* kTracksPath = "/v1/users/u1/playlists/p1/tracks";

// Playlist "p1" of u1 as the service keeps it: what the group posts is
// appended, and every read pages what is there now.
class PlaylistGroupTest : public SpotifySourceTest {
protected:
    PlaylistGroupTest() {
        onServer.push_back(item("a"));
        api.route("GET", kTracksPath, [this](const RecordedRequest& r) {
            const auto offset = std::stoull(r.query.count("offset") ? r.query.find("offset")->second : "0");
            std::lock_guard lock(mutex);
            return CannedReply(200, page(kTracksPath, onServer, offset, 100).dump());
        });
        api.route("POST", kTracksPath, [this](const RecordedRequest& r) {
            if (failPosts) return CannedReply(500);
            const json body = json::parse(r.body);
            std::lock_guard lock(mutex);
            for (const auto& uri : body.at("uris"))
                onServer.push_back(item(uri.get<std::string>().substr(std::string("spotify:track:").size())));
            return CannedReply(201, R"({"snapshot_id":"s"})");
        });
        group = Ref<QUCSpotifyPlaylistGroup>(dynamic_cast<QUCSpotifyPlaylistGroup*>(
            source->mediaGroupForSpotifyObject(QOCSpotifyPlaylist::fromJSON(playlist("p1"))).get()));
    }
    ~PlaylistGroupTest() override { api.stop(); }

    static json item(const std::string& id) { return {{"added_at", "2026-01-01T10:00:00Z"}, {"track", track(id)}}; }
    QUCMediaGroup::ObjectList streamed(std::initializer_list<const char*> ids) {
        QUCMediaGroup::ObjectList objects;
        for (const char* id : ids)
            objects.push_back(
                QUCSpotifyMediaObject::withSpotifyTrack(QOCSpotifyTrack::fromJSON(track(id)), source.get()));
        return objects;
    }
    std::size_t count(const std::string& method) const {
        std::size_t n = 0;
        for (const auto& r : api.requests()) n += r.method == method && r.path == kTracksPath;
        return n;
    }

    std::mutex mutex;
    std::vector<json> onServer;
    std::atomic<bool> failPosts{false};
    Ref<QUCSpotifyPlaylistGroup> group;
};

TEST_F(PlaylistGroupTest, AddedTracksGoInOrderAndTheGroupShowsThemWhenTheServiceHasThem) {
    ASSERT_TRUE(group);
    ASSERT_FALSE(wait(group->promisedMediaObjects())->error);
    EXPECT_EQ(names(group->mediaObjects()), (std::vector<std::string>{"a"}));

    auto added = watch(group->addMediaObjectsToPlaylist(streamed({"d", "b", "c"})));
    EXPECT_TRUE(group->isLoading());
    ASSERT_TRUE(RunLoop::main().runUntil([&] { return added->done && !group->isLoading(); }, 60));
    EXPECT_FALSE(added->error);
    EXPECT_EQ(count("POST"), 1u);
    EXPECT_EQ(names(group->mediaObjects()), (std::vector<std::string>{"a", "d", "b", "c"}));

    // A refusal reaches the caller, and the group still shows what the service holds.
    failPosts = true;
    const std::size_t reads = count("GET");
    auto refused = watch(group->addMediaObjectsToPlaylist(streamed({"e"})));
    ASSERT_TRUE(RunLoop::main().runUntil([&] { return refused->done && !group->isLoading(); }, 60));
    ASSERT_TRUE(refused->error);
    EXPECT_EQ(refused->error->code(), 500);
    EXPECT_GT(count("GET"), reads);
    EXPECT_EQ(names(group->mediaObjects()), (std::vector<std::string>{"a", "d", "b", "c"}));
}

TEST_F(PlaylistGroupTest, OnlyStreamedTracksCanBeAddedAndNothingIsSentOtherwise) {
    ASSERT_FALSE(wait(group->promisedMediaObjects())->error);
    QUCMediaGroup::ObjectList mixed = streamed({"b"});
    mixed.push_back(make<QUCMediaObject>());
    const struct {
        const char* name;
        QUCMediaGroup::ObjectList objects;
        std::int64_t code;
    } cases[] = {
        {"a local object among them", mixed, QOCSpotifyErrorInvalidTrack},
        {"a null object", {nullptr}, QOCSpotifyErrorInvalidTrack},
        {"nothing", {}, QOCSpotifyErrorInvalidTrackList},
    };
    for (const auto& c : cases) {
        auto refused = wait(group->addMediaObjectsToPlaylist(c.objects));
        ASSERT_TRUE(refused->error) << c.name;
        EXPECT_EQ(refused->error->code(), c.code) << c.name;
    }
    RunLoop::main().runUntil([&] { return !group->isLoading(); }, 60);
    EXPECT_EQ(count("POST"), 0u);
}

}  // namespace
}  // namespace mixlo::test
