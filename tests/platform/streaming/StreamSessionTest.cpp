// SPDX-License-Identifier: GPL-3.0-or-later
#include <gtest/gtest.h>

#include <algorithm>
#include <atomic>
#include <condition_variable>
#include <mutex>
#include <nlohmann/json.hpp>
#include <thread>

#include "platform/runtime/RunLoop.h"
#include "platform/streaming/StreamSession.h"
#include "tests/support/Processes.h"
#include "tests/support/streaming/LoopbackServer.h"

namespace mixlo::test {
namespace {

using json = nlohmann::json;

// A session over a loopback stream-delivery server; the test plays the
// library thread, running processEvents whenever the session says so.
class StreamSessionTest : public ::testing::Test {
protected:
    std::unique_ptr<StreamSession> open(const std::string& base) {
        StreamSession::Callbacks callbacks;
        callbacks.loggedIn = [this](int error) { loggedIn.push_back(error); };
        callbacks.loggedOut = [this] { ++loggedOut; };
        callbacks.metadataUpdated = [this] { ++metadataUpdates; };
        callbacks.connectionStateUpdated = [this] { ++stateUpdates; };
        callbacks.notifyMainThread = [this] { due = true; };
        return std::make_unique<StreamSession>(StreamDelivery{base, TestCertificates::forProgram().trusted.caFile},
                                               std::move(callbacks), http);
    }
    // Waits for the session to ask for processEvents, then runs it.
    bool pump(StreamSession& session) {
        if (!RunLoop::main().runUntil([&] { return due; }, 30)) return false;
        due = false;
        session.processEvents();
        return true;
    }

