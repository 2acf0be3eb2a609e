// SPDX-License-Identifier: GPL-3.0-or-later
#include "External/MediaLibrary/MediaLibrary/Model/QUCMediaGroupPresentationSection.h"
#include "External/MediaLibrary/MediaLibrary/Spotify/QUCSpotifyArtistGroup.h"
#include "External/MediaLibrary/MediaLibrary/Spotify/QUCSpotifyGroupPresentations.h"
#include "External/MediaLibrary/MediaLibrary/Spotify/QUCSpotifyPlaylistsGroup.h"
#include "External/MediaLibrary/MediaLibrary/Spotify/QUCSpotifyUserTracksGroup.h"
#include "External/MediaLibrary/MediaLibrary/WebAPI/QOCSpotifyArtist.h"
#include "platform/runtime/Log.h"
#include "platform/runtime/StringTable.h"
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
    EXPECT_EQ(starred->statusString(), "");
    ASSERT_TRUE(RunLoop::main().runUntil([&] { return source->userTracksGroup()->isLoaded(); }, 60));
    EXPECT_EQ(dump(*saved), "new old");  // newest first
    EXPECT_EQ(starred->statusString(), formatString(localizedString("%d Songs"), {std::int64_t{2}}));
}

}  // namespace
}  // namespace mixlo::test
