// SPDX-License-Identifier: GPL-3.0-or-later
// Automix in match mode on the offline-rendered engine: a streamed seed
// playing on deck 1, the loopback service's recommendations streamed onto
// the decks in turn, measured on the main output.
#include <gtest/gtest.h>

#include <cmath>
#include <fstream>
#include <map>
#include <memory>
#include <nlohmann/json.hpp>
#include <sstream>
#include <string>
#include <vector>

#include "Classes/App/Alerts/AlertPresenter.h"
#include "Classes/Keys/DefaultsKeys.h"
#include "Classes/Streaming/QOSPSession.h"
#include "Classes/Tracks/Automix/QOAutomixController.h"
#include "Classes/Tracks/History/QOHistoryController.h"
#include "Classes/Tracks/History/QOQueueController.h"
#include "Classes/Tracks/Loading/QOSongLoader.h"
#include "Classes/Tracks/QOTrackFactory.h"
#include "External/MediaLibrary/MediaLibrary/Spotify/QUCSpotifyMediaObject.h"
#include "External/MediaLibrary/MediaLibrary/WebAPI/QOCSpotifySessionManager.h"
#include "platform/net/HttpClient.h"
#include "platform/runtime/UserDefaults.h"
#include "platform/runtime/WallClock.h"
#include "platform/security/SecretStore.h"
#include "tests/support/Processes.h"
#include "tests/support/RenderedEngine.h"
#include "tests/support/streaming/StreamDeliveryRoutes.h"

namespace mixlo {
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

// The seed and the first two recommendations, each a 40 s tone of its own.
const std::map<std::string, double> kTones = {{"seed1", 440.0}, {"r1", 554.37}, {"r2", 659.26}};

// The frequency of the output over 0.1 s from `at`, by zero crossings.
double frequencyAt(const std::vector<float>& x, double at) {
    const auto first = static_cast<std::size_t>(framesFromSeconds(at));
    const auto length = static_cast<std::size_t>(framesFromSeconds(0.1));
    if (first + length > x.size()) return 0.0;
    int crossings = 0;
    for (std::size_t i = first + 1; i < first + length; ++i) crossings += (x[i - 1] < 0.0f) != (x[i] < 0.0f);
    return crossings / 0.2;
}

class AutomixMatchRenderedTest : public test::RenderedEngine {
protected:
    void SetUp() override {
        RenderedEngine::SetUp();
        AlertPresenter::shared().removeAll();
        auto tracks = std::make_shared<std::map<std::string, test::StreamedTrackFixture>>();
        for (const auto& [id, frequency] : kTones) {
            const std::string wav = (home.dir() / (id + ".wav")).string(), ogg = (home.dir() / (id + ".ogg")).string();
            ASSERT_TRUE(test::writeSineFile(wav, {}, frequency, 40.0, 0.5f));
            test::commandOutput("ffmpeg -v error -y -i '" + wav + "' -c:a libvorbis -q:a 4 '" + ogg + "'");
            std::ifstream in(ogg, std::ios::binary);
            std::stringstream bytes;
            bytes << in.rdbuf();
            (*tracks)[id] = {id, "Nina", bytes.str(), 1, 40000};
        }
        test::serveStreamDelivery(stream, tracks);
        api.route("GET", "/v1/recommendations", [](const test::RecordedRequest&) {
            json found = json::array();
            for (const char* id : {"r1", "r2", "r3"})
                found.push_back({{"type", "track"},
                                 {"id", id},
                                 {"uri", std::string("spotify:track:") + id},
                                 {"name", id},
                                 {"is_playable", true},
                                 {"duration_ms", 40000},
                                 {"artists", {{{"id", "a1"}, {"uri", "spotify:artist:a1"}, {"name", "Nina"}}}}});
            return test::CannedReply(200, json{{"tracks", found}}.dump());
        });

        StreamingConfiguration configuration;
        configuration.webApi = configuration.accounts = configuration.tokenService = api.base();
        configuration.streamDelivery = stream.base();
        configuration.webPlayer = "https://open.example";
        configuration.caFile = test::TestCertificates::forProgram().trusted.caFile;
        configuration.signingKey = "key";
        QOCSpotifySessionManager::Setup setup;
        setup.configuration = configuration;
        setup.secrets = std::make_shared<MemorySecretStore>();
        setup.redirectURI = "mixlo-iphone-2://spotify-auth";
        web = make<QOCSpotifySessionManager>(std::move(setup));
        auto session = QOCSpotifySession::fromTokenReply(
            {{"access_token", "a"}, {"token_type", "Bearer"}, {"refresh_token", "r"}, {"expires_in", 1e6}},
            WallClock::now());
        session->setUser(QOCSpotifyUser::fromJSON({{"id", "u1"}, {"uri", "spotify:user:u1"}, {"country", "SE"}}));
        web->setSession(session);

        streaming =
            make<QOSPSession>(StreamDelivery{stream.base(), configuration.caFile}, std::make_shared<HttpClient>());
        QOSPSession::setSharedSession(streaming);
        streaming->attemptLoginWithUserName("u1", "stream-token");
        ASSERT_TRUE(RunLoop::main().runUntil([&] { return streaming->isLoaded(); }, 60));

        QOHistoryController::sharedInstance()->endCurrentSession();
        QOQueueController::sharedInstance()->clear();
        automix = QOAutomixController::sharedInstance();
        automix->setTracks({});
        automix->setDelegate(&delegate);
        automix->setMatchSessionManager(web);
        automix->setMatchAvailability([] { return true; });
        UserDefaults::standard().setObject(Value(true), kMXAutomixMatch);
        for (int n = 1; n <= 2; ++n) model.mixer()->volumeEffectForChannel(n)->setCurrentValue(1.0f);
        model.mixer()->setMasterCrossfade(0.0f);
    }
    void TearDown() override {
        model.setAutomix(false);
        automix->setDelegate(nullptr);
        automix->setMatchSessionManager(nullptr);
        automix->setMatchAvailability(nullptr);
        for (const Value& v : model.turntables()) v.objectAs<Turntable>()->setSongTrack(Value());
        UserDefaults::standard().setObject(Value(), kMXAutomixMatch);
        RenderedEngine::TearDown();
        QOSPSession::setSharedSession(nullptr);
        api.stop();
        stream.stop();
    }

