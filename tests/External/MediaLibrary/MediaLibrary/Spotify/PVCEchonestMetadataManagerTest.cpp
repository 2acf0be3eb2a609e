// SPDX-License-Identifier: GPL-3.0-or-later
#include <atomic>
#include <chrono>
#include <map>
#include <optional>
#include <thread>

#include "External/MediaLibrary/MediaLibrary/Spotify/PVCEchonestMetadataManager.h"
#include "tests/External/MediaLibrary/MediaLibrary/WebAPI/WebApiFixture.h"

namespace mixlo::test {
namespace {

using json = nlohmann::json;

struct Features {
    double tempo;
    int key, mode;
};

// The service knows the tracks of `catalogue`, answers null for ids starting
// with "n" and leaves out those starting with "x"; every other id gets
// tempo 120, C major. Each request's ids are kept in order of arrival.
class TempoKeyTest : public WebApiTest {
protected:
    TempoKeyTest() {
        manager = makeManager();
        manager->setSession(sessionWith(1e6));
        api.route("GET", "/v1/audio-features", [this](const RecordedRequest& r) {
            auto ids = splitAtCommas(r.query.find("ids")->second);
            {
                std::lock_guard lock(mutex);
                asked.push_back(ids);
            }
            RunLoop::main().dispatchAsync([] {});  // the test may wait for this arrival
            while (holdReplies && !releaseReplies) std::this_thread::sleep_for(std::chrono::milliseconds(2));
            if (failReplies) return CannedReply(500);
            json entries = json::array();
            for (const auto& id : ids) {
                if (id[0] == 'x') continue;
                if (id[0] == 'n') {
                    entries.push_back(nullptr);
                    continue;
                }
                auto it = catalogue.find(id);
                const Features f = it == catalogue.end() ? Features{120, 0, 1} : it->second;
                entries.push_back(
                    {{"id", id}, {"uri", "spotify:track:" + id}, {"tempo", f.tempo}, {"key", f.key}, {"mode", f.mode}});
            }
            return CannedReply(200, json{{"audio_features", entries}}.dump());
        });
        lookups.emplace(manager);
    }
    ~TempoKeyTest() override {
        releaseReplies = true;
        lookups.reset();
        api.stop();  // its handler reads this fixture's members
    }

    static std::vector<Ref<QOCSpotifyTrack>> tracks(std::size_t count, const std::string& prefix) {
        std::vector<Ref<QOCSpotifyTrack>> made;
        for (std::size_t i = 0; i < count; ++i) {
            const std::string id = prefix + std::to_string(i);
            made.push_back(QOCSpotifyTrack::fromJSON({{"id", id}, {"uri", "spotify:track:" + id}}));
        }
        return made;
    }
    static bool answered(const std::vector<Ref<QOCSpotifyTrack>>& tracks) {
        for (const auto& t : tracks)
            if (t->echoNestBpm().isNil()) return false;
        return true;
    }
    std::vector<std::vector<std::string>> requests() {
        std::lock_guard lock(mutex);
        return asked;
    }

