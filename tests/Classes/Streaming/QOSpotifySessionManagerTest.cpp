// SPDX-License-Identifier: GPL-3.0-or-later
#include <atomic>
#include <thread>

#include "Classes/App/Alerts/AlertPresenter.h"
#include "Classes/Streaming/QOSpotifySessionManager.h"
#include "Classes/Streaming/SpotifyDataReader.h"
#include "platform/runtime/UserDefaults.h"
#include "tests/External/MediaLibrary/MediaLibrary/WebAPI/WebApiFixture.h"
#include "tests/support/streaming/StreamDeliveryRoutes.h"

namespace mixlo::test {
namespace {

// The web API session of WebApiTest, and a stream-delivery server whose
// login answers as each case says.
class StreamLoginTest : public WebApiTest {
protected:
    StreamLoginTest() {
        manager = makeManager();
        stream.route("POST", "/stream/v1/login", [this](const RecordedRequest&) { return loginReply; });
        session = make<QOSPSession>(StreamDelivery{stream.base(), TestCertificates::forProgram().trusted.caFile},
                                    std::make_shared<HttpClient>());
    }
    ~StreamLoginTest() override { AlertPresenter::shared().removeAll(); }

    LoopbackServer stream;
    CannedReply loginReply{200, "{}"};
    Ref<QOSPSession> session;
};

TEST_F(StreamLoginTest, AStoredSessionLogsTheStreamInAtOnceAndSigningOutLogsItOut) {
    manager->setSession(sessionWith(3600));
    auto streaming = make<QOSpotifySessionManager>(manager, session);
    ASSERT_TRUE(RunLoop::main().runUntil([&] { return streaming->isSessionValid(); }, 60));
    const auto logins = stream.requests();
    ASSERT_EQ(logins.size(), 1u);
    EXPECT_EQ(logins[0].form.at("user"), "u1");
    EXPECT_EQ(logins[0].header("authorization"), "Bearer access-1");
    EXPECT_EQ(session->connectionState(), kStreamLoggedIn);

    manager->clearSession();
    ASSERT_TRUE(RunLoop::main().runUntil([&] { return !streaming->isSessionValid(); }, 60));
    EXPECT_EQ(session->connectionState(), kStreamLoggedOut);
    EXPECT_EQ(stream.requests().size(), 1u);  // a logout asks nothing
}

TEST_F(StreamLoginTest, OnlyARefusalTheUserCanActOnIsShown) {
    // The loopback host has a route: a general failure there is worth telling.
    ASSERT_TRUE(RunLoop::main().runUntil([&] { return manager->isReachable(); }, 60));
    const struct {
        CannedReply reply;
        bool alert;
    } cases[] = {
        {CannedReply(401, "{}"), false},               // the token was refused
        {CannedReply(403, R"({"error":15})"), false},  // needs a premium account
        {CannedReply(500, "{}"), true},                // a general failure with the host reachable
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.reply.status);
        loginReply = c.reply;
        AlertPresenter::shared().removeAll();
        manager->setSession(sessionWith(3600));
        auto streaming = make<QOSpotifySessionManager>(manager, session);
        const std::size_t before = stream.requests().size();
        ASSERT_TRUE(RunLoop::main().runUntil([&] { return stream.requests().size() > before; }, 60));
        RunLoop::main().runUntil([&] { return !session->isLoginRunning(); }, 60);
        EXPECT_FALSE(streaming->isSessionValid());
        ASSERT_EQ(AlertPresenter::shared().pendingAlerts().size(), c.alert ? 1u : 0u);
        if (c.alert) {
            EXPECT_EQ(AlertPresenter::shared().pendingAlerts()[0]->message(), "General permanent error (10)");
        }
        manager->clearSession();
    }
}

TEST_F(StreamLoginTest, ANewPreferredBitrateReachesTheNextAudioRequest) {
    serveStreamDelivery(stream, std::make_shared<std::map<std::string, StreamedTrackFixture>>(
                                    std::map<std::string, StreamedTrackFixture>{
                                        {"t1", StreamedTrackFixture{"T", "A", std::string(4096, 'x'), 1, 1000}}}));
    manager->setSession(sessionWith(3600));
    auto streaming = make<QOSpotifySessionManager>(manager, session);
    ASSERT_TRUE(RunLoop::main().runUntil([&] { return streaming->isSessionValid(); }, 60));
    QOSPSession::setSharedSession(session);
    for (int bitrate : {1, 0}) {
        SCOPED_TRACE(bitrate);
        UserDefaults::standard().setObject(Value(std::int64_t{bitrate}), kQOSpotifyPreferredBitrateKey);
        // Opening waits on the main loop's work, so it runs on a thread of its own.
        Ref<SpotifyDataReader> reader;
        std::atomic<bool> opened{false};
        std::thread opener([&] {
            Ref<Error> error;
            reader = SpotifyDataReader::dataReaderForURL(Url{"spotify:track:t1"}, &error);
            opened = true;
            RunLoop::main().dispatchAsync([] {});
        });
        RunLoop::main().runUntil([&] { return opened.load(); }, 60);
        opener.join();
        ASSERT_TRUE(reader);
        reader->unregisterReader();
        std::string asked;
        for (const auto& r : stream.requests())
            if (r.path == "/stream/v1/tracks/t1/audio") asked = r.query.find("bitrate")->second;
        EXPECT_EQ(asked, std::to_string(bitrate));
    }
    UserDefaults::standard().removeObject(kQOSpotifyPreferredBitrateKey);
    QOSPSession::setSharedSession(nullptr);
}

}  // namespace
}  // namespace mixlo::test