    static Ref<QOTrack> streamedTrack(const std::string& id) {
        json t = {{"type", "track"},
                  {"id", id},
                  {"uri", "spotify:track:" + id},
                  {"name", id},
                  {"is_playable", true},
                  {"duration_ms", 40000},
                  {"artists", {{{"id", "a1"}, {"uri", "spotify:artist:a1"}, {"name", "Nina"}}}}};
        return QOTrackFactory::trackForMediaObject(
            Value(QUCSpotifyMediaObject::withSpotifyTrack(QOCSpotifyTrack::fromJSON(t))));
    }

    test::LoopbackServer api, stream;
    Ref<QOCSpotifySessionManager> web;
    Ref<QOSPSession> streaming;
    Ref<QOAutomixController> automix;
    Delegate delegate;
};

TEST_F(AutomixMatchRenderedTest, TheFirstTwoMatchesPlayInTurnAfterTheStreamedSeed) {
    Turntable& deck1 = *model.turntableNumber(1);
    deck1.song()->setLoadingSuccess(false);
    ASSERT_TRUE(QOSongLoader::loadMediaObject(Value(streamedTrack("seed1")), &deck1, false));
    ASSERT_TRUE(RunLoop::main().runUntil([&] { return deck1.song()->loadingSuccess(); }, 60));
    deck1.setIsPlaying(true);
    run(1.0);

    EXPECT_FALSE(automix->toggleAutomix());  // it starts once the matches are in
    ASSERT_TRUE(RunLoop::main().runUntil([&] { return model.automix() && !automix->matchIsLoading(); }, 60));
    EXPECT_EQ(api.count("GET", "/v1/recommendations"), 1u);
    run(75.0);
    EXPECT_TRUE(delegate.calls.empty());

    // The seed, then r1 from deck 2, then r2 from deck 1, each alone between the crossfades.
    const std::vector<float>& left = out[0];
    std::vector<std::string> heard;
    for (double t = 0.5; t + 0.1 < now(); t += 0.5) {
        const double f = frequencyAt(left, t);
        for (const auto& [id, frequency] : kTones)
            if (std::fabs(f - frequency) < 15.0 && (heard.empty() || heard.back() != id)) heard.push_back(id);
    }
    EXPECT_EQ(heard, (std::vector<std::string>{"seed1", "r1", "r2"}));
    for (const char* id : {"r1", "r2"})
        EXPECT_GT(stream.count("GET", std::string("/stream/v1/tracks/") + id + "/audio"), 0u) << id;
}

}  // namespace
}  // namespace mixlo
