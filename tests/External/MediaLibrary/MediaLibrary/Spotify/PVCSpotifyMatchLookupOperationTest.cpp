// SPDX-License-Identifier: GPL-3.0-or-later
#include <atomic>
#include <chrono>
#include <thread>

#include "External/MediaLibrary/MediaLibrary/Spotify/PVCSpotifyMatchLookupOperation.h"
#include "External/MediaLibrary/MediaLibrary/WebAPI/QOCSpotifyErrors.h"
#include "tests/External/MediaLibrary/MediaLibrary/WebAPI/WebApiFixture.h"

namespace mixlo::test {
namespace {

using json = nlohmann::json;

json trackJSON(const std::string& id, bool playable = true) {
    return {{"type", "track"}, {"id", id}, {"uri", "spotify:track:" + id}, {"is_playable", playable}};
}

Ref<QOCSpotifyTrack> streamedSeed(const std::vector<std::string>& artistIds) {
    json artists = json::array();
    for (const auto& id : artistIds) artists.push_back({{"id", id}, {"uri", "spotify:artist:" + id}, {"name", id}});
    json track = trackJSON("seed1");
    track["artists"] = artists;
    return QOCSpotifyTrack::fromJSON(track);
}

// A signed-in user in "SE"; the service finds the artist "Nina" (id nina1)
// and recommends the seed itself, an unplayable track and two others.
class MatchTest : public WebApiTest {
protected:
    MatchTest() {
        manager = makeManager();
        auto session = sessionWith(1e6);
        session->setUser(QOCSpotifyUser::fromJSON({{"id", "u1"}, {"uri", "spotify:user:u1"}, {"country", "SE"}}));
        manager->setSession(session);
        api.route("GET", "/v1/search", [](const RecordedRequest& r) {
            json items = json::array();
            if (r.query.find("q")->second == "Nina")
                items.push_back({{"type", "artist"}, {"id", "nina1"}, {"uri", "spotify:artist:nina1"}});
            json page = {{"items", items}, {"total", items.size()}, {"limit", 20}, {"offset", 0}};
            return CannedReply(200, json{{"artists", page}}.dump());
        });
        api.route("GET", "/v1/recommendations", [this](const RecordedRequest&) {
            RunLoop::main().dispatchAsync([] {});  // the test may wait for this arrival
            while (holdReplies && !releaseReplies) std::this_thread::sleep_for(std::chrono::milliseconds(2));
            json tracks = {trackJSON("seed1"), trackJSON("p1"), trackJSON("gone", false), trackJSON("p2")};
            return CannedReply(200, json{{"tracks", tracks}}.dump());
        });
    }
    ~MatchTest() override {
        releaseReplies = true;
        queue.reset();
        api.stop();  // its handler reads this fixture's members
    }

    struct Run {
        Ref<PVCSpotifyMatchLookupOperation> operation;
        std::vector<std::string> delivered;
        bool finished = false;
    };
    std::shared_ptr<Run> start(PVCSpotifyMatchSeed seed, std::optional<double> bpm = std::nullopt,
                               std::optional<std::uint64_t> count = std::nullopt) {
        auto run = std::make_shared<Run>();
        run->operation = make<PVCSpotifyMatchLookupOperation>(manager, std::move(seed));
        run->operation->setSeedBPM(bpm);
        if (count) run->operation->setFetchCount(*count);
        // The run holds the operation, so its blocks hold the run weakly.
        run->operation->setResultHandlerBlock([weak = std::weak_ptr<Run>(run)](const Ref<QOCSpotifyTrack>& t) {
            auto run = weak.lock();
            EXPECT_FALSE(run->finished);
            run->delivered.push_back(t->id());
        });
        run->operation->setCompletionBlock([weak = std::weak_ptr<Run>(run)] { weak.lock()->finished = true; });
        queue->addOperation(run->operation);
        return run;
    }
    std::string param(const RecordedRequest& r, const char* name) {
        auto it = r.query.find(name);
        return it == r.query.end() ? "(absent)" : it->second;
    }

