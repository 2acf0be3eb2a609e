// SPDX-License-Identifier: GPL-3.0-or-later
#include <fstream>

#include "External/MediaLibrary/MediaLibrary/Spotify/PVCEchonestMetadataManager.h"
#include "External/MediaLibrary/MediaLibrary/Spotify/QUCSpotifyArtistGroup.h"
#include "External/MediaLibrary/MediaLibrary/Spotify/QUCSpotifyBrowseGroup.h"
#include "External/MediaLibrary/MediaLibrary/Spotify/QUCSpotifyMediaObject.h"
#include "External/MediaLibrary/MediaLibrary/Spotify/QUCSpotifyPlaylistGroup.h"
#include "External/MediaLibrary/MediaLibrary/Spotify/QUCSpotifyPlaylistsGroup.h"
#include "External/MediaLibrary/MediaLibrary/Spotify/QUCSpotifyUserTracksGroup.h"
#include "External/MediaLibrary/MediaLibrary/Spotify/SpotifyClasses.h"
#include "External/MediaLibrary/MediaLibrary/Videos/PVTMediaLibrary.h"
#include "External/MediaLibrary/MediaLibrary/WebAPI/QOCSpotifyArtist.h"
#include "External/MediaLibrary/MediaLibrary/WebAPI/QOCSpotifyErrors.h"
#include "platform/runtime/PropertyList.h"
#include "tests/External/MediaLibrary/MediaLibrary/Spotify/SpotifySourceFixture.h"
#include "tests/support/TempFolder.h"

