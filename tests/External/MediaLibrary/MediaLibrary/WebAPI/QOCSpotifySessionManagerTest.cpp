// SPDX-License-Identifier: GPL-3.0-or-later
#include <algorithm>
#include <cmath>

#include "External/MediaLibrary/MediaLibrary/WebAPI/QOCSpotifyErrors.h"
#include "platform/net/HttpClient.h"
#include "platform/runtime/Observation.h"
#include "tests/External/MediaLibrary/MediaLibrary/WebAPI/WebApiFixture.h"

namespace mixlo::test {
namespace {

using Response = QOCSpotifySessionManager::Response;

const char* kMe =
    R"({"type":"user","id":"u1","uri":"spotify:user:u1","display_name":" DJ ","country":"SE","product":"premium"})";

TEST_F(WebApiTest, WithoutConfigurationOrUsableSessionRequestsFailWith1001AndSendNothing) {
    const struct {
        const char* name;
        bool configured;
        Ref<QOCSpotifySession> session;
    } cases[] = {
        {"no configuration", false, sessionWith(3000)},
        {"no session", true, nullptr},
        {"expired without refresh token", true, sessionWith(-10, "")},
    };
    for (const auto& c : cases) {
        manager = makeManager(c.configured);
        manager->setSession(c.session);
        auto s = wait(manager->GET("/v1/me"));
        ASSERT_TRUE(s->error) << c.name;
        EXPECT_EQ(s->error->domain(), QOCSpotifyErrorDomain) << c.name;
        EXPECT_EQ(s->error->code(), QOCSpotifyErrorNotAuthorized) << c.name;
        EXPECT_EQ(s->error->localizedDescription(), "The session has not been authorized") << c.name;
    }
    EXPECT_EQ(api.requests().size(), 0u);
    EXPECT_EQ(tokens.requests().size(), 0u);
}

TEST_F(WebApiTest, ConcurrentRequestsOnAnExpiredSessionShareOneRefreshAndAdoptARotatedToken) {
    rotateRefreshToken = true;
    api.route("GET", "/v1/me", [](const RecordedRequest&) { return CannedReply(200, kMe); });
    manager = makeManager();
    manager->setSession(sessionWith(-5));
    auto first = watch(manager->GET("/v1/me"));
    auto second = watch(manager->GET("/v1/me", {{"market", "a b&c"}}));
    ASSERT_TRUE(RunLoop::main().runUntil([&] { return first->done && second->done; }, 60));
    ASSERT_FALSE(first->error);
    ASSERT_FALSE(second->error);
    EXPECT_EQ((*first->value->object)["id"], "u1");
    EXPECT_EQ(tokens.count("POST", "/api/spotify/v1/refresh"), 1u);
    const auto seen = api.requests();
    ASSERT_EQ(seen.size(), 2u);
    for (const auto& r : seen) EXPECT_EQ(r.header("authorization"), "Bearer access-2");
    EXPECT_EQ(seen[0].query.count("market") + seen[1].query.count("market"), 1u);
    for (const auto& r : seen) {
        if (r.query.count("market")) {
            EXPECT_EQ(r.query.find("market")->second, "a b&c");
        }
    }
    auto stored = QOCSpotifySession::fromRecord(secrets->get(QOCSpotifySessionManager::kSessionKey).value_or(""));
    ASSERT_TRUE(stored);
    EXPECT_EQ(stored->accessToken(), "access-2");
    EXPECT_EQ(stored->refreshToken(), "refresh-2");
    EXPECT_EQ(stored->user()->id(), "u1");
}

TEST_F(WebApiTest, ATokenAboutToRunOutIsRefreshedFirstAndAFreshOneIsNot) {
    api.route("GET", "/v1/me", [](const RecordedRequest&) { return CannedReply(200, kMe); });
    manager = makeManager();
    manager->setSession(sessionWith(3000));
    ASSERT_FALSE(wait(manager->GET("/v1/me"))->error);
    EXPECT_EQ(tokens.requests().size(), 0u);
    manager->setSession(sessionWith(30));  // under a minute left
    ASSERT_FALSE(wait(manager->GET("/v1/me"))->error);
    EXPECT_EQ(tokens.requests().size(), 1u);
    EXPECT_EQ(api.requests().back().header("authorization"), "Bearer access-2");
}

// Steps the manual clock to each retry, reading the manual time of each send
// on the server; `waits` is what the manager's back-off will draw.
TEST_F(WebApiTest, RetriesFollowTheStatusAndTheBackOff) {
    struct Case {
        const char* name;
        std::vector<CannedReply> replies;
        std::size_t sends;
        long rejectedWith;  // 0: fulfilled
        double firstWait;   // 0: not checked
    };
    const std::vector<Case> cases = {
        {"429 429 200", {CannedReply(429), CannedReply(429), CannedReply(200, "{}")}, 3, 0, 1.0},
        {"503 six times", {CannedReply(503)}, 6, 503, 1.0},
        {"502 then 200", {CannedReply(502), CannedReply(200, "{}")}, 2, 0, 1.0},
        {"500", {CannedReply(500)}, 1, 500, 0},
        {"404", {CannedReply(404)}, 1, 404, 0},
        {"429 with Retry-After 5", {CannedReply(429, "", {{"Retry-After", "5"}}), CannedReply(200, "{}")}, 2, 0, 5.0},
        {"429 with Retry-After 600",
         {CannedReply(429, "", {{"Retry-After", "600"}}), CannedReply(200, "{}")},
         2,
         0,
         60.0},
    };
    for (const auto& c : cases) {
        api.script("GET", "/v1/x", c.replies);
        manager = makeManager();
        manager->setSession(sessionWith(1e6));
        // Answers and retries are logged on the main loop: an answer just
        // before the manager sees it, a retry as it is sent, at its time.
        std::vector<std::pair<double, std::string>> lines;
        LogSink previous = setLogSink([&](const std::string& line) { lines.emplace_back(clock->now(), line); });
        auto count = [&](const char* text) {
            return static_cast<std::size_t>(std::count_if(
                lines.begin(), lines.end(), [&](const auto& l) { return l.second.find(text) != std::string::npos; }));
        };
        const std::size_t sentBefore = api.count("GET", "/v1/x");
        auto s = watch(manager->GET("/v1/x"));
        std::size_t answered = 0;
        while (!s->done) {
            ASSERT_TRUE(RunLoop::main().runUntil([&] { return s->done || count(" answered ") > answered; }, 60))
                << c.name;
            ++answered;
            if (!s->done) RunLoop::main().advance(61.0);
        }
        setLogSink(previous);
        // Each wait runs from an answer to the retry it caused.
        std::vector<double> answers, retries;
        for (const auto& [time, line] : lines) {
            if (line.find(" answered ") != std::string::npos) answers.push_back(time);
            if (line.find("retried after status") != std::string::npos) retries.push_back(time);
        }
        EXPECT_EQ(api.count("GET", "/v1/x") - sentBefore, c.sends) << c.name;
        ASSERT_EQ(answers.size(), c.sends) << c.name;
        ASSERT_EQ(retries.size(), c.sends - 1) << c.name;
        if (c.rejectedWith != 0) {
            ASSERT_TRUE(s->error) << c.name;
            EXPECT_EQ(s->error->domain(), kHttpStatusErrorDomain) << c.name;
            EXPECT_EQ(s->error->code(), c.rejectedWith) << c.name;
        } else {
            EXPECT_FALSE(s->error) << c.name;
        }
        std::vector<double> waits;
        for (std::size_t i = 0; i < retries.size(); ++i) waits.push_back(retries[i] - answers[i]);
        if (c.firstWait > 0 && !waits.empty()) {
            EXPECT_DOUBLE_EQ(waits[0], c.firstWait) << c.name;
        }
        for (double wait : waits) EXPECT_LE(wait, 60.0) << c.name;
        // The waits grow by about e each time: near 2.7, 7.4, 20 and 55 s after the first.
        if (c.sends == 6) {
            const double expected[] = {1.0, 2.718, 7.389, 20.09, 54.6};
            for (int i = 1; i < 5; ++i) EXPECT_NEAR(waits[i], expected[i], expected[i] * 0.5) << c.name << i;
        }
        manager = nullptr;
    }
}

TEST_F(WebApiTest, AnUnauthorizedReplyForcesOneRefreshAndOneResend) {
    api.script("GET", "/v1/me", {CannedReply(401), CannedReply(200, kMe), CannedReply(401)});
    manager = makeManager();
    manager->setSession(sessionWith(3000));
    auto s = wait(manager->GET("/v1/me"));
    ASSERT_FALSE(s->error);
    EXPECT_EQ(tokens.requests().size(), 1u);
    const auto seen = api.requests();
    ASSERT_EQ(seen.size(), 2u);
    EXPECT_EQ(seen[0].header("authorization"), "Bearer access-1");
    EXPECT_EQ(seen[1].header("authorization"), "Bearer access-2");

    // A second refusal after the resend is the answer.
    auto again = wait(manager->GET("/v1/me"));
    ASSERT_TRUE(again->error);
    EXPECT_EQ(again->error->code(), 401);
}

TEST_F(WebApiTest, HostileRepliesFailCleanly) {
    const std::string huge(20 * 1024 * 1024, ' ');
    const struct {
        const char* name;
        CannedReply reply;
        const char* domain;
        long code;  // 0: fulfilled
        bool hasObject;
    } cases[] = {
        {"20 MiB body", CannedReply(200, huge), kHttpErrorDomain, kHttpBodyTooLarge, false},
        {"nesting 100000", CannedReply(200, std::string(100000, '[') + std::string(100000, ']')), QOCSpotifyErrorDomain,
         QOCSpotifyErrorUnexpectedResponse, false},
        {"NUL bytes", CannedReply(200, std::string("{\"a\":\"\0\"}", 9)), QOCSpotifyErrorDomain,
         QOCSpotifyErrorUnexpectedResponse, false},
        {"invalid UTF-8", CannedReply(200, "{\"a\":\"\xc3\x28\"}"), QOCSpotifyErrorDomain,
         QOCSpotifyErrorUnexpectedResponse, false},
        {"not JSON", CannedReply(200, "<html>", {}, "text/html"), kHttpStatusErrorDomain, 200, false},
        {"redirect", CannedReply(302, "", {{"Location", "https://127.0.0.1:1/"}}), kHttpStatusErrorDomain, 302, false},
        {"empty body", CannedReply(204), "", 0, false},
        {"items as a string", CannedReply(200, "{\"items\":\"x\"}"), QOCSpotifyErrorDomain,
         QOCSpotifyErrorUnexpectedResponse, false},
        {"object", CannedReply(200, "{\"a\":1}"), "", 0, true},
    };
    manager = makeManager();
    manager->setSession(sessionWith(1e6));
    for (const auto& c : cases) {
        api.route("GET", "/v1/hostile", [&](const RecordedRequest&) { return c.reply; });
        auto s = wait(manager->GET("/v1/hostile"));
        if (c.code == 0) {
            ASSERT_FALSE(s->error) << c.name;
            EXPECT_EQ(s->value->object.has_value(), c.hasObject) << c.name;
        } else {
            ASSERT_TRUE(s->error) << c.name;
            EXPECT_EQ(s->error->domain(), c.domain) << c.name;
            EXPECT_EQ(s->error->code(), c.code) << c.name;
            EXPECT_FALSE(s->error->localizedDescription().empty()) << c.name;
        }
    }
}

TEST_F(WebApiTest, ANextAddressGoesToTheConfiguredHostOnly) {
    LoopbackServer elsewhere;
    api.route("GET", "/v1/me/tracks", [](const RecordedRequest&) { return CannedReply(200, "{}"); });
    manager = makeManager();
    manager->setSession(sessionWith(1e6));
    auto s = wait(manager->GET(elsewhere.base() + "/v1/me/tracks?offset=50&limit=50"));
    ASSERT_FALSE(s->error);
    EXPECT_EQ(elsewhere.requests().size(), 0u);
    ASSERT_EQ(api.requests().size(), 1u);
    EXPECT_EQ(api.requests()[0].query.find("offset")->second, "50");
}

TEST(QOCSpotifyBackOff, DeviatesFollowTheNormalLaw) {
    std::mt19937_64 random(7);
    std::function<double()> uniform = [&] { return std::uniform_real_distribution<double>(0.0, 1.0)(random); };
    const double mu = 10.0, sigma = mu * 0.11304999836;
    const int n = 10000;
    double sum = 0, squares = 0;
    for (int i = 0; i < n; ++i) {
        const double x = QOCSpotifySessionManager::normalWithMu(mu, sigma, uniform);
        sum += x;
        squares += x * x;
    }
    const double mean = sum / n;
    const double deviation = std::sqrt(squares / n - mean * mean);
    EXPECT_NEAR(mean, mu, 0.01 * mu);
    EXPECT_NEAR(deviation, 0.113 * mu, 0.05 * 0.113 * mu);

    QOCSpotifySessionManager::Setup setup;
    setup.uniform = uniform;
    QOCSpotifySessionManager manager(std::move(setup));
    double wait = 1.0;
    for (int i = 0; i < 8; ++i) {
        wait = manager.nextRetryBackOffTimeInterval(wait);
        EXPECT_LE(wait, 60.0);
        EXPECT_GT(wait, 0.0);
    }
}

}  // namespace
}  // namespace mixlo::test