    std::shared_ptr<HttpClient> http = std::make_shared<HttpClient>();
    LoopbackServer server;
    std::vector<int> loggedIn;
    int loggedOut = 0, metadataUpdates = 0, stateUpdates = 0;
    bool due = false;
};

TEST_F(StreamSessionTest, LoginRepliesBecomeErrorCodesAndConnectionStates) {
    const struct {
        const char* name;
        CannedReply reply;
        int error, state;
    } cases[] = {
        {"accepted", CannedReply(200, "{}"), 0, kStreamLoggedIn},
        {"refused token", CannedReply(401, "{}"), kStreamBadCredentials, kStreamLoggedOut},
        {"premium needed", CannedReply(403, R"({"error":15})"), kStreamUserNeedsPremium, kStreamLoggedOut},
        {"forbidden otherwise", CannedReply(403, R"({"error":"15"})"), kStreamUnableToContactServer, kStreamLoggedOut},
        {"server error", CannedReply(500), kStreamUnableToContactServer, kStreamLoggedOut},
    };
    for (const auto& c : cases) {
        server.script("POST", "/stream/v1/login", {c.reply});
        loggedIn.clear();
        auto session = open(server.base());
        session->loginWithToken("a b&c", "web-token");
        ASSERT_TRUE(pump(*session)) << c.name;
        ASSERT_EQ(loggedIn.size(), 1u) << c.name;
        EXPECT_EQ(loggedIn[0], c.error) << c.name;
        EXPECT_EQ(session->connectionState(), c.state) << c.name;
        const RecordedRequest r = server.requests().back();
        EXPECT_EQ(r.header("authorization"), "Bearer web-token");
        EXPECT_EQ(r.form.at("user"), "a b&c");
    }

    // No server to reach: offline.
    LoopbackServer gone;
    const std::string base = gone.base();
    gone.stop();
    loggedIn.clear();
    auto session = open(base);
    session->loginWithToken("u1", "web-token");
    ASSERT_TRUE(pump(*session));
    EXPECT_EQ(loggedIn, std::vector<int>{kStreamUnableToContactServer});
    EXPECT_EQ(session->connectionState(), kStreamOffline);
}

TEST_F(StreamSessionTest, ALogoutOutrunsTheLoginStillUnderWay) {
    server.script("POST", "/stream/v1/login", {CannedReply(200, "{}")});
    auto session = open(server.base());
    session->loginWithToken("u1", "web-token");
    session->logout();
    ASSERT_TRUE(pump(*session));
    EXPECT_EQ(loggedOut, 1);
    EXPECT_EQ(session->accessToken(), "");
    // The login's reply arrives and is dropped.
    ASSERT_TRUE(RunLoop::main().runUntil([&] { return server.requests().size() == 1 && due; }, 30));
    session->processEvents();
    EXPECT_TRUE(loggedIn.empty());
    EXPECT_EQ(session->connectionState(), kStreamLoggedOut);
}

TEST_F(StreamSessionTest, TrackMetadataLoadsOnceAndKeepsOnlyWellFormedFields) {
    const std::string cover(40, 'a');
    server.route("GET", "/stream/v1/tracks/t1", [&](const RecordedRequest&) {
        json reply = {{"name", "Tone"},
                      {"artists", {{{"name", "A"}}, {{"name", "B"}}, "C"}},
                      {"album",
                       {{"name", "Tones"},
                        {"covers",
                         {{{"size", 0}, {"id", cover}},
                          {{"size", 2}, {"id", "file:///etc/passwd"}},
                          {{"size", 7}, {"id", cover}}}}}},
                      {"duration_ms", 180000},
                      {"availability", 1},
                      {"size", 2900000}};
        return CannedReply(200, reply.dump());
    });
    auto session = open(server.base());
    session->setAccessToken("web-token");
    EXPECT_FALSE(session->track("t/1"));
    EXPECT_FALSE(session->track(""));
    auto track = session->track("t1");
    ASSERT_TRUE(track);
    EXPECT_EQ(session->track("t1"), track);
    EXPECT_FALSE(track->isLoaded());
    ASSERT_TRUE(pump(*session));
    EXPECT_EQ(metadataUpdates, 1);
    ASSERT_TRUE(track->isLoaded());
    const auto m = track->metadata();
    EXPECT_EQ(m.name, "Tone");
    EXPECT_EQ(m.artists, (std::vector<std::string>{"A", "B"}));
    EXPECT_EQ(m.album, "Tones");
    EXPECT_EQ(m.covers, (std::map<int, std::string>{{0, cover}}));
    EXPECT_EQ(m.durationMilliseconds, 180000);
    EXPECT_EQ(m.availability, 1);
    EXPECT_EQ(m.fileSize, 2900000u);
    const auto seen = server.requests();
    ASSERT_EQ(seen.size(), 1u);
    EXPECT_EQ(seen[0].header("authorization"), "Bearer web-token");
}

TEST_F(StreamSessionTest, HostileMetadataRepliesLoadNothingOrOnlyTheirWellFormedFields) {
    const struct {
        const char* id;
        std::string body;
        bool loads;
    } cases[] = {
        {"deep", std::string(30000, '[') + std::string(30000, ']'), false},
        {"huge", "{\"name\":\"" + std::string(20 * 1024 * 1024, 'a') + "\"}", false},
        {"badutf8", "{\"name\":\"\xff\xfe\"}", false},
        {"nul", std::string("{\"name\":\"a\0b\"}", 15), false},
        {"array", "[1,2,3]", false},
        {"wrongtypes", R"({"name":7,"artists":"A","duration_ms":-5,"availability":9,"size":-1,"album":[]})", true},
    };
    for (const auto& c : cases)
        server.route("GET", std::string("/stream/v1/tracks/") + c.id,
                     [body = c.body](const RecordedRequest&) { return CannedReply(200, body); });
    auto session = open(server.base());
    std::vector<std::shared_ptr<StreamTrack>> tracks;
    for (const auto& c : cases) tracks.push_back(session->track(c.id));
    ASSERT_TRUE(waitFor([&] { return server.requests().size() == std::size(cases); }, 30));
    ASSERT_TRUE(pump(*session));  // the one well-formed reply
    for (std::size_t i = 0; i < std::size(cases); ++i) EXPECT_EQ(tracks[i]->isLoaded(), cases[i].loads) << cases[i].id;
    const auto m = tracks.back()->metadata();
    EXPECT_EQ(m.name, "");
    EXPECT_TRUE(m.artists.empty());
    EXPECT_EQ(m.durationMilliseconds, 0);
    EXPECT_EQ(m.availability, 0);
    EXPECT_EQ(m.fileSize, 0u);
}

// As in the application: a library thread makes the calls and runs the
// callbacks; replies arrive on the main loop meanwhile.
TEST_F(StreamSessionTest, ALibraryThreadRunsTheCallbacksWhileRepliesArriveOnTheMainLoop) {
    server.script("POST", "/stream/v1/login", {CannedReply(200, "{}")});
    for (int i = 0; i < 20; ++i)
        server.route("GET", "/stream/v1/tracks/t" + std::to_string(i),
                     [](const RecordedRequest&) { return CannedReply(200, R"({"name":"x","availability":1})"); });
    std::mutex mutex;
    std::condition_variable wake;
    bool pending = false, stopping = false;
    std::atomic<int> logins{0}, updates{0};
    std::atomic<bool> issued{false};
    StreamSession::Callbacks callbacks;
    callbacks.loggedIn = [&](int error) { logins += error == 0 ? 1 : 100; };
    callbacks.metadataUpdated = [&] { ++updates; };
    callbacks.notifyMainThread = [&] {
        std::lock_guard lock(mutex);
        pending = true;
        wake.notify_one();
    };
    StreamSession session({server.base(), TestCertificates::forProgram().trusted.caFile}, callbacks, http);
    std::vector<std::shared_ptr<StreamTrack>> tracks(20);
    std::thread library([&] {
        session.loginWithToken("u1", "web-token");
        for (int i = 0; i < 20; ++i) tracks[i] = session.track("t" + std::to_string(i));
        issued = true;
        std::unique_lock lock(mutex);
        while (!stopping) {
            wake.wait(lock, [&] { return pending || stopping; });
            pending = false;
            lock.unlock();
            session.processEvents();
            lock.lock();
        }
    });
    const bool done = RunLoop::main().runUntil(
        [&] {
            return issued && logins == 1 && session.connectionState() == kStreamLoggedIn &&
                   std::all_of(tracks.begin(), tracks.end(), [](const auto& t) { return t->isLoaded(); });
        },
        30);
    {
        std::lock_guard lock(mutex);
        stopping = true;
        wake.notify_one();
    }
    library.join();
    session.processEvents();  // what the library thread left
    ASSERT_TRUE(done);
    EXPECT_EQ(updates, 20);
}

}  // namespace
}  // namespace mixlo::test