namespace mixlo::test {
namespace {

using json = nlohmann::json;

TEST_F(SpotifySourceTest, TheSourceHasItsFiveGroupsAndFindsOnlyLoadedGroupsByIdentifier) {
    EXPECT_EQ(source->identifier(), "spotify");
    const Dictionary groups = source->groups();
    ASSERT_EQ(groups.size(), 5u);
    auto group = [&](const char* key) { return groups.get(key).objectAs<QUCMediaGroup>(); };
    EXPECT_EQ(group(QUCSpotifyUserTracksTypeIdentifier)->name(), "Songs");
    EXPECT_EQ(group(QUCSpotifyUserTracksTypeIdentifier)->typeIdentifier(), QUCSpotifyPlaylistTypeIdentifier);
    EXPECT_EQ(group(QUCSpotifyUserTracksTypeIdentifier)->identifier(),
              std::string(QUCSpotifyPlaylistTypeIdentifier) + "spotify:me:tracks");
    EXPECT_EQ(group(QUCSpotifyChartsTypeIdentifier)->identifier(),
              std::string(QUCSpotifyPlaylistTypeIdentifier) + ":spotify:user:spotify:playlist:4hOKQuZbraPDIfaGbM3lKI");
    EXPECT_EQ(group(QUCSpotifyBrowseTypeIdentifier)->name(), "Browse");
    EXPECT_EQ(group(QUCSpotifyMatchTypeIdentifier)->name(), "Match");
    EXPECT_TRUE(std::string(QUCSpotifyPlaylistsTypeIdentifier).starts_with(QUCSpotifyPlaylistTypeIdentifier));

    std::vector<json> playlists;
    for (int i = 0; i < 230; ++i) playlists.push_back(playlist("p" + std::to_string(i)));
    serve("/v1/users/u1/playlists", playlists);
    const std::string p7 = std::string(QUCSpotifyPlaylistTypeIdentifier) + ":spotify:playlist:p7";
    // A lookup finds nothing before the playlists loaded, and starts no load.
    EXPECT_FALSE(source->mediaGroupForIdentifier(p7));
    EXPECT_EQ(api.requests().size(), 0u);
    EXPECT_EQ(source->mediaGroupForIdentifier(source->userTracksGroup()->identifier()), source->userTracksGroup());
    EXPECT_FALSE(source->mediaGroupForIdentifier(QUCSpotifyBrowseTypeIdentifier));

    auto& list = *source->playlistsGroup();
    auto loading = watch(list.loadChildGroups());
    list.loadChildGroups();  // joins the running load
    EXPECT_EQ(list.tasks().size(), 1u);
    ASSERT_TRUE(RunLoop::main().runUntil([&] { return loading->done; }, 60));
    ASSERT_FALSE(loading->error);
    EXPECT_EQ(loading->value->size(), 230u);
    EXPECT_TRUE(list.isLoaded());
    EXPECT_FALSE(list.isLoading());
    const auto children = names(list.QUCMediaGroup::childGroups());
    ASSERT_EQ(children.size(), 230u);
    for (int i = 0; i < 230; ++i) EXPECT_EQ(children[i], "Playlist p" + std::to_string(i));
    EXPECT_EQ(api.count("GET", "/v1/users/u1/playlists"), 5u);
    ASSERT_TRUE(source->mediaGroupForIdentifier(p7));
    EXPECT_EQ(source->mediaGroupForIdentifier(p7)->name(), "Playlist p7");

    // Made anew on every call, equal by identifier; nothing for a track.
    auto object = QOCSpotifyPlaylist::fromJSON(playlist("p1"));
    auto a = source->mediaGroupForSpotifyObject(object), b = source->mediaGroupForSpotifyObject(object);
    EXPECT_NE(a.get(), b.get());
    EXPECT_EQ(a->identifier(), b->identifier());
    EXPECT_FALSE(source->mediaGroupForSpotifyObject(QOCSpotifyTrack::fromJSON(track("t1"))));
}

TEST(SpotifySourceClasses, TheApplicationsLibraryMakesTheSourceByName) {
    registerSpotifyClasses();
    auto library = make<PVTMediaLibrary>();
    auto made = library->mediaSourceForIdentifier("spotify");
    ASSERT_TRUE(made);
    EXPECT_TRUE(made->isKindOf(QUCSpotifySource::staticClassInfo()));
    EXPECT_EQ(made->mediaLibrary(), library);
}

TEST_F(SpotifySourceTest, WithoutASessionListsEmptyWithNoRequestAndPlaylistsKeepWhatTheyHad) {
    serve("/v1/users/u1/playlists", {playlist("p1"), playlist("p2")});
    serve("/v1/users/spotify/playlists/4hOKQuZbraPDIfaGbM3lKI/tracks", {track("c1"), track("c2"), track("c3")});
    api.route("GET", "/v1/users/spotify/playlists/4hOKQuZbraPDIfaGbM3lKI", [](const RecordedRequest&) {
        json reply = playlist("4hOKQuZbraPDIfaGbM3lKI", "spotify");
        reply["name"] = "Top 50";
        return CannedReply(200, reply.dump());
    });
    auto playlists = wait(source->playlistsGroup()->loadChildGroups());
    ASSERT_FALSE(playlists->error);
    auto charts = wait(source->chartsGroup()->loadMediaObjects());
    ASSERT_FALSE(charts->error) << charts->error->localizedDescription();
    EXPECT_EQ(names(source->chartsGroup()->QUCMediaGroup::mediaObjects()),
              (std::vector<std::string>{"c1", "c2", "c3"}));
    EXPECT_EQ(source->chartsGroup()->name(), "Charts");  // not the playlist's name

    manager->clearSession();
    const std::size_t sent = api.requests().size();
    EXPECT_TRUE(wait(source->playlistsGroup()->loadChildGroups())->value->empty());
    EXPECT_TRUE(wait(source->chartsGroup()->loadMediaObjects())->value->empty());
    EXPECT_EQ(api.requests().size(), sent);
    EXPECT_TRUE(names(source->playlistsGroup()->QUCMediaGroup::childGroups()).empty());
    EXPECT_EQ(names(source->chartsGroup()->QUCMediaGroup::mediaObjects()).size(), 3u);
}

TEST_F(SpotifySourceTest, ALoadThatBringsNothingIsLoadedAndAFailedOneCarriesTheError) {
    serve("/v1/users/u1/playlists", {});
    auto& list = *source->playlistsGroup();
    EXPECT_FALSE(list.childGroups());  // the first read starts the load
    EXPECT_TRUE(list.isLoading());
    ASSERT_TRUE(RunLoop::main().runUntil([&] { return !list.isLoading(); }, 60));
    EXPECT_TRUE(list.isLoaded());
    ASSERT_TRUE(list.childGroups());
    EXPECT_TRUE(list.childGroups()->empty());
    EXPECT_FALSE(list.isLoading());  // a read of the empty list loads nothing more
    EXPECT_EQ(api.count("GET", "/v1/users/u1/playlists"), 1u);

    api.script("GET", "/v1/users/u1/playlists", {CannedReply(404, "{}")});
    auto failed = wait(list.loadChildGroups());
    ASSERT_TRUE(failed->error);
    EXPECT_EQ(list.error(), failed->error);
    EXPECT_FALSE(list.isLoaded());
    EXPECT_FALSE(list.isLoading());
}

TEST_F(SpotifySourceTest, SearchesGiveOneAnswerWithTheSectionsTheReplyHeld) {
    struct Answer {
        std::string text;
        bool finished = false;
        Ref<Error> error;
        Ref<QUCMediaGroup> group;
        int calls = 0;
    };
    auto search = [&](const std::string& text) {
        auto answer = std::make_shared<Answer>();
        source->searchMediaObjects(
            text, [answer](const std::string& t, bool finished, Ref<Error> error, Ref<QUCMediaGroup> group) {
                ++answer->calls;
                answer->text = t;
                answer->finished = finished;
                answer->error = error;
                answer->group = group;
            });
        EXPECT_TRUE(RunLoop::main().runUntil([&] { return answer->calls > 0; }, 60));
        RunLoop::main().runUntil([] { return false; }, 0.05);
        EXPECT_EQ(answer->calls, 1);
        return answer;
    };

    // Nothing to look for: no request, an empty loaded group.
    auto empty = search("");
    EXPECT_EQ(api.requests().size(), 0u);
    EXPECT_TRUE(empty->group->isLoaded());
    EXPECT_TRUE(empty->group->QUCMediaGroup::childGroups()->empty());

    api.route("GET", "/v1/search", [this](const RecordedRequest& r) {
        if (r.query.find("q")->second == "fail") return CannedReply(500, "{}");
        std::vector<json> tracks, artists;
        for (int i = 0; i < 7; ++i) tracks.push_back(track("t" + std::to_string(i)));
        for (int i = 0; i < 2; ++i) artists.push_back(artist("a" + std::to_string(i)));
        if (r.query.count("offset"))  // a further page of songs
            return CannedReply(
                200,
                json{{"tracks", page("/v1/search", tracks, std::stoull(r.query.find("offset")->second), 5)}}.dump());
        return CannedReply(
            200,
            json{{"tracks", page("/v1/search", tracks, 0, 5)}, {"artists", page("/v1/search", artists, 0, 5)}}.dump());
    });
    auto found = search("nina simone");
    ASSERT_FALSE(found->error);
    EXPECT_TRUE(found->finished);
    EXPECT_EQ(found->text, "nina simone");
    const RecordedRequest r = api.requests().back();
    EXPECT_EQ(r.query.find("type")->second, "artist,track,album,playlist");
    EXPECT_EQ(r.query.find("market")->second, "from_token");
    auto children = *found->group->QUCMediaGroup::childGroups();
    ASSERT_EQ(children.size(), 2u);
    EXPECT_EQ(children[0]->name(), "All Songs");
    EXPECT_EQ(children[0]->typeIdentifier(), QUCSpotifyTracksTypeIdentifier);
    EXPECT_EQ(names(children[0]->QUCMediaGroup::mediaObjects()).size(), 5u);
    EXPECT_EQ(children[1]->name(), "All Artists");
    EXPECT_EQ(names(children[1]->QUCMediaGroup::childGroups()), (std::vector<std::string>{"Artist a0", "Artist a1"}));
    // A further page arrives through the child's list.
    auto songs = Ref<QUCSpotifyMediaGroup>(dynamic_cast<QUCSpotifyMediaGroup*>(children[0].get()));
    ASSERT_FALSE(wait(songs->mediaObjectsList()->loadNextPage())->error);
    EXPECT_EQ(names(songs->QUCMediaGroup::mediaObjects()).size(), 7u);

    auto failed = search("fail");
    ASSERT_TRUE(failed->error);
    EXPECT_EQ(failed->group->error(), failed->error);
    EXPECT_TRUE(failed->group->isLoaded());
    EXPECT_TRUE(failed->group->QUCMediaGroup::childGroups()->empty());
}

TEST_F(SpotifySourceTest, AnArtistGetsBothChildrenOrNone) {
    auto makeArtist = [&](const std::string& id) {
        return Ref<QUCSpotifyArtistGroup>(dynamic_cast<QUCSpotifyArtistGroup*>(
            source->mediaGroupForSpotifyObject(QOCSpotifyArtist::fromJSON(artist(id))).get()));
    };
    serve("/v1/artists/good/albums", {album("b1"), album("b2")});
    serve("/v1/artists/bad/albums", {album("b1")});
    api.route("GET", "/v1/artists/good/top-tracks", [](const RecordedRequest&) {
        return CannedReply(200, json{{"tracks", {track("hit1"), track("hit2")}}}.dump());
    });
    api.route("GET", "/v1/artists/bad/top-tracks", [](const RecordedRequest&) { return CannedReply(404, "{}"); });

    auto good = makeArtist("good");
    ASSERT_FALSE(wait(good->loadChildGroups())->error);
    auto children = *good->QUCMediaGroup::childGroups();
    ASSERT_EQ(children.size(), 2u);
    EXPECT_EQ(children[0]->typeIdentifier(), QUCSpotifyTopTracksTypeIdentifier);
    EXPECT_EQ(names(children[0]->QUCMediaGroup::mediaObjects()), (std::vector<std::string>{"hit1", "hit2"}));
    EXPECT_EQ(children[1]->name(), "All Albums");
    EXPECT_EQ(names(children[1]->QUCMediaGroup::childGroups()), (std::vector<std::string>{"Album b1", "Album b2"}));

    auto bad = makeArtist("bad");
    auto failed = wait(bad->loadChildGroups());
    ASSERT_TRUE(failed->error);
    EXPECT_FALSE(bad->isLoaded());
    EXPECT_TRUE(names(bad->QUCMediaGroup::childGroups()).empty());
}

TEST_F(SpotifySourceTest, TheBrowseTreeIsBuiltFromItsResourceAndLoadsPlaylistsWhenOpened) {
    TempFolder folder;
    const std::string path = folder.path() + "/SpotifyBrowseItems.plist";
    Array genres{
        Value(Dictionary{{"name", Value("Jazz")},
                         {"type", Value(1)},
                         {"playlistURL", Value("spotify:user:curator:playlist:jazz1")}}),
        Value(Dictionary{{"name", Value("Broken")}, {"type", Value(1)}, {"playlistURL", Value("https://x/y")}})};
    Array top{Value(Dictionary{{"name", Value("Genres")}, {"type", Value(0)}, {"children", Value(genres)}}),
              Value(Dictionary{{"name", Value("Empty")}})};
    ASSERT_TRUE(PropertyList::writeFile(Value(Dictionary{{"name", Value("root")}, {"children", Value(top)}}), path,
                                        PropertyList::Format::XML));
    auto browse = make<QUCSpotifyBrowseGroup>(source.get(), path);
    ASSERT_FALSE(wait(browse->loadChildGroups())->error);
    EXPECT_TRUE(browse->isLoaded());
    auto categories = *browse->QUCMediaGroup::childGroups();
    EXPECT_EQ(names(categories), (std::vector<std::string>{"Genres", "Empty"}));
    EXPECT_EQ(categories[0]->typeIdentifier(), QUCSpotifyBrowseStaticCategoryTypeIdentifier);
    EXPECT_TRUE(categories[0]->isLoaded());
    auto entries = *categories[0]->QUCMediaGroup::childGroups();
    ASSERT_EQ(names(entries), (std::vector<std::string>{"Jazz", "Broken"}));
    auto jazz = Ref<QUCSpotifyPlaylistGroup>(dynamic_cast<QUCSpotifyPlaylistGroup*>(entries[0].get()));
    ASSERT_TRUE(jazz);
    EXPECT_EQ(jazz->identifier(),
              std::string(QUCSpotifyPlaylistTypeIdentifier) + ":spotify:user:curator:playlist:jazz1");

    api.route("GET", "/v1/users/curator/playlists/jazz1", [](const RecordedRequest&) {
        json reply = playlist("jazz1", "curator");
        reply["name"] = "The service's name";
        return CannedReply(200, reply.dump());
    });
    serve("/v1/users/curator/playlists/jazz1/tracks", {track("j1"), track("j2")});
    ASSERT_FALSE(wait(jazz->loadMediaObjects())->error);
    EXPECT_EQ(names(jazz->QUCMediaGroup::mediaObjects()), (std::vector<std::string>{"j1", "j2"}));
    EXPECT_EQ(jazz->name(), "Jazz");  // the entry's name stays
    // A link that is no playlist fails that group's load with 1002, sending nothing.
    const std::size_t sent = api.requests().size();
    auto broken = Ref<QUCSpotifyPlaylistGroup>(dynamic_cast<QUCSpotifyPlaylistGroup*>(entries[1].get()));
    auto failed = wait(broken->loadMediaObjects());
    ASSERT_TRUE(failed->error);
    EXPECT_EQ(failed->error->code(), QOCSpotifyErrorInvalidURL);
    EXPECT_EQ(api.requests().size(), sent);
    // Once restored by identifier the playlist is found in the browse tree.
    EXPECT_FALSE(source->mediaGroupForIdentifier(jazz->identifier()));  // not the source's own browse group

    // No resource, or one nested past reason: a loaded tree all the same.
    auto missing = make<QUCSpotifyBrowseGroup>(source.get(), folder.path() + "/none.plist");
    ASSERT_FALSE(wait(missing->loadChildGroups())->error);
    EXPECT_TRUE(missing->isLoaded());
    EXPECT_TRUE(missing->QUCMediaGroup::childGroups()->empty());
    Dictionary deep{{"name", Value("leaf")}};
    for (int i = 0; i < 200; ++i) deep = Dictionary{{"name", Value("n")}, {"children", Value(Array{Value(deep)})}};
    ASSERT_TRUE(PropertyList::writeFile(Value(deep), path, PropertyList::Format::Binary));
    auto nested = make<QUCSpotifyBrowseGroup>(source.get(), path);
    ASSERT_FALSE(wait(nested->loadChildGroups())->error);
    int depth = 0;
    for (Ref<QUCMediaGroup> g = nested;
         g && g->QUCMediaGroup::childGroups() && !g->QUCMediaGroup::childGroups()->empty();
         g = g->QUCMediaGroup::childGroups()->front())
        ++depth;
    EXPECT_LE(depth, QUCSpotifyStaticBrowseCategoryGroup::kMaxDepth + 1);
}

TEST_F(SpotifySourceTest, TracksAreFoundByAddressAndIdentifier) {
    api.route("GET", "/v1/tracks", [](const RecordedRequest&) {
        return CannedReply(200, json{{"tracks", {track("abc", "Abc")}}}.dump());
    });
    EXPECT_FALSE(source->mediaObjectForIdentifier("spotify:track:abc"));  // not held: no request
    EXPECT_EQ(api.requests().size(), 0u);

    auto found = wait(source->mediaObjectForURI(Url{"spotify:track:abc"}));
    ASSERT_FALSE(found->error);
    auto object = Ref<QUCSpotifyMediaObject>(dynamic_cast<QUCSpotifyMediaObject*>(found->value->get()));
    ASSERT_TRUE(object);
    EXPECT_EQ(object->name(), "Abc");
    EXPECT_EQ(object->mediaSource(), source);
    EXPECT_EQ(object->mediaLibraryURI().string, "spotify:spotify:track:abc");
    ASSERT_TRUE(source->mediaObjectForIdentifier("spotify:track:abc"));  // held now
    EXPECT_EQ(api.requests().size(), 1u);

    auto album = wait(source->mediaObjectForURI(Url{"spotify:album:abc"}));
    ASSERT_FALSE(album->error);
    EXPECT_FALSE(*album->value);
}

TEST_F(SpotifySourceTest, TempoPrefersTheAppsAnalysisAndKeyTheServicesAnswer) {
    auto track = QOCSpotifyTrack::fromJSON(SpotifySourceTest::track("k1"));
    auto object = QUCSpotifyMediaObject::withSpotifyTrack(track, source.get());
    int announced = 0;
    auto watching = object->observe("bpm", ObservingNone, [&](const Change&) { ++announced; });
    track->setEchoNestBpm(Value(128.0));
    track->setEchoNestKey(Value(9), Value(0));
    EXPECT_EQ(announced, 1);
    EXPECT_DOUBLE_EQ(object->bpm().doubleValue(), 128.0);
    EXPECT_EQ(object->key().int64Value(), 1);  // A minor in the app's numbering
    // No entry at the service: no key, and no further question.
    auto unknown = QOCSpotifyTrack::fromJSON(SpotifySourceTest::track("k2"));
    unknown->setEchoNestBpm(Value(-1.0));
    unknown->setEchoNestKey(Value(-1), Value());
    auto other = QUCSpotifyMediaObject::withSpotifyTrack(unknown, source.get());
    EXPECT_EQ(other->key().int64Value(), -1);
    EXPECT_EQ(source->metadataManager().queuedTracks().size(), 0u);
}

}  // namespace
}  // namespace mixlo::test
