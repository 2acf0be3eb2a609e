// SPDX-License-Identifier: GPL-3.0-or-later
#include <gtest/gtest.h>

#include <string>

#include "External/MediaLibrary/MediaLibrary/WebAPI/QOCSpotifyAudioFeatures.h"
#include "External/MediaLibrary/MediaLibrary/WebAPI/QOCSpotifyErrors.h"
#include "External/MediaLibrary/MediaLibrary/WebAPI/QOCSpotifyResponseSerializer.h"
#include "External/MediaLibrary/MediaLibrary/WebAPI/QOCSpotifySearchResult.h"
#include "External/MediaLibrary/MediaLibrary/WebAPI/QOCSpotifyTrackListItem.h"

namespace mixlo {
namespace {

using json = nlohmann::json;

// Every field of a track on one line, for tables of expected tracks.
std::string describe(const QOCSpotifyTrack& t) {
    std::string markets = "-";
    if (auto m = t.availableMarkets()) {
        markets.clear();
        for (const auto& code : *m) markets += (markets.empty() ? "" : ",") + code;
    }
    std::string images;
    for (const auto& [size, image] : t.images()) images += std::to_string(size) + ":" + image.URL + " ";
    return t.uri() + " '" + t.name() + "' ms=" + std::to_string(t.durationMilliseconds()) +
           " explicit=" + (t.isExplicit() ? "YES" : "NO") + " playable=" + (t.isPlayable() ? "YES" : "NO") + " #" +
           std::to_string(t.discNumber()) + "." + std::to_string(t.trackNumber()) +
           " pop=" + std::to_string(t.popularity()) + " artists=" + t.consolidatedArtists().value_or("-") +
           " album=" + (t.album() ? t.album()->uri() : "-") + " markets=" + markets +
           " preview=" + t.previewURL().value_or("-") + " images=" + images;
}

const json kFull = {{"type", "track"},
                    {"id", "t1"},
                    {"uri", "spotify:track:t1"},
                    {"name", "  Song  "},
                    {"duration_ms", 215000},
                    {"explicit", true},
                    {"is_playable", false},
                    {"track_number", 3},
                    {"disc_number", 1},
                    {"popularity", 50},
                    {"preview_url", "https://p.example/t1"},
                    {"available_markets", {"SE", "DE"}},
                    {"artists",
                     {{{"type", "artist"}, {"id", "z"}, {"uri", "spotify:artist:z"}, {"name", "Zed"}},
                      {{"type", "artist"}, {"id", "a"}, {"uri", "spotify:artist:a"}, {"name", "Abe"}},
                      {{"name", "no uri"}}}},
                    {"album",
                     {{"type", "album"},
                      {"id", "al"},
                      {"uri", "spotify:album:al"},
                      {"images", {{{"url", "https://i.example/l"}, {"height", 640}, {"width", 640}}}}}},
                    {"images", {{{"url", "https://i.example/s"}, {"height", 64}, {"width", 64}}}}};
const char* kFullText =
    "spotify:track:t1 'Song' ms=215000 explicit=YES playable=NO #1.3 pop=50 artists=Abe, Zed album=spotify:album:al "
    "markets=DE,SE preview=https://p.example/t1 images=1:https://i.example/s ";

TEST(QOCSpotifyTrack, MapsTheReplyWithItsDefaults) {
    const struct {
        json reply;
        std::string expected;
    } cases[] = {
        {kFull, kFullText},
        {{{"uri", "spotify:track:t2"}},
         "spotify:track:t2 '' ms=0 explicit=NO playable=YES #0.0 pop=0 artists=- album=- markets=- preview=- images="},
        {{{"uri", "spotify:track:t3"},
          {"preview_url", nullptr},
          {"available_markets", json::array()},
          {"album", json::object()},
          {"is_playable", true}},
         "spotify:track:t3 '' ms=0 explicit=NO playable=YES #0.0 pop=0 artists=- album=- markets=- preview=- images="},
        // Values of the wrong type count as absent.
        {{{"uri", "spotify:track:t4"},
          {"duration_ms", "215000"},
          {"explicit", 1},
          {"is_playable", "no"},
          {"artists", "Zed"},
          {"album", "spotify:album:x"},
          {"available_markets", {1, "SE"}},
          {"popularity", 1e300},
          {"track_number", 2.9}},
         "spotify:track:t4 '' ms=0 explicit=NO playable=YES #0.2 pop=0 artists=- album=- markets=SE preview=- images="},
    };
    for (const auto& c : cases) {
        auto track = QOCSpotifyTrack::fromJSON(c.reply);
        ASSERT_TRUE(track) << c.reply;
        EXPECT_EQ(describe(*track), c.expected);
    }
    EXPECT_FLOAT_EQ(QOCSpotifyTrack::fromJSON(kFull)->duration(), 215.0f);
    EXPECT_FALSE(QOCSpotifyTrack::fromJSON({{"id", "t"}}));
}

TEST(QOCSpotifyTrack, TheStoredFormComesBackWholeAndForgeriesDoNot) {
    auto track = QOCSpotifyTrack::fromJSON(kFull);
    const json stored = json::parse(track->archive().dump());
    auto back = QOCSpotifyTrack::fromArchive(stored);
    ASSERT_TRUE(back);
    EXPECT_EQ(describe(*back), kFullText);
    EXPECT_EQ(back->album()->bestImageForSize(QOCSpotifyImage::Large)->URL, "https://i.example/l");

    auto forged = [&](const char* key, json value) {
        json changed = stored;
        changed[key] = std::move(value);
        return QOCSpotifyTrack::fromArchive(changed);
    };
    const struct {
        const char* key;
        json value;
    } refused[] = {
        {"uri", "spotify:album:t1"},
        {"uri", "spotify:track:../../v1/me"},
        {"uri", "spotify:track:"},
        {"uri", "spotify:track:" + std::string(65, 'a')},
        {"uri", 7},
        {"uri", nullptr},
        {"durationMilliseconds", "5"},
        {"playable", "NO"},
        {"artists", "Zed"},
        {"artists", {{{"uri", 7}}}},
        {"album", {{"name", json::array()}}},
        {"availableMarkets", {1}},
        {"images", {{{"size", "large"}, {"URL", "https://i.example/x"}}}},
        {"externalURLs", {{"web", 1}}},
    };
    for (const auto& r : refused) EXPECT_FALSE(forged(r.key, r.value)) << r.key << " = " << r.value;
    EXPECT_FALSE(QOCSpotifyTrack::fromArchive("spotify:track:t1"));

    // An image that is not plainly https is dropped, the rest kept.
    auto withFileImage = forged("images", {{{"size", 1}, {"URL", "file:///etc/passwd"}},
                                           {{"size", 2}, {"URL", "https:/i.example/mended"}},
                                           {{"size", 3}, {"URL", "https://i.example/big"}}});
    ASSERT_TRUE(withFileImage);
    EXPECT_EQ(withFileImage->images().size(), 1u);
    EXPECT_EQ(withFileImage->bestImageForSize(QOCSpotifyImage::Small)->URL, "https://i.example/big");
}

Ref<Object> map(const json& reply, const std::string& url, Ref<Error>* error = nullptr) {
    return QOCSpotifyResponseSerializer::responseObject(reply, url, error);
}

TEST(QOCSpotifyResponseSerializer, MapsSearchesFeaturesTrackListsAndListEntries) {
    const json track = {{"type", "track"}, {"id", "s1"}, {"uri", "spotify:track:s1"}, {"name", "Hit"}};
    const json album = {{"type", "album"}, {"id", "a1"}, {"uri", "spotify:album:a1"}, {"name", "LP"}};
    auto page = [](json items, int offset) {
        return json{{"items", std::move(items)}, {"offset", offset}, {"limit", 20}, {"total", 100}};
    };

    auto result = map({{"tracks", page({track}, 0)}, {"albums", page(json::array(), 0)}},
                      "https://api.example/v1/search?q=a%20b&type=track,album");
    auto search = Ref<QOCSpotifySearchResult>(dynamic_cast<QOCSpotifySearchResult*>(result.get()));
    ASSERT_TRUE(search);
    EXPECT_EQ(search->query, "a b");
    EXPECT_TRUE(search->hasResults());
    EXPECT_FALSE(search->artists);
    EXPECT_EQ(search->tracks->items().at(0)->name(), "Hit");
    // A later page of one section is that page alone.
    result = map({{"tracks", page({track}, 20)}}, "https://api.example/v1/search?q=x&offset=20");
    ASSERT_TRUE(dynamic_cast<QOCSpotifyListPage*>(result.get()));
    EXPECT_FALSE(dynamic_cast<QOCSpotifySearchResult*>(
                     map({{"albums", page(json::array(), 0)}}, "https://api.example/v1/search?q=x").get())
                     ->hasResults());

    auto features =
        map({{"audio_features", {{{"id", "s1"}, {"tempo", 127.5}, {"key", 9}, {"mode", 0}}, nullptr, {{"tempo", 1}}}}},
            "https://api.example/v1/audio-features?ids=s1,unknown");
    auto array = dynamic_cast<QOCSpotifyObjectArray*>(features.get());
    ASSERT_TRUE(array);
    ASSERT_EQ(array->objects.size(), 1u);
    auto f = dynamic_cast<QOCSpotifyAudioFeatures*>(array->objects[0].get());
    EXPECT_EQ(f->id(), "s1");
    EXPECT_FLOAT_EQ(f->tempo(), 127.5f);
    EXPECT_EQ(QOCSpotifyAudioFeatures::keyIndex(f->key(), f->mode()), 1);

    // Several tracks: unknown ids come back as null and are left out; one URI, one object.
    auto tracks = map({{"tracks", {track, nullptr, track}}}, "https://api.example/v1/tracks?ids=s1,x,s1");
    array = dynamic_cast<QOCSpotifyObjectArray*>(tracks.get());
    ASSERT_TRUE(array);
    ASSERT_EQ(array->objects.size(), 2u);
    EXPECT_EQ(array->objects[0].get(), array->objects[1].get());

    // Playlist entries: a local file leaves its place; positions follow the reply's entries.
    const json entries = page({{{"added_at", "2015-03-01T12:30:00Z"}, {"track", track}},
                               {{"added_at", nullptr}, {"track", {{"type", "track"}, {"id", nullptr}}}},
                               {{"added_at", "yesterday"}, {"added_by", {{"uri", "spotify:user:u"}}}, {"track", album}},
                               {{"track", json{{"type", "track"}, {"id", "s2"}, {"uri", "spotify:track:s2"}}}}},
                              100);
    auto listed = map(entries, "https://api.example/v1/users/u/playlists/p/tracks");
    auto items = dynamic_cast<QOCSpotifyListPage*>(listed.get());
    ASSERT_TRUE(items);
    ASSERT_EQ(items->items().size(), 2u);
    auto first = dynamic_cast<QOCSpotifyTrackListItem*>(items->items()[0].get());
    auto last = dynamic_cast<QOCSpotifyTrackListItem*>(items->items()[1].get());
    ASSERT_TRUE(first && last);
    EXPECT_EQ(first->position(), 100);
    EXPECT_EQ(last->position(), 103);
    EXPECT_EQ(first->addedAt(), 1425213000.0);
    EXPECT_FALSE(last->addedAt());
    EXPECT_EQ(first->uri(), "spotify:track:s1");
    EXPECT_EQ(first->track().get(), array->objects[0].get());

    for (const char* date : {"2015-03-01 12:30:00Z", "2015-13-01T12:30:00Z", "2015-03-01T12:30:00+01:00", ""})
        EXPECT_FALSE(QOCSpotifyTrackListItem::parseDate(date)) << date;

    Ref<Error> error;
    EXPECT_FALSE(map({{"items", "many"}}, "https://api.example/v1/me/tracks", &error));
    ASSERT_TRUE(error);
    EXPECT_EQ(error->code(), QOCSpotifyErrorUnexpectedResponse);
}

TEST(QOCSpotifyResponseSerializer, AMappedTrackGainsWhatLaterRepliesAddWithoutLosingWhatItHas) {
    const json bare = {{"type", "track"}, {"id", "g1"}, {"uri", "spotify:track:g1"}, {"name", "Kept"}};
    auto first = QOCSpotifyResponseSerializer::spotifyObjectForJSONObject(bare);
    json later = kFull;
    later["id"] = "g1";
    later["uri"] = "spotify:track:g1";
    auto second = QOCSpotifyResponseSerializer::spotifyObjectForJSONObject(later);
    ASSERT_EQ(first.get(), second.get());
    auto track = dynamic_cast<QOCSpotifyTrack*>(first.get());
    EXPECT_EQ(track->name(), "Kept");
    EXPECT_EQ(track->durationMilliseconds(), 215000);
    EXPECT_EQ(track->album()->uri(), "spotify:album:al");
    EXPECT_FALSE(track->isPlayable());
}

TEST(QOCSpotifyAudioFeatures, KeyIndexes) {
    const struct {
        std::int64_t key, mode;
        int index;
    } cases[] = {{9, 0, 1}, {0, 1, 0}, {11, 1, 22}, {5, 0, 17}, {0, 0, 7}, {-1, 1, -1}, {12, 0, -1}, {3, 2, -1}};
    for (const auto& c : cases)
        EXPECT_EQ(QOCSpotifyAudioFeatures::keyIndex(c.key, c.mode), c.index) << c.key << "," << c.mode;
}

}  // namespace
}  // namespace mixlo