namespace mixlo::test {
namespace {

// Reports only what the test tells it to.
struct FakeReachability final : Reachability {
    void start(Handler h) override { handler = std::move(h); }
    Handler handler;
};

TEST_F(WebApiTest, ReachableFollowsTheMonitorWhichInformsButNeverHoldsRequests) {
    auto fake = std::make_shared<FakeReachability>();
    QOCSpotifySessionManager::Setup setup;
    setup.configuration = configuration;
    setup.secrets = secrets;
    setup.reachability = fake;
    manager = make<QOCSpotifySessionManager>(std::move(setup));
    ASSERT_TRUE(fake->handler);
    EXPECT_FALSE(manager->isReachable());
    std::vector<bool> seen;
    auto observation = manager->observe("reachable", ObservingNew,
                                        [&](const Change& change) { seen.push_back(change.newValue.boolValue()); });
    fake->handler(true);
    fake->handler(true);
    EXPECT_TRUE(manager->isReachable());
    fake->handler(false);
    EXPECT_EQ(seen, (std::vector<bool>{true, false}));

    // Unreachable, a request still goes out.
    manager->setSession(sessionWith(3600));
    api.route("GET", "/v1/me", [](const RecordedRequest&) { return CannedReply(200, kMe); });
    EXPECT_FALSE(wait(manager->GET("/v1/me"))->error);
    EXPECT_EQ(api.count("GET", "/v1/me"), 1u);

    // Without a configuration there is nothing to watch.
    auto idle = std::make_shared<FakeReachability>();
    QOCSpotifySessionManager::Setup unconfigured;
    unconfigured.reachability = idle;
    EXPECT_FALSE(make<QOCSpotifySessionManager>(std::move(unconfigured))->isReachable());
    EXPECT_FALSE(idle->handler);
}

TEST_F(WebApiTest, TheDefaultMonitorFindsTheLoopbackHost) {
    manager = makeManager();
    EXPECT_TRUE(RunLoop::main().runUntil([&] { return manager->isReachable(); }, 10));
}

}  // namespace
}  // namespace mixlo::test