    std::map<std::string, Features> catalogue;
    std::mutex mutex;
    std::vector<std::vector<std::string>> asked;
    std::atomic<bool> holdReplies{false}, releaseReplies{false}, failReplies{false};
    std::optional<PVCEchonestMetadataManager> lookups;
};

TEST_F(TempoKeyTest, RowQuestionsGoOutAfterTheLastOfABurstOrAsSoonAsTwentyFiveWait) {
    const struct {
        std::size_t count;
        std::size_t atOnce;  // tracks sent without the clock moving
    } cases[] = {{24, 0}, {25, 25}, {26, 25}};
    for (const auto& c : cases) {
        const std::string prefix = "c" + std::to_string(c.count) + "t";
        auto asked = tracks(c.count, prefix);
        const std::size_t before = requests().size();
        for (const auto& t : asked) {
            if (t != asked.front()) RunLoop::main().advance(0.05);  // a burst: each question pushes the flush back
            lookups->lookupMetadataForTrack(t);
            lookups->lookupMetadataForTrack(asked.front());  // asked twice, queued once
        }
        EXPECT_EQ(lookups->queuedTracks().size(), c.count - c.atOnce) << c.count;
        EXPECT_EQ(lookups->inProgressCount(), c.atOnce) << c.count;
        const std::vector<Ref<QOCSpotifyTrack>> first(asked.begin(), asked.begin() + c.atOnce);
        ASSERT_TRUE(RunLoop::main().runUntil([&] { return answered(first); }, 30)) << c.count;
        EXPECT_EQ(requests().size() - before, c.atOnce ? 1u : 0u) << c.count;

        RunLoop::main().advance(0.09);
        EXPECT_EQ(lookups->queuedTracks().size(), c.count - c.atOnce) << c.count;
        RunLoop::main().advance(0.02);
        EXPECT_TRUE(lookups->queuedTracks().empty());
        ASSERT_TRUE(RunLoop::main().runUntil([&] { return answered(asked) && !lookups->inProgressCount(); }, 30));
        RunLoop::main().advance(1.0);  // no flush left behind
        const auto sent = requests();
        ASSERT_EQ(sent.size() - before, c.count == 26 ? 2u : 1u) << c.count;
        std::vector<std::string> ids;
        for (std::size_t i = before; i < sent.size(); ++i) ids.insert(ids.end(), sent[i].begin(), sent[i].end());
        ASSERT_EQ(ids.size(), c.count) << c.count;
        for (std::size_t i = 0; i < c.count; ++i) EXPECT_EQ(ids[i], asked[i]->id());
    }
}

TEST_F(TempoKeyTest, AnswersLandAsTempoAndKeyIndexAndTracksWithoutAnEntryGetMinusOne) {
    catalogue = {{"k9m0", {128.5, 9, 0}}, {"k0m1", {90, 0, 1}}, {"k11m1", {174, 11, 1}}, {"k5m0", {100, 5, 0}}};
    const struct {
        const char* id;
        Value bpm, key;
    } cases[] = {
        {"k9m0", Value(128.5f), Value(1)},  {"k0m1", Value(90.0f), Value(0)}, {"k11m1", Value(174.0f), Value(22)},
        {"k5m0", Value(100.0f), Value(17)}, {"null1", Value(-1), Value(-1)},  {"xabsent", Value(-1), Value(-1)},
        {"bad,id", Value(), Value()},  // not an id: never sent, never answered
    };
    std::vector<Ref<QOCSpotifyTrack>> asked;
    for (const auto& c : cases)
        asked.push_back(QOCSpotifyTrack::fromJSON({{"id", c.id}, {"uri", std::string("spotify:track:") + c.id}}));
    asked.front()->setBpm(Value(130));
    asked.front()->setKey(Value(3));
    bool completed = false;
    ASSERT_TRUE(lookups->lookupMetadataForTracks(asked, [&] { completed = true; }));
    ASSERT_TRUE(RunLoop::main().runUntil([&] { return completed; }, 30));
    // The completion comes after every answer has landed.
    for (std::size_t i = 0; i < asked.size(); ++i) {
        EXPECT_EQ(asked[i]->echoNestBpm(), cases[i].bpm) << cases[i].id;
        EXPECT_EQ(asked[i]->echoNestKey(), cases[i].key) << cases[i].id;
    }
    // The library's settled values are worked out again from the new ones.
    EXPECT_TRUE(asked.front()->bpm().isNil());
    EXPECT_TRUE(asked.front()->key().isNil());
    ASSERT_EQ(requests().size(), 1u);
    EXPECT_EQ(requests()[0].size(), asked.size() - 1);
    EXPECT_EQ(lookups->inProgressCount(), 0u);

    // Answered tracks, found or not, are never asked again.
    for (std::size_t i = 0; i + 1 < asked.size(); ++i) lookups->lookupMetadataForTrack(asked[i]);
    EXPECT_TRUE(lookups->queuedTracks().empty());
    bool calledBack = false;
    EXPECT_FALSE(lookups->lookupMetadataForTracks({asked[0], asked[4]}, [&] { calledBack = true; }));
    EXPECT_FALSE(calledBack);  // on a later turn of the main loop
    ASSERT_TRUE(RunLoop::main().runUntil([&] { return calledBack; }, 30));
    EXPECT_EQ(requests().size(), 1u);
}

TEST_F(TempoKeyTest, ManyTracksGoSixtyIdsARequestAllAtOnce) {
    const struct {
        std::size_t count;
        std::vector<std::size_t> sizes;
    } cases[] = {{60, {60}}, {61, {60, 1}}, {120, {60, 60}}};
    for (const auto& c : cases) {
        const std::size_t before = requests().size();
        auto asked = tracks(c.count, "m" + std::to_string(c.count) + "t");
        bool completed = false;
        ASSERT_TRUE(lookups->lookupMetadataForTracks(asked, [&] { completed = true; }));
        ASSERT_TRUE(RunLoop::main().runUntil([&] { return completed; }, 30));
        EXPECT_TRUE(answered(asked));
        std::multiset<std::size_t> sizes;
        const auto sent = requests();
        for (std::size_t i = before; i < sent.size(); ++i) sizes.insert(sent[i].size());
        EXPECT_EQ(sizes, std::multiset<std::size_t>(c.sizes.begin(), c.sizes.end())) << c.count;
    }
}

TEST_F(TempoKeyTest, FailedOrCancelledLookupsReleaseTheirTracksToBeAskedAgain) {
    // A failure: the completion still runs, the tracks have no value.
    failReplies = true;
    auto failed = tracks(3, "f");
    bool completed = false;
    ASSERT_TRUE(lookups->lookupMetadataForTracks(failed, [&] { completed = true; }));
    {
        LogCapture log;
        ASSERT_TRUE(RunLoop::main().runUntil([&] { return completed; }, 30));
        EXPECT_EQ(log.count("Failed to echonest metadata"), 1u);
    }
    EXPECT_TRUE(failed[0]->echoNestBpm().isNil());
    EXPECT_EQ(lookups->inProgressCount(), 0u);

    // Cancelled while its request is out: its caller hears nothing, and the
    // tracks are free once it ends.
    holdReplies = true;
    auto cancelled = tracks(2, "c");
    bool calledBack = false;
    auto operation = lookups->lookupMetadataForTracks(cancelled, [&] { calledBack = true; });
    ASSERT_TRUE(RunLoop::main().runUntil([&] { return requests().size() == 2; }, 30));
    EXPECT_TRUE(lookups->isInProgress(*cancelled[0]));
    operation->cancel();
    releaseReplies = true;
    ASSERT_TRUE(RunLoop::main().runUntil([&] { return operation->isFinished() && !lookups->inProgressCount(); }, 30));
    RunLoop::main().runOnce();
    EXPECT_FALSE(calledBack);

    for (const auto& t : failed) lookups->lookupMetadataForTrack(t);
    for (const auto& t : cancelled) lookups->lookupMetadataForTrack(t);
    EXPECT_EQ(lookups->queuedTracks().size(), 5u);
}

}  // namespace
}  // namespace mixlo::test
