// SPDX-License-Identifier: GPL-3.0-or-later
// Automix in match mode against a loopback web API: the service's
// recommendations for the playing streamed track become what automix plays.
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "Classes/Analysis/MXBpmSavingUtils.h"
#include "Classes/Keys/AppNotifications.h"
#include "Classes/Keys/DefaultsKeys.h"
#include "Classes/Model/MXModel.h"
#include "Classes/Model/Mixer.h"
#include "Classes/Model/Turntable.h"
#include "Classes/Tracks/Automix/QOAutomixController.h"
#include "Classes/Tracks/History/QOQueueController.h"
#include "Classes/Tracks/QOTrack.h"
#include "Classes/Tracks/QOTrackFactory.h"
#include "External/MediaLibrary/MediaLibrary/Spotify/QUCSpotifyMediaObject.h"
#include "platform/runtime/NotificationCenter.h"
#include "platform/runtime/UserDefaults.h"
#include "tests/External/MediaLibrary/MediaLibrary/WebAPI/WebApiFixture.h"
#include "tests/support/TestHome.h"

namespace mixlo::test {
namespace {

using json = nlohmann::json;

struct Delegate : QOAutomixControllerDelegate {
    std::vector<std::string> calls;
    bool automixHasDefaultTracks() override { return true; }
    void automixSetDefaultTracks() override {}
    void automixHasNoTracks() override { calls.push_back("noTracks"); }
    void automixMatchNotAvailable() override { calls.push_back("matchNotAvailable"); }
    void automixMatchCanNotStart() override { calls.push_back("matchCanNotStart"); }
    void automixMatchError(const Ref<Error>&) override { calls.push_back("matchError"); }
    void automixMatchNoResults() override { calls.push_back("matchNoResults"); }
};

// Deck 1 plays a streamed track "seed1" by artist a1, the crossfader on its
// side; loads are recorded by address and deck. The service recommends
// `recommended` (r1, r2, r3 unless changed).
class AutomixMatchTest : public WebApiTest {
protected:
    AutomixMatchTest() {
        manager = makeManager();
        auto session = sessionWith(1e6);
        session->setUser(QOCSpotifyUser::fromJSON({{"id", "u1"}, {"uri", "spotify:user:u1"}, {"country", "SE"}}));
        manager->setSession(session);
        api.route("GET", "/v1/recommendations", [this](const RecordedRequest&) {
            if (status != 200) return CannedReply(status, "{}");
            json tracks = json::array();
            for (const auto& id : recommended)
                tracks.push_back(
                    {{"type", "track"}, {"id", id}, {"uri", "spotify:track:" + id}, {"is_playable", true}});
            return CannedReply(200, json{{"tracks", tracks}}.dump());
        });
        automix->setQueue(queue);
        automix->setDelegate(&delegate);
        automix->setMatchSessionManager(manager);
        automix->setMatchAvailability([this] { return available; });
        automix->setLoader([this](const Value& object, Turntable& deck, bool) {
            Ref<QOTrack> track = object.objectAs<QOTrack>();
            loads.emplace_back(track ? track->URL().string : std::string("?"), deck.turntableNumber());
            deck.setSongTrack(object);
            deck.song()->setLoadingSuccess(true);
            return true;
        });
        UserDefaults::standard().setObject(Value(true), kMXAutomixMatch);
        model->mixer()->setMasterCrossfade(0.0f);
        playOnDeckOne(streamedTrack("seed1"));
    }
    ~AutomixMatchTest() override {
        model->setAutomix(false);
        automix->setDelegate(nullptr);
        automix = nullptr;
        UserDefaults::standard().setObject(Value(), kMXAutomixMatch);
        api.stop();
    }

    // `bpm`, when given, is the tempo the service's audio features told.
    static Ref<QOTrack> streamedTrack(const std::string& id, Value bpm = Value()) {
        json t = {{"type", "track"},
                  {"id", id},
                  {"uri", "spotify:track:" + id},
                  {"name", id},
                  {"is_playable", true},
                  {"artists", {{{"id", "a1"}, {"uri", "spotify:artist:a1"}, {"name", "Nina"}}}}};
        Ref<QOCSpotifyTrack> track = QOCSpotifyTrack::fromJSON(t);
        if (!bpm.isNil()) track->setEchoNestBpm(bpm);
        return QOTrackFactory::trackForMediaObject(Value(QUCSpotifyMediaObject::withSpotifyTrack(track)));
    }
    void playOnDeckOne(const Ref<QOTrack>& track) {
        Turntable& deck = *model->turntableNumber(1);
        deck.setSongTrack(Value(track));
        deck.song()->setLoadingSuccess(true);
    }
    std::string param(const char* name) {
        const auto all = api.requests();
        if (all.empty()) return "(no request)";
        auto it = all.back().query.find(name);
        return it == all.back().query.end() ? "(absent)" : it->second;
    }

