// SPDX-License-Identifier: GPL-3.0-or-later
#include <atomic>
#include <map>

#include "External/MediaLibrary/MediaLibrary/Model/MediaLibraryKeys.h"
#include "External/MediaLibrary/MediaLibrary/Model/QUCMediaGroupPresentationPagePlaceholder.h"
#include "External/MediaLibrary/MediaLibrary/Model/QUCMediaGroupPresentationSection.h"
#include "External/MediaLibrary/MediaLibrary/Spotify/PVCEchonestMetadataManager.h"
#include "External/MediaLibrary/MediaLibrary/Spotify/QUCSpotifyArtistGroup.h"
#include "External/MediaLibrary/MediaLibrary/Spotify/QUCSpotifyGroupPresentations.h"
#include "External/MediaLibrary/MediaLibrary/Spotify/QUCSpotifyPlaylistsGroup.h"
#include "External/MediaLibrary/MediaLibrary/Spotify/QUCSpotifyUserTracksGroup.h"
#include "External/MediaLibrary/MediaLibrary/WebAPI/QOCSpotifyArtist.h"
#include "External/MediaLibrary/MediaLibrary/WebAPI/QOCSpotifyPlaylist.h"
#include "platform/runtime/Log.h"
#include "platform/runtime/StringTable.h"
#include "platform/runtime/UserDefaults.h"
#include "tests/External/MediaLibrary/MediaLibrary/Spotify/SpotifySourceFixture.h"

namespace mixlo::test {
namespace {

using json = nlohmann::json;

// A presentation as text: each section's name and its rows, a row being the
// name of its group or media object.
std::string dump(QUCMediaGroupPresentation& p) {
    std::string out;
    const Array content = p.content().value_or(Array{});
    auto row = [&](std::size_t i) {
        Object* o = content[i].object();
        if (auto* g = dynamic_cast<QUCMediaGroup*>(o)) return "[" + g->name() + "]";
        if (auto* m = dynamic_cast<QUCMediaObject*>(o)) return m->name();
        if (dynamic_cast<QUCMediaGroupPresentationPagePlaceholder*>(o)) return std::string("...");
        return std::string("?");
    };
    for (const Value& v : p.sections().value_or(Array{})) {
        auto section = v.objectAs<QUCMediaGroupPresentationSection>();
        out += section->name() + ":";
        for (auto i = section->range().location; i < section->range().location + section->range().length; ++i)
            out += " " + row(i);
        out += "\n";
    }
    if (!p.sections())
        for (std::size_t i = 0; i < content.size(); ++i) out += (i ? " " : "") + row(i);
    return out;
}

TEST_F(SpotifySourceTest, SearchAndArtistPagesShowFiveRowsASectionTheFifthOpeningTheRest) {
    api.route("GET", "/v1/search", [this](const RecordedRequest& r) {
        const int artists = std::stoi(r.query.find("q")->second);
        std::vector<json> a, t{track("s1")};
        for (int i = 1; i <= artists; ++i) a.push_back(artist("a" + std::to_string(i)));
        return CannedReply(200, json{{"tracks", page("/v1/search", t, 0, 20)},
                                     {"artists", page("/v1/search", a, 0, 20)},
                                     {"playlists", page("/v1/search", {}, 0, 20)}}
                                    .dump());
    });
    const struct {
        const char* query;
        std::string expected;
    } cases[] = {
        {"5", "Songs: s1\nArtists: [Artist a1] [Artist a2] [Artist a3] [Artist a4] [Artist a5]\n"},
        {"6", "Songs: s1\nArtists: [Artist a1] [Artist a2] [Artist a3] [Artist a4] [All Artists]\n"},
    };
    for (const auto& c : cases) {
        Ref<QUCMediaGroup> results;
        source->searchMediaObjects(c.query,
                                   [&](const std::string&, bool, Ref<Error>, Ref<QUCMediaGroup> g) { results = g; });
        ASSERT_TRUE(RunLoop::main().runUntil([&] { return results != nullptr; }, 60));
        auto presentation = results->presentation();
        ASSERT_TRUE(dynamic_cast<QUCSpotifySearchResultsGroupPresentation*>(presentation.get()));
        EXPECT_EQ(dump(*presentation), c.expected) << c.query;
    }

    std::vector<json> albums;
    for (int i = 1; i <= 6; ++i) albums.push_back(album("b" + std::to_string(i)));
    serve("/v1/artists/x/albums", albums);
    api.route("GET", "/v1/artists/x/top-tracks", [](const RecordedRequest&) {
        return CannedReply(200, json{{"tracks", json::array()}}.dump());
    });
    auto artistGroup = source->mediaGroupForSpotifyObject(QOCSpotifyArtist::fromJSON(artist("x")));
    auto presentation = artistGroup->presentation();
    ASSERT_TRUE(RunLoop::main().runUntil([&] { return artistGroup->isLoaded(); }, 60));
    EXPECT_EQ(dump(*presentation),
              "Albums: [Album b1] [Album b2] [Album b3] [Album b4] [All Albums]\n");  // no "Popular Songs"
}

TEST_F(SpotifySourceTest, ThePlaylistsListPutsTheSavedSongsFirstAndSongCountsReadAsText) {
    serve("/v1/users/u1/playlists", {playlist("p1"), playlist("p2")});
    auto presentation = source->playlistsGroup()->presentation();
    EXPECT_FALSE(presentation->content());  // no playlists yet: nothing, saved songs included
    ASSERT_TRUE(RunLoop::main().runUntil([&] { return source->playlistsGroup()->isLoaded(); }, 60));
    EXPECT_EQ(dump(*presentation), "[Songs] [Playlist p1] [Playlist p2]");

    serve("/v1/me/tracks", {{{"added_at", "2026-01-01T10:00:00Z"}, {"track", track("old")}},
                            {{"added_at", "2026-03-01T10:00:00Z"}, {"track", track("new")}}});
    auto saved = source->userTracksGroup()->presentation();
    auto* starred = dynamic_cast<QUCSpotifyPlaylistGroupPresentation*>(saved.get());
    ASSERT_TRUE(starred);
    EXPECT_EQ(starred->userInterfaceStatusString(), "");
    ASSERT_TRUE(RunLoop::main().runUntil([&] { return source->userTracksGroup()->isLoaded(); }, 60));
    EXPECT_EQ(dump(*saved), "new old");  // newest first
    EXPECT_EQ(starred->userInterfaceStatusString(), formatString(localizedString("%d Songs"), {std::int64_t{2}}));
}

// A playlist "p1" of u1 whose tracks the service pages, and audio features
// for them: tempo and key per id, a null entry for ids starting with "n".
class PlaylistPresentationTest : public SpotifySourceTest {
protected:
    struct Song {
        std::string id;
        int seconds;
        double tempo;
        int key, mode;
        std::string artist = "Someone", album = "Something";
    };

