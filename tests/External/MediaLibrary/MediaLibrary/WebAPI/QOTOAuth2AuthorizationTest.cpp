// SPDX-License-Identifier: GPL-3.0-or-later
#include "External/MediaLibrary/MediaLibrary/WebAPI/QOTHeadlessNavigator.h"
#include "External/MediaLibrary/MediaLibrary/WebAPI/QOTOAuth2AuthorizationViewController.h"
#include "platform/net/UrlEncoding.h"
#include "tests/External/MediaLibrary/MediaLibrary/WebAPI/WebApiFixture.h"

namespace mixlo::test {
namespace {

using Controller = QOTOAuth2AuthorizationViewController;
const char* kRedirect = "mixlo-iphone-2://spotify-auth";

class AuthorizationTest : public WebApiTest {
protected:
    AuthorizationTest() {
        configuration.accounts = accounts.base();
        accounts.route("GET", "/authorize", [this](const RecordedRequest& r) {
            std::string location = answer(r);
            if (location.empty()) return CannedReply(500);
            return CannedReply(302, "", {{"Location", location}}, "text/html");
        });
        accounts.route("GET", "/login", [](const RecordedRequest&) {
            return CannedReply(200, "<html><form></form></html>", {}, "text/html");
        });
    }

    std::unique_ptr<Controller> makeController() {
        return std::make_unique<Controller>(accounts.base() + "/authorize", "client-1", kRedirect,
                                            QOCSpotifySessionManager::authorizationScopes(), navigator);
    }

