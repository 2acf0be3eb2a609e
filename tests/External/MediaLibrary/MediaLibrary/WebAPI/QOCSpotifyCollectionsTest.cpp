// SPDX-License-Identifier: GPL-3.0-or-later
#include <chrono>
#include <thread>

#include "External/MediaLibrary/MediaLibrary/WebAPI/QOCSpotifyCollections.h"
#include "External/MediaLibrary/MediaLibrary/WebAPI/QOCSpotifyErrors.h"
#include "External/MediaLibrary/MediaLibrary/WebAPI/QOCSpotifyPlaylist.h"
#include "platform/runtime/NotificationCenter.h"
#include "tests/External/MediaLibrary/MediaLibrary/WebAPI/WebApiFixture.h"

namespace mixlo::test {
namespace {

using json = nlohmann::json;

std::vector<Ref<QOCSpotifyTrack>> tracksNamed(std::size_t count, const char* prefix = "t") {
    std::vector<Ref<QOCSpotifyTrack>> tracks;
    for (std::size_t i = 0; i < count; ++i) {
        const std::string id = prefix + std::to_string(i);
        tracks.push_back(QOCSpotifyTrack::fromJSON({{"id", id}, {"uri", "spotify:track:" + id}}));
    }
    return tracks;
}

class CollectionsTest : public WebApiTest {
protected:
    CollectionsTest() {
        manager = makeManager();
        auto session = sessionWith(3600);
        session->setUser(QOCSpotifyUser::fromJSON({{"id", "u1"}, {"uri", "spotify:user:u1"}, {"country", "SE"}}));
        manager->setSession(session);
        // The service answers every known id with its track and unknown ones ("x…") with null.
        api.route("GET", "/v1/tracks", [](const RecordedRequest& r) {
            json tracks = json::array();
            for (const auto& id : splitAtCommas(r.query.find("ids")->second))
                tracks.push_back(id[0] == 'x' ? json()
                                              : json{{"type", "track"}, {"id", id}, {"uri", "spotify:track:" + id}});
            return CannedReply(200, json{{"tracks", tracks}}.dump());
        });
    }
    Ref<QOCSpotifyPlaylist> playlist(const std::string& owner, const std::string& id) {
        return QOCSpotifyPlaylist::fromJSON({{"id", id},
                                             {"uri", "spotify:playlist:" + id},
                                             {"owner", {{"id", owner}, {"uri", "spotify:user:" + owner}}}});
    }
};

TEST_F(CollectionsTest, TrackLookupsAskFortyNineIdsARequestAndRefuseBadURIsBeforeSending) {
    const struct {
        std::size_t count;
        std::size_t requests;
    } cases[] = {{0, 0}, {49, 1}, {50, 2}, {99, 3}};
    for (const auto& c : cases) {
        const std::size_t before = api.requests().size();
        std::vector<std::string> uris;
        for (const auto& track : tracksNamed(c.count)) uris.push_back(track->uri());
        if (c.count) uris[c.count / 2] = "spotify:track:x1";  // unknown to the service
        auto s = wait(QOCSpotifyTrack::tracksForURLs(*manager, uris));
        ASSERT_FALSE(s->error) << c.count;
        EXPECT_EQ(api.requests().size() - before, c.requests) << c.count;
        ASSERT_EQ(s->value->size(), c.count ? c.count - 1 : 0);
        for (std::size_t i = 0, u = 0; i < s->value->size(); ++i, ++u) {
            if (uris[u] == "spotify:track:x1") ++u;
            EXPECT_EQ((*s->value)[i]->uri(), uris[u]);
        }
    }
    EXPECT_EQ(api.requests().back().query.find("market")->second, "SE");

    for (const char* bad : {"spotify:album:abc", "spotify:track:a:b", "https://open.example/track/abc",
                            "spotify:track:a%2F..", "spotify:track:"}) {
        const std::size_t before = api.requests().size();
        auto s = wait(QOCSpotifyTrack::tracksForURLs(*manager, {"spotify:track:ok", bad}));
        ASSERT_TRUE(s->error) << bad;
        EXPECT_EQ(s->error->code(), QOCSpotifyErrorInvalidURL) << bad;
        EXPECT_EQ(api.requests().size(), before) << bad;
    }
}

TEST_F(CollectionsTest, ObjectLookupsByAddressGiveSharedTracksAndOtherAddressesAsTheyAre) {
    // A track URI not held by anyone is loaded; once held it comes from the cache.
    EXPECT_FALSE(manager->cachedObjectForURL("spotify:track:held1"));
    auto loaded = wait(manager->objectForURL("spotify:track:held1"));
    ASSERT_FALSE(loaded->error);
    Ref<QOCSpotifyTrack> track = loaded->value->objectAs<QOCSpotifyTrack>();
    ASSERT_TRUE(track);
    EXPECT_EQ(track->uri(), "spotify:track:held1");
    EXPECT_EQ(api.requests().size(), 1u);
    EXPECT_EQ(manager->cachedObjectForURL("spotify:track:held1").get(), track.get());
    auto again = wait(manager->objectForURL("spotify:track:held1"));
    EXPECT_EQ(again->value->object(), track.get());
    EXPECT_EQ(api.requests().size(), 1u);

    const struct {
        const char* url;
        std::size_t requests;
        Value::Kind kind;  // Nil: fulfilled with nothing; Object: a track; URL: the address itself
        long error;        // 0: fulfilled
    } cases[] = {
        {"spotify:track:xunknown", 1, Value::Kind::Nil, 0},
        {"spotify:user:u1:playlist:p1", 0, Value::Kind::URL, 0},
        {"spotify:album:a1", 0, Value::Kind::URL, 0},
        {"https://open.example/track/abc", 0, Value::Kind::URL, 0},
        {"spotify:track:a:b", 0, Value::Kind::Nil, QOCSpotifyErrorInvalidURL},
    };
    for (const auto& c : cases) {
        const std::size_t before = api.requests().size();
        auto s = wait(manager->objectForURL(c.url));
        EXPECT_EQ(api.requests().size() - before, c.requests) << c.url;
        if (c.error) {
            ASSERT_TRUE(s->error) << c.url;
            EXPECT_EQ(s->error->code(), c.error) << c.url;
            continue;
        }
        ASSERT_FALSE(s->error) << c.url;
        EXPECT_EQ(s->value->kind(), c.kind) << c.url;
        if (c.kind == Value::Kind::URL) {
            EXPECT_EQ(s->value->urlValue().string, c.url);
        }
    }
}

TEST_F(CollectionsTest, PlaylistAddressesBecomeCheckedPathsWithTheOwnerAsOneSegment) {
    const json reply = {{"type", "playlist"}, {"id", "list1"}, {"uri", "spotify:playlist:list1"}};
    api.route("GET", "/v1/users/a b/c/playlists/list1",
              [&](const RecordedRequest&) { return CannedReply(200, reply.dump()); });
    api.route("GET", "/v1/users/user1/starred", [&](const RecordedRequest&) { return CannedReply(200, reply.dump()); });
    const struct {
        const char* uri;
        const char* rawPath;  // empty: refused with 1002, nothing sent
    } cases[] = {
        {"spotify:user:a b/c:playlist:list1", "/v1/users/a%20b%2Fc/playlists/list1"},
        {"spotify:user:user1:starred", "/v1/users/user1/starred"},
        {"spotify:user:user1:playlist", ""},
        {"spotify:track:abc", ""},
        {"spotify:user:user1:foo:list1", ""},
        {"spotify:user:user1:playlist:../../me", ""},
        {"spotify:user::starred", ""},
    };
    for (const auto& c : cases) {
        const std::size_t before = api.requests().size();
        auto s = wait(QOCSpotifyPlaylist::playlistForURL(*manager, c.uri));
        if (!*c.rawPath) {
            ASSERT_TRUE(s->error) << c.uri;
            EXPECT_EQ(s->error->code(), QOCSpotifyErrorInvalidURL);
            EXPECT_EQ(api.requests().size(), before) << c.uri;
            continue;
        }
        ASSERT_FALSE(s->error) << c.uri;
        EXPECT_EQ((*s->value)->id(), "list1");
        EXPECT_EQ(api.requests().back().rawPath, c.rawPath);
    }
}

TEST_F(CollectionsTest, AddedTracksGoInOrderAndAFailureSaysHowManyWentIn) {
    std::vector<std::string> onServer;
    std::size_t posts = 0;
    api.route("POST", "/v1/users/a b/c/playlists/p1/tracks", [&](const RecordedRequest& r) {
        // The first request is the slowest; the playlist must still end in input order.
        if (++posts == 1) std::this_thread::sleep_for(std::chrono::milliseconds(150));
        const json body = json::parse(r.body);
        for (const auto& uri : body.at("uris")) onServer.push_back(uri.get<std::string>());
        return CannedReply(201, R"({"snapshot_id":"s"})");
    });
    std::vector<Value> notified;
    auto observer = NotificationCenter::defaultCenter().addObserver(
        QOCSpotifyPlaylistDidAddTracksNotification, nullptr,
        [&](const Notification& n) { notified.push_back(n.userInfo.get("tracks")); });
    auto list = playlist("a b/c", "p1");
    const auto tracks = tracksNamed(100);
    ASSERT_FALSE(wait(list->addTracks(*manager, tracks))->error);
    EXPECT_EQ(posts, 3u);
    ASSERT_EQ(onServer.size(), 100u);
    for (std::size_t i = 0; i < 100; ++i) EXPECT_EQ(onServer[i], tracks[i]->uri());
    ASSERT_EQ(notified.size(), 1u);
    EXPECT_EQ(notified[0].arrayValue().size(), 100u);

    api.script("POST", "/v1/users/a b/c/playlists/p1/tracks", {CannedReply(201, "{}"), CannedReply(500)});
    const std::size_t before = api.requests().size();
    auto failed = wait(list->addTracks(*manager, tracks));
    ASSERT_TRUE(failed->error);
    EXPECT_EQ(failed->error->code(), 500);
    EXPECT_EQ(failed->error->failureReason(), "49 of 100 tracks were added");
    EXPECT_EQ(failed->error->userInfo().get("addedCount").intValue(), 49);
    EXPECT_EQ(api.requests().size() - before, 2u);
    EXPECT_EQ(notified.size(), 1u);

    auto withBadTrack = tracksNamed(3);
    withBadTrack[1] = QOCSpotifyTrack::fromJSON({{"id", "../me"}, {"uri", "spotify:track:../me"}});
    auto withNull = tracksNamed(3);
    withNull[2] = nullptr;
    for (const auto& bad : {std::vector<Ref<QOCSpotifyTrack>>{}, withBadTrack, withNull}) {
        const std::size_t sent = api.requests().size();
        auto s = wait(list->addTracks(*manager, bad));
        ASSERT_TRUE(s->error);
        EXPECT_EQ(s->error->code(), QOCSpotifyErrorInvalidTrackList);
        EXPECT_EQ(api.requests().size(), sent);
    }
}

TEST_F(CollectionsTest, SavedTracksGoFortyNineIdsAPut) {
    std::vector<std::string> ids;
    api.route("PUT", "/v1/me/tracks", [&](const RecordedRequest& r) {
        ids.push_back(r.query.find("ids")->second);
        return CannedReply(200);
    });
    auto me = manager->session()->user();
    ASSERT_FALSE(wait(me->addTracks(*manager, tracksNamed(50)))->error);
    ASSERT_EQ(ids.size(), 2u);
    EXPECT_EQ(splitAtCommas(ids[0]).size(), 49u);
    EXPECT_EQ(ids[1], "t49");
}

TEST_F(CollectionsTest, ListingsAreSharedAndLoadEveryPage) {
    auto page = [](const std::string& path, std::size_t offset, std::size_t total) {
        json items = json::array();
        for (std::size_t i = offset; i < std::min(total, offset + 50); ++i)
            items.push_back({{"type", "playlist"},
                             {"id", "p" + std::to_string(i)},
                             {"uri", "spotify:playlist:p" + std::to_string(i)}});
        return json{
            {"items", items},
            {"offset", offset},
            {"limit", 50},
            {"total", total},
            {"href", "https://127.0.0.1/" + path + "?limit=50&offset=" + std::to_string(offset)},
            {"next", offset + 50 < total ? json("https://127.0.0.1/" + path + "?offset=" + std::to_string(offset + 50))
                                         : json()}};
    };
    api.route("GET", "/v1/users/a b/c/playlists", [&](const RecordedRequest& r) {
        auto offset = r.query.find("offset");
        return CannedReply(
            200,
            page("v1/users/a%20b%2Fc/playlists", offset == r.query.end() ? 0 : std::stoul(offset->second), 120).dump());
    });
    auto owner = QOCSpotifyUser::fromJSON({{"id", "a b/c"}, {"uri", "spotify:user:abc"}});
    auto first = owner->playlists(*manager);
    ASSERT_FALSE(wait(first.allPages)->error);
    EXPECT_EQ(first.list->items().size(), 120u);
    EXPECT_EQ(api.requests().front().query.count("market"), 0u);
    EXPECT_EQ(api.requests().front().rawPath, "/v1/users/a%20b%2Fc/playlists");
    auto second = owner->playlists(*manager);
    EXPECT_EQ(second.list.get(), first.list.get());
    EXPECT_EQ(second.list->items().size(), 120u);  // still what it held while the first page reloads
    ASSERT_FALSE(wait(second.allPages)->error);

    // The starred playlist's entries come from their own path, with the market.
    api.route("GET", "/v1/users/user1/starred/tracks", [](const RecordedRequest&) {
        return CannedReply(200, json{{"items", json::array()}, {"offset", 0}, {"limit", 100}, {"total", 0}}.dump());
    });
    auto starred = playlist("user1", "starred")->tracks(*manager);
    ASSERT_FALSE(wait(starred.firstPage)->error);
    EXPECT_EQ(api.requests().back().query.find("market")->second, "SE");
    EXPECT_EQ(api.requests().back().query.find("limit")->second, "100");

    // A playlist whose id could change the path sends nothing.
    const std::size_t before = api.requests().size();
    auto forged = playlist("user1", "../../me")->tracks(*manager);
    EXPECT_TRUE(wait(forged.firstPage)->error);
    EXPECT_EQ(api.requests().size(), before);
}

TEST_F(CollectionsTest, ArtistsAndAlbumsListTheirTracksAndAlbums) {
    auto trackJSON = [](int i) {
        return json{
            {"type", "track"}, {"id", "al" + std::to_string(i)}, {"uri", "spotify:track:al" + std::to_string(i)}};
    };
    api.route("GET", "/v1/albums/lp1/tracks", [&](const RecordedRequest& r) {
        auto offset = r.query.find("offset");
        const std::size_t from = offset == r.query.end() ? 0 : std::stoul(offset->second);
        json items = json::array();
        for (std::size_t i = from; i < std::min<std::size_t>(60, from + 50); ++i) items.push_back(trackJSON(int(i)));
        return CannedReply(200,
                           json{{"items", items},
                                {"offset", from},
                                {"limit", 50},
                                {"total", 60},
                                {"href", api.base() + "/v1/albums/lp1/tracks?limit=50"},
                                {"next", from == 0 ? json(api.base() + "/v1/albums/lp1/tracks?offset=50") : json()}}
                               .dump());
    });
    auto album = QOCSpotifyAlbum::fromJSON({{"id", "lp1"}, {"uri", "spotify:album:lp1"}});
    auto listing = album->tracks(*manager);
    ASSERT_FALSE(wait(listing.allPages)->error);
    ASSERT_EQ(listing.list->items().size(), 60u);
    EXPECT_EQ(dynamic_cast<QOCSpotifyTrack*>(listing.list->items()[49].get())->album().get(), album.get());
    EXPECT_EQ(api.requests().front().query.find("market")->second, "SE");
    EXPECT_EQ(album->tracks(*manager).list.get(), listing.list.get());

    int topCalls = 0;
    api.route("GET", "/v1/artists/ar1/top-tracks", [&](const RecordedRequest&) {
        ++topCalls;
        return CannedReply(200, json{{"tracks", {trackJSON(topCalls < 3 ? 1 : 2)}}}.dump());
    });
    auto artist = QOCSpotifyArtist::fromJSON({{"id", "ar1"}, {"uri", "spotify:artist:ar1"}});
    auto first = artist->topTracks(*manager);
    EXPECT_TRUE(first.cached.empty());
    auto firstTracks = wait(first.loading);
    ASSERT_EQ(firstTracks->value->size(), 1u);
    auto second = artist->topTracks(*manager);
    ASSERT_EQ(second.cached.size(), 1u);
    EXPECT_EQ(second.cached[0].get(), (*firstTracks->value)[0].get());
    ASSERT_FALSE(wait(second.loading)->error);
    auto third = wait(artist->topTracks(*manager).loading);
    EXPECT_EQ((*third->value)[0]->uri(), "spotify:track:al2");
    EXPECT_EQ(api.requests().back().query.find("country")->second, "SE");

    // Without a known country the service picks for the token's user.
    manager->session()->setUser(QOCSpotifyUser::fromJSON({{"id", "u1"}, {"uri", "spotify:user:u1"}}));
    api.route("GET", "/v1/artists/ar1/albums", [](const RecordedRequest&) {
        return CannedReply(200, json{{"items", json::array()}, {"offset", 0}, {"limit", 20}, {"total", 0}}.dump());
    });
    ASSERT_FALSE(wait(artist->albums(*manager).firstPage)->error);
    EXPECT_EQ(api.requests().back().query.find("market")->second, "from_token");

    const std::size_t before = api.requests().size();
    auto forged = QOCSpotifyArtist::fromJSON({{"id", "../me"}, {"uri", "spotify:artist:x"}});
    EXPECT_TRUE(wait(forged->topTracks(*manager).loading)->error);
    EXPECT_TRUE(wait(forged->albums(*manager).firstPage)->error);
    EXPECT_TRUE(wait(QOCSpotifyAlbum::fromJSON({{"id", "a/b"}, {"uri", "spotify:album:x"}})->tracks(*manager).firstPage)
                    ->error);
    EXPECT_EQ(api.requests().size(), before);
}

TEST_F(CollectionsTest, ANewPlaylistIsAnnounced) {
    api.route("POST", "/v1/users/u1/playlists", [](const RecordedRequest& r) {
        return CannedReply(201, json{{"type", "playlist"},
                                     {"id", "n1"},
                                     {"uri", "spotify:playlist:n1"},
                                     {"name", json::parse(r.body).at("name")}}
                                    .dump());
    });
    Object* announced = nullptr;
    auto observer = NotificationCenter::defaultCenter().addObserver(
        QOCSpotifyPlaylistDidCreatePlaylistNotification, nullptr, [&](const Notification& n) { announced = n.object; });
    auto s = wait(manager->session()->user()->createPlaylistWithName(*manager, "Friday"));
    ASSERT_FALSE(s->error);
    EXPECT_EQ((*s->value)->name(), "Friday");
    EXPECT_EQ(announced, s->value->get());
}

}  // namespace
}  // namespace mixlo::test