    TestHome home{"automix-match"};
    Ref<MXModel> model = make<MXModel>();
    Ref<QOQueueController> queue = make<QOQueueController>(model.get());
    Ref<QOAutomixController> automix = make<QOAutomixController>(model.get());
    Delegate delegate;
    std::vector<std::pair<std::string, int>> loads;
    std::vector<std::string> recommended{"r1", "r2", "r3"};
    int status = 200;
    bool available = true;
};

TEST_F(AutomixMatchTest, AutomixStartsAtTheSecondMatchAndPlaysTheMatchesInTurn) {
    int finished = 0;
    auto observer = NotificationCenter::defaultCenter().addObserver(kQOAutomixMatchDidFinishLoading, nullptr,
                                                                    [&](const Notification&) { ++finished; });
    EXPECT_FALSE(automix->toggleAutomix());  // not yet: it starts when matches arrive
    EXPECT_TRUE(automix->matchIsLoading());
    ASSERT_TRUE(RunLoop::main().runUntil([&] { return model->automix() && !automix->matchIsLoading(); }, 60));
    EXPECT_EQ(finished, 1);
    EXPECT_EQ(api.count("GET", "/v1/recommendations"), 1u);
    EXPECT_EQ(param("limit"), "100");
    EXPECT_EQ(param("seed_tracks"), "seed1");
    EXPECT_EQ(param("seed_artists"), "a1");
    ASSERT_TRUE(
        RunLoop::main().runUntil([&] { return automix->matchTracks() && automix->matchTracks()->size() == 3; }, 60));
    EXPECT_TRUE(automix->isMatchEnabled());
    EXPECT_EQ(automix->availableTracksCount(), 3u);
    // The other deck holds the first match; after the hand-over deck 1 gets the second.
    ASSERT_EQ(loads.size(), 1u);
    EXPECT_EQ(loads[0], (std::pair<std::string, int>{"spotify:track:r1", 2}));
    automix->crossfadeChanged(1.0f);
    ASSERT_EQ(loads.size(), 2u);
    EXPECT_EQ(loads[1], (std::pair<std::string, int>{"spotify:track:r2", 1}));
    EXPECT_TRUE(delegate.calls.empty());

    // Switching automix off ends match mode: the user's list is current again.
    automix->toggleAutomix();
    EXPECT_FALSE(automix->isMatchEnabled());
}

// The seed's tempo as the deck shows it is the target tempo asked for; a
// seed of unknown tempo asks for none.
TEST_F(AutomixMatchTest, TheSeedsDisplayedTempoIsTheTargetTempo) {
    const struct {
        Value bpm;
        const char* asked;
    } cases[] = {{Value(), "(absent)"}, {Value(124.0), "124"}, {Value(123.45), "123.45"}};
    recommended = {};  // each lookup ends at once with nothing to play
    for (const auto& c : cases) {
        SCOPED_TRACE(c.asked);
        delegate.calls.clear();
        Ref<QOTrack> seed = streamedTrack("seed1", c.bpm);
        playOnDeckOne(seed);
        if (c.bpm.isNumber()) {
            ASSERT_EQ(MXBpmSavingUtils::displayedBPMForTrack(seed.get()).doubleValue(), c.bpm.doubleValue());
        }
        const std::size_t before = api.count("GET", "/v1/recommendations");
        EXPECT_FALSE(automix->toggleAutomix());
        ASSERT_TRUE(RunLoop::main().runUntil([&] { return !delegate.calls.empty(); }, 60));
        ASSERT_EQ(api.count("GET", "/v1/recommendations") - before, 1u);
        EXPECT_EQ(param("target_tempo"), c.asked);
        EXPECT_EQ(param("limit"), "100");
    }
}

TEST_F(AutomixMatchTest, RefusalsFailuresAndACancelReachTheDelegateOrStopTheLookup) {
    const struct {
        const char* name;
        bool available;
        const char* artist;  // non-null: a local track without artist plays instead of the streamed one
        int status;
        std::vector<std::string> recommended;
        std::vector<std::string> calls;
        std::size_t requests;
    } cases[] = {
        {"no session", false, nullptr, 200, {"r1"}, {"matchNotAvailable"}, 0},
        {"a local track without artist", true, "", 200, {"r1"}, {"matchCanNotStart"}, 0},
        {"the service fails", true, nullptr, 404, {}, {"matchError"}, 1},
        {"nothing recommended", true, nullptr, 200, {}, {"matchNoResults"}, 1},
        {"only the seed itself", true, nullptr, 200, {"seed1"}, {"matchNoResults"}, 1},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        delegate.calls.clear();
        available = c.available;
        status = c.status;
        recommended = c.recommended;
        if (c.artist) {
            // A file that is not there has no tags: no artist.
            playOnDeckOne(
                QOTrackFactory::trackForMediaObject(Value(Url::fileURL((home.dir() / "local.mp3").string()))));
        } else {
            playOnDeckOne(streamedTrack("seed1"));
        }
        const std::size_t before = api.count("GET", "/v1/recommendations");
        EXPECT_FALSE(automix->toggleAutomix());
        RunLoop::main().runUntil([&] { return !delegate.calls.empty(); }, 60);
        EXPECT_EQ(delegate.calls, c.calls);
        EXPECT_EQ(api.count("GET", "/v1/recommendations") - before, c.requests);
        EXPECT_FALSE(model->automix());
        EXPECT_FALSE(automix->matchIsLoading());
        if (c.requests) {
            EXPECT_FALSE(automix->matchTracks());
        }
    }

    // A second switch while the lookup runs calls it off: nothing starts, nothing is told.
    available = true;
    status = 200;
    recommended = {"r1", "r2"};
    delegate.calls.clear();
    EXPECT_FALSE(automix->toggleAutomix());
    EXPECT_TRUE(automix->matchIsLoading());
    EXPECT_FALSE(automix->toggleAutomix());
    EXPECT_FALSE(automix->matchIsLoading());
    RunLoop::main().runUntil([] { return false; }, 0.5);
    EXPECT_FALSE(model->automix());
    EXPECT_TRUE(delegate.calls.empty());
    EXPECT_TRUE(loads.empty());
}

}  // namespace
}  // namespace mixlo::test
