// SPDX-License-Identifier: GPL-3.0-or-later
#include <atomic>
#include <chrono>
#include <thread>

#include "External/MediaLibrary/MediaLibrary/Spotify/QUCSpotifyMatchGroup.h"
#include "External/MediaLibrary/MediaLibrary/Spotify/QUCSpotifyMediaObject.h"
#include "tests/External/MediaLibrary/MediaLibrary/Spotify/SpotifySourceFixture.h"

namespace mixlo {

// A deck track as the match group sees it: a media object and an artist.
class MatchSeedTrack : public Object {
    MIXLO_OBJECT(MatchSeedTrack)
public:
    Ref<Object> mediaObject;
    Value artist;
};
MIXLO_DEFINE_CLASS(MatchSeedTrack, Object) {
    builder.property("mediaObject", [](MatchSeedTrack& t) { return Value(t.mediaObject); })
        .property("artist", [](MatchSeedTrack& t) { return t.artist; });
}

namespace test {
namespace {

using json = nlohmann::json;

// The service recommends up to 25 tracks r0…r24 for any seed; replies can be held.
class MatchGroupTest : public SpotifySourceTest {
protected:
    MatchGroupTest() {
        api.route("GET", "/v1/recommendations", [this](const RecordedRequest& r) {
            ++asked;
            RunLoop::main().dispatchAsync([] {});  // the test may wait for this arrival
            while (hold && !stopping) std::this_thread::sleep_for(std::chrono::milliseconds(2));
            json tracks = json::array();
            const int limit = std::stoi(r.query.find("limit")->second);
            for (int i = 0; i < std::min(limit, 25); ++i) tracks.push_back(track("r" + std::to_string(i)));
            return CannedReply(200, json{{"tracks", tracks}}.dump());
        });
        api.route("GET", "/v1/search", [](const RecordedRequest&) {
            json page = {{"items", {artist("nina1")}}, {"total", 1}, {"limit", 20}, {"offset", 0}};
            return CannedReply(200, json{{"artists", page}}.dump());
        });
    }
    ~MatchGroupTest() override { stopping = true; }

    Ref<MatchSeedTrack> streamedSeed(const std::string& id) {
        auto seed = make<MatchSeedTrack>();
        json t = track(id);
        t["artists"] = {artist("a1")};
        seed->mediaObject = QUCSpotifyMediaObject::withSpotifyTrack(QOCSpotifyTrack::fromJSON(t), source.get());
        return seed;
    }
    QUCSpotifyMatchGroup& group() { return *source->matchGroup(); }
    bool settled() { return !group().isLoading(); }

    std::atomic<int> asked{0};
    std::atomic<bool> hold{false}, stopping{false};
};

TEST_F(MatchGroupTest, ASeedFillsTheGroupWithTwentyResultsAndASecondSetOfItStartsNothing) {
    auto seed = streamedSeed("seed1");
    group().setSeedTrack(seed);
    group().setSeedTrack(seed);
    ASSERT_TRUE(RunLoop::main().runUntil([&] { return settled(); }, 60));
    EXPECT_EQ(asked, 1);
    EXPECT_TRUE(group().isLoaded());
    EXPECT_FALSE(group().error());
    auto shown = names(group().QUCMediaGroup::mediaObjects());
    ASSERT_EQ(shown.size(), 20u);
    EXPECT_EQ(shown.front(), "r0");
    EXPECT_EQ(api.requests().back().query.find("limit")->second, "20");
}

TEST_F(MatchGroupTest, ANewSeedCancelsTheRunningLookupAndALoadForTheSameSeedJoinsIt) {
    hold = true;
    group().setSeedTrack(streamedSeed("seed1"));
    ASSERT_TRUE(RunLoop::main().runUntil([&] { return asked == 1; }, 60));
    auto first = group().lookupOperation();
    // Another load for the running seed empties the group and starts nothing.
    auto joined = wait(group().loadMediaObjects());
    EXPECT_TRUE(joined->value->empty());
    EXPECT_EQ(group().lookupOperation(), first);

    group().setSeedTrack(streamedSeed("seed2"));
    EXPECT_TRUE(first->isCancelled());
    EXPECT_NE(group().lookupOperation(), first);
    hold = false;
    ASSERT_TRUE(RunLoop::main().runUntil([&] { return settled() && group().isLoaded(); }, 60));
    EXPECT_EQ(names(group().QUCMediaGroup::mediaObjects()).size(), 20u);  // the second seed's, once
}

TEST_F(MatchGroupTest, SeedsThatCannotBeMatchedAndNoSessionLeaveTheGroupEmptyWithoutError) {
    auto local = make<MatchSeedTrack>();
    local->artist = Value(std::string());
    EXPECT_FALSE(group().isSeedTrackAvailableForMatch());
    group().setSeedTrack(local);
    EXPECT_FALSE(group().isSeedTrackAvailableForMatch());
    EXPECT_FALSE(group().isLoading());

    // A local track by an artist is matched through an artist search, near its tempo.
    auto nina = make<MatchSeedTrack>();
    nina->artist = Value("Nina");
    group().setSeedTrack(nina);
    ASSERT_TRUE(RunLoop::main().runUntil([&] { return settled(); }, 60));
    EXPECT_EQ(api.count("GET", "/v1/search"), 1u);
    EXPECT_EQ(api.requests().back().query.count("target_tempo"), 0u);  // no tempo known

    manager->clearSession();
    const std::size_t sent = api.requests().size();
    EXPECT_TRUE(wait(group().loadMediaObjects())->value->empty());
    EXPECT_TRUE(names(group().QUCMediaGroup::mediaObjects()).empty());
    EXPECT_FALSE(group().error());
    EXPECT_EQ(api.requests().size(), sent);
}

TEST_F(MatchGroupTest, AFailedLookupEmptiesTheGroupAndShowsTheError) {
    api.script("GET", "/v1/recommendations", {CannedReply(404, "{}")});
    group().setSeedTrack(streamedSeed("seed1"));
    ASSERT_TRUE(RunLoop::main().runUntil([&] { return settled(); }, 60));
    EXPECT_TRUE(group().error());
    EXPECT_FALSE(group().isLoaded());
    EXPECT_TRUE(names(group().QUCMediaGroup::mediaObjects()).empty());
}

}  // namespace
}  // namespace test
}  // namespace mixlo
