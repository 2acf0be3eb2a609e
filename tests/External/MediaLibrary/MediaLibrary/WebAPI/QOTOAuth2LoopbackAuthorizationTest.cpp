// SPDX-License-Identifier: GPL-3.0-or-later
// The desktop sign-in: the page opens in a "browser" (a script that follows
// the address with curl, as a browser would) and comes back to the flow's
// one-shot listener on loopback.
#include <arpa/inet.h>
#include <netinet/in.h>
#include <sys/socket.h>
#include <unistd.h>

#include <filesystem>
#include <fstream>
#include <thread>

#include "External/MediaLibrary/MediaLibrary/WebAPI/QOTOAuth2AuthorizationViewController.h"
#include "External/MediaLibrary/MediaLibrary/WebAPI/QOTOAuth2LoopbackAuthorization.h"
#include "platform/net/UrlEncoding.h"
#include "tests/External/MediaLibrary/MediaLibrary/WebAPI/WebApiFixture.h"
#include "tests/support/Processes.h"
#include "tests/support/TempFolder.h"

namespace mixlo::test {
namespace {

using Flow = QOTOAuth2LoopbackAuthorization;

bool listening(int port) {
    const int fd = ::socket(AF_INET, SOCK_STREAM, 0);
    sockaddr_in address{};
    address.sin_family = AF_INET;
    address.sin_addr.s_addr = htonl(INADDR_LOOPBACK);
    address.sin_port = htons(static_cast<std::uint16_t>(port));
    const bool connected = ::connect(fd, reinterpret_cast<sockaddr*>(&address), sizeof address) == 0;
    ::close(fd);
    return connected;
}

class LoopbackAuthorizationTest : public WebApiTest {
protected:
    LoopbackAuthorizationTest() {
        accounts.route("GET", "/authorize", [this](const RecordedRequest& r) {
            const std::string location = answer(r);
            if (location.empty()) return CannedReply(200, "<html><form></form></html>", {}, "text/html");
            return CannedReply(302, "", {{"Location", location}}, "text/html");
        });
        std::ofstream(browser_) << "#!/bin/sh\nexec curl -s -L --max-redirs 3 --cacert '"
                                << TestCertificates::forProgram().trusted.caFile << "' -o /dev/null \"$1\"\n";
        std::filesystem::permissions(browser_, std::filesystem::perms::owner_all);
    }
    ~LoopbackAuthorizationTest() override {
        for (std::thread& t : browsers_) t.join();
    }

    std::unique_ptr<Flow> makeFlow(bool browserStarts = true) {
        return std::make_unique<Flow>(accounts.base() + "/authorize", "client-1",
                                      QOCSpotifySessionManager::authorizationScopes(),
                                      [this, browserStarts](const std::string& url) {
                                          opened.push_back(url);
                                          if (!browserStarts) return false;
                                          const std::string command = "'" + browser_.string() + "' '" + url + "'";
                                          browsers_.emplace_back([command] { (void)std::system(command.c_str()); });
                                          return true;
                                      });
    }