    std::unique_ptr<OperationQueue> queue = std::make_unique<OperationQueue>(1);
    std::atomic<bool> holdReplies{false}, releaseReplies{false};
};

TEST_F(MatchTest, SeedsBecomeRecommendationParametersAndPlayableOthersAreDelivered) {
    const struct {
        const char* name;
        PVCSpotifyMatchSeed seed;
        std::optional<double> bpm;
        std::optional<std::uint64_t> count;
        bool searched;
        const char* seedTracks;
        const char* seedArtists;  // nullptr: no recommendations request
        const char* tempo;
        const char* limit;
    } cases[] = {
        {"three artists", {streamedSeed({"a1", "a2", "a3"}), ""}, {}, {}, false, "seed1", "a1,a2,a3", "(absent)", "15"},
        {"six artists, one repeated",
         {streamedSeed({"a1", "a2", "a2", "a3", "a4", "a5", "a6"}), ""},
         124.0,
         100,
         false,
         "seed1",
         "a1,a2,a3,a4",
         "124",
         "100"},
        {"a bad artist id", {streamedSeed({"a1", "x,y", "a2"}), ""}, {}, {}, false, "seed1", "a1,a2", "(absent)", "15"},
        {"a local track by Nina", {nullptr, "Nina"}, 123.5, 20, true, "(absent)", "nina1", "123.5", "20"},
        {"a local track by nobody found", {nullptr, "Nobody"}, {}, {}, true, "", nullptr, "", ""},
        {"a local track without artist", {nullptr, ""}, {}, {}, false, "", nullptr, "", ""},
    };
    for (const auto& c : cases) {
        const std::size_t searches = api.count("GET", "/v1/search");
        const std::size_t asks = api.count("GET", "/v1/recommendations");
        auto run = start(c.seed, c.bpm, c.count);
        ASSERT_TRUE(RunLoop::main().runUntil([&] { return run->finished; }, 30)) << c.name;
        EXPECT_FALSE(run->operation->lookupError()) << c.name;
        EXPECT_EQ(api.count("GET", "/v1/search") - searches, c.searched ? 1u : 0u) << c.name;
        if (c.searched) {
            const auto all = api.requests();
            auto search = std::find_if(all.rbegin(), all.rend(), [](const auto& r) { return r.path == "/v1/search"; });
            EXPECT_EQ(param(*search, "q"), c.seed.artist);
            EXPECT_EQ(param(*search, "type"), "artist");
            EXPECT_EQ(search->query.size(), 2u);
        }
        if (!c.seedArtists) {
            EXPECT_EQ(api.count("GET", "/v1/recommendations"), asks) << c.name;
            EXPECT_TRUE(run->delivered.empty()) << c.name;
            continue;
        }
        ASSERT_EQ(api.count("GET", "/v1/recommendations"), asks + 1) << c.name;
        const RecordedRequest r = api.requests().back();
        EXPECT_EQ(param(r, "seed_tracks"), c.seedTracks) << c.name;
        EXPECT_EQ(param(r, "seed_artists"), c.seedArtists) << c.name;
        EXPECT_EQ(param(r, "target_tempo"), c.tempo) << c.name;
        EXPECT_EQ(param(r, "limit"), c.limit) << c.name;
        EXPECT_EQ(param(r, "market"), "SE") << c.name;
        // The unplayable track is left out, and so is the seed track when it is streamed.
        std::vector<std::string> expected = {"seed1", "p1", "p2"};
        if (c.seed.spotifyTrack) expected.erase(expected.begin());
        EXPECT_EQ(run->delivered, expected) << c.name;
        ASSERT_EQ(run->operation->matchingTracks().size(), expected.size());
        EXPECT_EQ(run->operation->matchingTracks().back()->id(), "p2");
    }
}

TEST_F(MatchTest, AFailedRequestEndsTheLookupWithItsErrorAndNothingDelivered) {
    const struct {
        const char* path;
        PVCSpotifyMatchSeed seed;
    } cases[] = {{"/v1/search", {nullptr, "Nina"}}, {"/v1/recommendations", {streamedSeed({"a1"}), ""}}};
    for (const auto& [path, seed] : cases) {
        api.route("GET", path, [](const RecordedRequest&) { return CannedReply(404, "{}"); });
        LogCapture log;
        auto run = start(seed);
        ASSERT_TRUE(RunLoop::main().runUntil([&] { return run->finished; }, 30)) << path;
        ASSERT_TRUE(run->operation->lookupError()) << path;
        EXPECT_TRUE(run->delivered.empty());
        EXPECT_TRUE(run->operation->matchingTracks().empty());
        EXPECT_EQ(log.count("Failed to load match content"), std::string(path) == "/v1/recommendations" ? 1u : 0u);
    }
    EXPECT_EQ(api.count("GET", "/v1/recommendations"), 1u);
}

TEST_F(MatchTest, CancelledLookupsDeliverNothingAndStillFinishSoTheNextOneRuns) {
    holdReplies = true;
    auto inFlight = start({streamedSeed({"a1"}), ""});
    auto waiting = start({streamedSeed({"a2"}), ""});
    auto next = start({streamedSeed({"a3"}), ""});
    ASSERT_TRUE(RunLoop::main().runUntil([&] { return api.count("GET", "/v1/recommendations") == 1; }, 30));
    inFlight->operation->cancel();
    waiting->operation->cancel();
    releaseReplies = true;
    ASSERT_TRUE(
        RunLoop::main().runUntil([&] { return inFlight->finished && waiting->finished && next->finished; }, 30));
    EXPECT_TRUE(inFlight->delivered.empty());
    EXPECT_TRUE(waiting->delivered.empty());
    EXPECT_EQ(next->delivered.size(), 2u);
    EXPECT_EQ(api.count("GET", "/v1/recommendations"), 2u);
    EXPECT_EQ(param(api.requests().back(), "seed_artists"), "a3");
}

}  // namespace
}  // namespace mixlo::test