    // Where /authorize sends the browser, from the request it got.
    std::function<std::string(const RecordedRequest&)> answer = [](const RecordedRequest& r) {
        return r.query.find("redirect_uri")->second + "?code=the-code&state=" + r.query.find("state")->second;
    };
    LoopbackServer accounts;
    std::shared_ptr<HttpClient> http = std::make_shared<HttpClient>();
    QOTHeadlessNavigator navigator{http, TestCertificates::forProgram().trusted.caFile};
};

TEST_F(AuthorizationTest, ThePageAddressHasTheFiveItemsInOrder) {
    auto controller = makeController();
    auto s = wait(controller->authorize());
    const std::string url = controller->authorizationRequestURL();
    const auto query = url.substr(url.find('?') + 1);
    const std::string state = queryAsDictionary(url).at("state");
    EXPECT_EQ(state.size(), 32u);
    EXPECT_EQ(query, "client_id=client-1&redirect_uri=mixlo-iphone-2%3A%2F%2Fspotify-auth&state=" + state +
                         "&scope=playlist-read-private%20playlist-read-collaborative%20playlist-modify-private%20"
                         "playlist-modify-public%20user-library-read%20user-library-modify%20user-read-private%20"
                         "streaming&response_type=code");
    const auto seen = accounts.requests().at(0);
    EXPECT_EQ(seen.query.find("scope")->second.find("playlist-read-private playlist-read-collaborative"), 0u);
    // The redirect itself is never fetched: it is caught.
    EXPECT_EQ(accounts.requests().size(), 1u);
}

TEST_F(AuthorizationTest, TheRedirectSettlesTheFlowByItsStateAndCode) {
    const struct {
        const char* name;
        std::function<std::string(const std::string& redirect, const std::string& state)> location;
        bool fulfilled;
        const char* domain;
        long code;
    } cases[] = {
        {"code and state", [](auto& r, auto& s) { return r + "?code=C&state=" + s; }, true, "", 0},
        {"\";\" between items", [](auto& r, auto& s) { return r + "?state=" + s + ";code=C"; }, true, "", 0},
        {"through a login hop", [](auto&, auto&) { return std::string("/hop"); }, true, "", 0},
        {"wrong state with a code", [](auto& r, auto&) { return r + "?code=C&state=forged"; }, false,
         QOTOAuth2AuthorizationErrorDomain, 1},
        {"no state with a code", [](auto& r, auto&) { return r + "?code=C"; }, false, QOTOAuth2AuthorizationErrorDomain,
         1},
        {"an error only", [](auto& r, auto& s) { return r + "?error=access_denied&state=" + s; }, false,
         QOTOAuth2AuthorizationErrorDomain, 0},
        {"a lookalike host", [](auto&, auto& s) { return "mixlo-iphone-2://spotify-auth.evil/?code=C&state=" + s; },
         false, "mixlo.navigator", 2},
        {"a lookalike path", [](auto&, auto& s) { return "mixlo-iphone-2://spotify-auth/x?code=C&state=" + s; }, false,
         "mixlo.navigator", 2},
    };
    for (const auto& c : cases) {
        std::string lastState;
        answer = [&](const RecordedRequest& r) {
            lastState = r.query.find("state")->second;
            return c.location(r.query.find("redirect_uri")->second, lastState);
        };
        accounts.route("GET", "/hop", [&](const RecordedRequest&) {
            return CannedReply(302, "", {{"Location", std::string(kRedirect) + "?code=C&state=" + lastState}});
        });
        auto controller = makeController();
        auto s = wait(controller->authorize());
        EXPECT_FALSE(controller->isAuthorizationInProgress()) << c.name;
        if (c.fulfilled) {
            ASSERT_TRUE(s->value) << c.name;
            EXPECT_FALSE(s->value->cancelled) << c.name;
            EXPECT_EQ(s->value->code, "C") << c.name;
        } else {
            ASSERT_TRUE(s->error) << c.name;
            EXPECT_EQ(s->error->domain(), c.domain) << c.name;
            EXPECT_EQ(s->error->code(), c.code) << c.name;
        }
    }
}

TEST_F(AuthorizationTest, FlowsAreOneAtATimeEachWithItsOwnStateAndCanBeCancelled) {
    answer = [](const RecordedRequest&) { return std::string("/login"); };
    auto controller = makeController();
    auto first = watch(controller->authorize());
    auto second = wait(controller->authorize());
    ASSERT_TRUE(second->error);
    EXPECT_EQ(second->error->code(), 0);
    EXPECT_EQ(second->error->localizedDescription(), "Authorization already in progress");
    // The sign-in page is shown and nothing more happens until the user acts.
    ASSERT_TRUE(RunLoop::main().runUntil([&] { return accounts.count("GET", "/login") == 1; }, 60));
    RunLoop::main().runUntil([] { return false; }, 0.1);
    EXPECT_FALSE(first->done);
    EXPECT_TRUE(controller->isAuthorizationInProgress());
    const std::string firstState = queryAsDictionary(controller->authorizationRequestURL()).at("state");

    controller->cancel();
    ASSERT_TRUE(RunLoop::main().runUntil([&] { return first->done; }, 60));
    ASSERT_TRUE(first->value);
    EXPECT_TRUE(first->value->cancelled);
    EXPECT_TRUE(first->value->code.empty());

    // A redirect with no flow running is ignored; the next flow has a new state.
    controller->handleAuthorizationRedirectURL(std::string(kRedirect) + "?code=C&state=" + firstState);
    auto next = watch(controller->authorize());
    EXPECT_NE(queryAsDictionary(controller->authorizationRequestURL()).at("state"), firstState);
    controller->handleAuthorizationRedirectURL(std::string(kRedirect) + "?code=C&state=" + firstState);
    ASSERT_TRUE(RunLoop::main().runUntil([&] { return next->done; }, 60));
    ASSERT_TRUE(next->error);
    EXPECT_EQ(next->error->code(), 1);
}

TEST_F(AuthorizationTest, AServerErrorPageLeavesTheFlowWaitingAndATransportFailureEndsIt) {
    answer = [](const RecordedRequest&) { return std::string(); };  // 500
    auto controller = makeController();
    auto s = watch(controller->authorize());
    ASSERT_TRUE(RunLoop::main().runUntil([&] { return !controller->isLoading(); }, 60));
    RunLoop::main().runUntil([] { return false; }, 0.1);
    EXPECT_FALSE(s->done);
    controller->cancel();

    LogCapture log;
    Controller stranger("https://127.0.0.1:1/authorize", "client-1", kRedirect, {"streaming"}, navigator);
    auto failed = wait(stranger.authorize());
    ASSERT_TRUE(failed->error);
    EXPECT_EQ(failed->error->domain(), kHttpErrorDomain);
    ASSERT_FALSE(log.lines.empty());
    const std::string state = queryAsDictionary(stranger.authorizationRequestURL()).at("state");
    for (const auto& line : log.lines) EXPECT_EQ(line.find(state), std::string::npos) << line;
}

// The whole sign-in without a screen: page, redirect, swap, user, stored session.
TEST_F(AuthorizationTest, AHeadlessSignInStoresASession) {
    tokens.route("POST", "/api/spotify/v1/swap", [](const RecordedRequest& r) {
        if (r.form.count("code") == 0 || r.form.at("code") != "the-code") return CannedReply(400, "{}");
        return CannedReply(200, R"({"access_token":"access-1","token_type":"Bearer","refresh_token":"refresh-1"})");
    });
    api.route("GET", "/v1/me", [](const RecordedRequest&) {
        return CannedReply(200, R"({"type":"user","id":"u","uri":"spotify:user:u"})");
    });
    manager = makeManager();
    Controller controller(configuration.accounts + "/authorize", manager->clientId(), manager->redirectURI(),
                          QOCSpotifySessionManager::authorizationScopes(), navigator);
    auto code = wait(controller.authorize());
    ASSERT_TRUE(code->value);
    ASSERT_FALSE(wait(manager->setupSessionWithAuthorizationCode(code->value->code))->error);
    EXPECT_TRUE(manager->isSessionValid());
    EXPECT_TRUE(secrets->get(QOCSpotifySessionManager::kSessionKey));
}

}  // namespace
}  // namespace mixlo::test