    ~PlaylistPresentationTest() override {
        api.stop();
        UserDefaults::standard().removeObject(kMXSortKeysInCircleOfFifth);
    }

    Ref<QUCSpotifyPlaylistGroupPresentation> open(const std::vector<Song>& songs) {
        std::vector<json> items;
        for (const auto& s : songs) {
            json t = track(s.id);
            t["duration_ms"] = s.seconds * 1000;
            t["artists"] = json::array({artist("ar" + s.id)});
            t["artists"][0]["name"] = s.artist;
            t["album"] = album("al" + s.id);
            t["album"]["name"] = s.album;
            items.push_back({{"added_at", "2026-01-01T10:00:00Z"}, {"track", t}});
            features[s.id] = s;
        }
        serve("/v1/users/u1/playlists/p1/tracks", std::move(items));
        api.route("GET", "/v1/audio-features", [this](const RecordedRequest& r) {
            if (failFeatures) return CannedReply(500);
            json entries = json::array();
            for (const auto& id : splitAtCommas(r.query.find("ids")->second)) {
                const auto it = features.find(id);
                if (id[0] == 'n' || it == features.end()) {
                    entries.push_back(nullptr);
                    continue;
                }
                const Song& s = it->second;
                entries.push_back({{"id", id}, {"tempo", s.tempo}, {"key", s.key}, {"mode", s.mode}});
            }
            return CannedReply(200, json{{"audio_features", entries}}.dump());
        });
        group = source->mediaGroupForSpotifyObject(QOCSpotifyPlaylist::fromJSON(playlist("p1")));
        Ref<QUCMediaGroupPresentation> made = group->presentation();
        auto presentation =
            Ref<QUCSpotifyPlaylistGroupPresentation>(dynamic_cast<QUCSpotifyPlaylistGroupPresentation*>(made.get()));
        EXPECT_TRUE(presentation);
        EXPECT_TRUE(RunLoop::main().runUntil([&] { return group->isLoaded(); }, 60));
        return presentation;
    }
    std::size_t featureRequests() const {
        std::size_t n = 0;
        for (const auto& r : api.requests()) n += r.path == "/v1/audio-features";
        return n;
    }
    static Ref<QUCMediaGroupPresentationSortOption> option(QUCSpotifyPlaylistGroupPresentation& p,
                                                           const std::string& attribute, bool ascending) {
        for (const auto& o : p.availableSortOptions())
            if (o->mediaObjectAttributeName() == attribute) {
                o->setAscending(ascending);
                return o;
            }
        return nullptr;
    }