    // Where the accounts site sends the browser; empty holds it on a sign-in form.
    std::function<std::string(const RecordedRequest&)> answer = [](const RecordedRequest& r) {
        return r.query.find("redirect_uri")->second + "?code=the-code&state=" + r.query.find("state")->second;
    };
    LoopbackServer accounts;
    std::vector<std::string> opened;
    TempFolder folder_;
    std::filesystem::path browser_ = std::filesystem::path(folder_.path()) / "browser";
    std::vector<std::thread> browsers_;
};

TEST_F(LoopbackAuthorizationTest, TheBrowserComesBackWithTheCodeAndTheFlowsVerifierGoesWithIt) {
    auto flow = makeFlow();
    auto s = watch(flow->authorize());
    const int port = flow->port();
    ASSERT_GT(port, 0);
    ASSERT_TRUE(RunLoop::main().runUntil([&] { return s->done; }, 60));
    ASSERT_TRUE(s->value) << (s->error ? s->error->localizedDescription() : "");
    EXPECT_FALSE(s->value->cancelled);
    EXPECT_EQ(s->value->code, "the-code");
    EXPECT_EQ(s->value->redirectURI, "http://127.0.0.1:" + std::to_string(port) + "/callback");
    EXPECT_GE(s->value->codeVerifier.size(), 43u);

    // The page had the code flow's items and the verifier's S256 challenge.
    ASSERT_EQ(opened.size(), 1u);
    ASSERT_EQ(accounts.count("GET", "/authorize"), 1u);
    const RecordedRequest page = accounts.requests().front();
    EXPECT_EQ(page.query.size(), 7u);
    EXPECT_EQ(page.query.find("redirect_uri")->second, s->value->redirectURI);
    EXPECT_EQ(page.query.find("response_type")->second, "code");
    EXPECT_EQ(page.query.find("code_challenge_method")->second, "S256");
    EXPECT_EQ(page.query.find("code_challenge")->second, Flow::codeChallengeForVerifier(s->value->codeVerifier));
    EXPECT_EQ(page.query.find("state")->second.size(), 32u);
    EXPECT_FALSE(listening(port)) << "the listener is gone with the flow";
    EXPECT_FALSE(flow->isAuthorizationInProgress());
}

TEST_F(LoopbackAuthorizationTest, TheRedirectIsCheckedLikeThePages) {
    const struct {
        const char* name;
        std::function<std::string(const std::string& redirect, const std::string& state)> location;
        long code;
    } cases[] = {
        {"a wrong state", [](auto& r, auto&) { return r + "?code=C&state=forged"; }, 1},
        {"no state", [](auto& r, auto&) { return r + "?code=C"; }, 1},
        {"no code (access refused)", [](auto& r, auto& s) { return r + "?error=access_denied&state=" + s; }, 0},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        answer = [&](const RecordedRequest& r) {
            return c.location(r.query.find("redirect_uri")->second, r.query.find("state")->second);
        };
        auto flow = makeFlow();
        auto s = wait(flow->authorize());
        ASSERT_TRUE(s->error);
        EXPECT_EQ(s->error->domain(), QOTOAuth2AuthorizationErrorDomain);
        EXPECT_EQ(s->error->code(), c.code);
        EXPECT_FALSE(flow->isAuthorizationInProgress());
    }
}

TEST_F(LoopbackAuthorizationTest, CancelTimeOutAndAMissingBrowserCloseTheListener) {
    answer = [](const RecordedRequest&) { return std::string(); };  // the user never finishes
    enum class End { Cancel, TimeOut, NoBrowser };
    for (End end : {End::Cancel, End::TimeOut, End::NoBrowser}) {
        SCOPED_TRACE(static_cast<int>(end));
        const std::size_t pages = accounts.count("GET", "/authorize");
        auto flow = makeFlow(end != End::NoBrowser);
        auto s = watch(flow->authorize());
        const int port = flow->port();
        if (end != End::NoBrowser) {
            // The accounts server counts on its own thread, which wakes no run loop: polled.
            for (int i = 0; i < 6000 && accounts.count("GET", "/authorize") == pages; ++i)
                RunLoop::main().runUntil([] { return false; }, 0.01);
            ASSERT_GT(accounts.count("GET", "/authorize"), pages);
            EXPECT_TRUE(listening(port));
            EXPECT_TRUE(flow->isAuthorizationInProgress());
            EXPECT_EQ(wait(flow->authorize())->error->code(), 0) << "a second flow is refused";
            EXPECT_TRUE(flow->isAuthorizationInProgress()) << "and leaves the first alone";
        }
        if (end == End::Cancel) flow->cancel();
        if (end == End::TimeOut) {
            clock->advance(Flow::kTimeout - 1);
            RunLoop::main().runOnce();
            EXPECT_FALSE(s->done);
            clock->advance(1);
        }
        ASSERT_TRUE(RunLoop::main().runUntil([&] { return s->done; }, 60));
        if (end == End::Cancel) {
            ASSERT_TRUE(s->value);
            EXPECT_TRUE(s->value->cancelled);
            EXPECT_TRUE(s->value->code.empty());
        } else {
            ASSERT_TRUE(s->error);
            EXPECT_EQ(s->error->code(), end == End::TimeOut ? Flow::kTimedOutCode : 3);
        }
        EXPECT_FALSE(flow->isAuthorizationInProgress());
        if (port) {
            EXPECT_FALSE(listening(port));
        }
    }
}

TEST_F(LoopbackAuthorizationTest, ASecondRequestToTheListenerFindsNothing) {
    // The accounts site keeps the browser; the test plays it and calls twice.
    auto flow = std::make_unique<Flow>(accounts.base() + "/authorize", "client-1",
                                       QOCSpotifySessionManager::authorizationScopes(), [this](const std::string& url) {
                                           opened.push_back(url);
                                           return true;
                                       });
    auto s = watch(flow->authorize());
    ASSERT_EQ(opened.size(), 1u);
    const std::string state = queryAsDictionary(opened[0]).at("state");
    const std::string callback = queryAsDictionary(opened[0]).at("redirect_uri");
    const std::string first =
        commandOutput("curl -s -o /dev/null -w '%{http_code}' '" + callback + "?code=C&state=" + state + "'");
    const std::string second =
        commandOutput("curl -s -o /dev/null -w '%{http_code}' '" + callback + "?code=D&state=" + state + "'");
    EXPECT_EQ(first, "200");
    EXPECT_EQ(second, "000") << "nothing listens any more";
    ASSERT_TRUE(RunLoop::main().runUntil([&] { return s->done; }, 60));
    ASSERT_TRUE(s->value);
    EXPECT_EQ(s->value->code, "C");
}

}  // namespace
}  // namespace mixlo::test