    std::map<std::string, Song> features;
    std::atomic<bool> failFeatures{false};
    Ref<QUCMediaGroup> group;
};

TEST_F(PlaylistPresentationTest, ATempoOrKeySortWaitsForOneLookupWhileOtherSortsApplyAtOnce) {
    // Key indexes: (0,1) 0, (9,0) 1, (5,0) 17, (11,1) 22; on the circle of fifths 22 comes before 17.
    auto p = open({{"a", 200, 128, 5, 0},
                   {"b", 100, 90, 11, 1},
                   {"n1", 300, 0, 0, 0},
                   {"d", 150, 174, 0, 1},
                   {"e", 250, 100, 9, 0}});
    EXPECT_EQ(dump(*p), "a b n1 d e");  // the playlist's order, no page marker
    std::vector<std::string> names;
    for (const auto& o : p->availableSortOptions()) names.push_back(o->mediaObjectAttributeName());
    EXPECT_EQ(names, (std::vector<std::string>{"bpm", "name", "artist", "duration", "key"}));

    p->setSortOption(option(*p, "duration", true));
    EXPECT_EQ(dump(*p), "b d a e n1");
    EXPECT_FALSE(p->isSorting());

    p->setSortOption(option(*p, "bpm", true));
    EXPECT_FALSE(p->content());  // waiting for tempo and key
    EXPECT_TRUE(p->isSorting());
    EXPECT_TRUE(p->isLoading());
    ASSERT_TRUE(RunLoop::main().runUntil([&] { return !p->isSorting(); }, 60));
    EXPECT_EQ(featureRequests(), 1u);
    EXPECT_TRUE(p->hasFetchedEchonestMetadataForSort());
    EXPECT_EQ(dump(*p), "b e a d n1");  // no entry at the service: last
    p->sortOption()->setAscending(false);
    EXPECT_EQ(dump(*p), "d a e b n1");  // still last

    int contentChanges = 0;
    auto watching = p->observe("content", ObservingNone, [&](const Change&) { ++contentChanges; });
    UserDefaults::standard().setObject(Value(true), kMXSortKeysInCircleOfFifth);
    EXPECT_EQ(contentChanges, 0);  // a tempo sort does not depend on it

    p->setSortOption(option(*p, "key", true));  // known now: no second lookup, no wait
    EXPECT_FALSE(p->isSorting());
    EXPECT_EQ(dump(*p), "d e b a n1");
    UserDefaults::standard().setObject(Value(false), kMXSortKeysInCircleOfFifth);
    EXPECT_EQ(dump(*p), "d e a b n1");
    EXPECT_EQ(featureRequests(), 1u);

    p->setSortOption(nullptr);
    EXPECT_EQ(dump(*p), "a b n1 d e");
}

TEST_F(PlaylistPresentationTest, AnEmptiedGroupDropsTheRunningLookupAndTheNextSortAsksAgain) {
    auto p = open({{"a", 200, 128, 5, 0}, {"b", 100, 90, 11, 1}});
    failFeatures = true;
    p->setSortOption(option(*p, "key", true));
    Ref<PVCEchonestMetadataLookupOperation> lookup = p->echonestMetadataLookupOperation();
    ASSERT_TRUE(lookup);
    static_cast<QUCMutableMediaGroup&>(*group).setMediaObjects(QUCMediaGroup::ObjectList{});
    EXPECT_TRUE(lookup->isCancelled());
    EXPECT_FALSE(p->echonestMetadataLookupOperation());
    EXPECT_FALSE(p->hasFetchedEchonestMetadataForSort());
    EXPECT_TRUE(p->isSorting());  // until the songs come back

    // The cancelled lookup's request failed, so the tracks have no tempo or key: asked again.
    ASSERT_TRUE(RunLoop::main().runUntil([&] { return source->metadataManager().inProgressCount() == 0; }, 60));
    failFeatures = false;
    const std::size_t before = featureRequests();
    p->reloadContent();
    ASSERT_TRUE(RunLoop::main().runUntil([&] { return group->isLoaded() && !p->isSorting(); }, 60));
    // A reload empties the list before it fills it again, which may cost a lookup more.
    EXPECT_GE(featureRequests() - before, 1u);
    EXPECT_TRUE(p->hasFetchedEchonestMetadataForSort());
    EXPECT_EQ(dump(*p), "a b");
}

TEST_F(PlaylistPresentationTest, ASearchTextNarrowsBySongArtistOrAlbumIgnoringCaseAndAccents) {
    auto p = open({{"a", 200, 128, 5, 0, "Beyoncé", "Lemonade"},
                   {"b", 100, 90, 11, 1, "Someone", "BEYONCE live"},
                   {"c", 300, 90, 11, 1, "Other", "Other"}});
    EXPECT_EQ(p->filterableMediaObjectAttributes(), (std::vector<std::string>{"name", "artist", "album"}));
    const struct {
        const char* text;
        const char* rows;
    } cases[] = {{"beyonce", "a b"}, {"LEMON", "a"}, {"other", "c"}, {"nothing like it", ""}, {"", "a b c"}};
    for (const auto& c : cases) {
        p->setFilterPredicate(c.text);
        EXPECT_EQ(dump(*p), c.rows) << c.text;
    }
    p->setFilterPredicate("beyonce");
    p->setSortOption(option(*p, "duration", true));
    EXPECT_EQ(dump(*p), "b a");  // the sort keeps the filter
    p->setFilterPredicate("lemon");
    EXPECT_EQ(p->userInterfaceStatusString(), formatString(localizedString("%d Song"), {std::int64_t{1}}));
}

TEST_F(SpotifySourceTest, PagedRowsEndInAPageMarkerAndAskTempoAndKeyForTwentyFiveRowsAtMost) {
    std::vector<json> songs;
    for (int i = 0; i < 130; ++i) songs.push_back(track("s" + std::to_string(i)));
    api.route("GET", "/v1/search", [&](const RecordedRequest& r) {
        const auto offset = std::stoull(r.query.count("offset") ? r.query.find("offset")->second : "0");
        return CannedReply(200, json{{"tracks", page("/v1/search", songs, offset, 100)}}.dump());
    });
    Ref<QUCMediaGroup> results;
    source->searchMediaObjects("s", [&](const std::string&, bool, Ref<Error>, Ref<QUCMediaGroup> g) { results = g; });
    ASSERT_TRUE(RunLoop::main().runUntil([&] { return results != nullptr; }, 60));
    Ref<QUCMediaGroup> all = results->childGroupWithTypeIdentifier(QUCSpotifyTracksTypeIdentifier);
    ASSERT_TRUE(all);
    auto presentation = all->presentation();
    auto* paged = dynamic_cast<QUCSpotifyMediaGroupMediaObjectsPresentation*>(presentation.get());
    ASSERT_TRUE(paged);
    ASSERT_EQ(presentation->content()->size(), 101u);
    EXPECT_TRUE(presentation->content()->back().objectAs<QUCMediaGroupPresentationPagePlaceholder>());

    // 25 rows at most from the index on, the page marker not among them.
    PVCEchonestMetadataManager& lookups = source->metadataManager();
    paged->loadMediaObjectExtendedMetadata(90);
    EXPECT_EQ(lookups.queuedTracks().size(), 10u);
    paged->loadMediaObjectExtendedMetadata(0);  // 15 more make 25, which go out at once; 10 wait
    EXPECT_EQ(lookups.inProgressCount(), 25u);
    EXPECT_EQ(lookups.queuedTracks().size(), 10u);
    for (std::int64_t beyond : {100, 101, -1}) paged->loadMediaObjectExtendedMetadata(beyond);  // the marker, past it
    EXPECT_EQ(lookups.queuedTracks().size(), 10u);

    paged->loadNextPage();
    EXPECT_TRUE(paged->isLoadingPage());
    ASSERT_TRUE(RunLoop::main().runUntil([&] { return !paged->isLoadingPage(); }, 60));
    EXPECT_FALSE(presentation->error());
    ASSERT_EQ(presentation->content()->size(), 130u);  // every page in: no marker
    EXPECT_EQ(dump(*presentation).substr(0, 9), "s0 s1 s2 ");

    auto again = all->presentation();
    dynamic_cast<QUCPageableMediaGroupPresentation&>(*again).setUsePagePlaceholder(false);
    EXPECT_EQ(again->content()->size(), 130u);
}

}  // namespace
}  // namespace mixlo::test
