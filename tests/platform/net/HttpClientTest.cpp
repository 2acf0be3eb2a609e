// SPDX-License-Identifier: GPL-3.0-or-later
#include <gtest/gtest.h>

#include <optional>

#include "platform/net/HttpClient.h"
#include "platform/runtime/RunLoop.h"
#include "tests/support/LogCapture.h"
#include "tests/support/streaming/LoopbackServer.h"

namespace mixlo {
namespace {

using test::CannedReply;
using test::LoopbackServer;
using test::TestCertificates;

struct Outcome {
    HttpResponse response;
    Ref<Error> error;
};

class HttpClientTest : public ::testing::Test {
protected:
    Outcome fetch(HttpRequest request) {
        if (request.caFile.empty()) request.caFile = TestCertificates::forProgram().trusted.caFile;
        std::optional<Outcome> outcome;
        client.send(std::move(request), [&](HttpResponse r, Ref<Error> e) { outcome = Outcome{std::move(r), e}; });
        EXPECT_TRUE(RunLoop::main().runUntil([&] { return outcome.has_value(); }, 60));
        return outcome.value_or(Outcome{});
    }

    LoopbackServer server;
    HttpClient client;
};

TEST_F(HttpClientTest, SendsMethodHeadersAndBodyAndReadsTheReply) {
    server.route("POST", "/echo", [](const test::RecordedRequest& r) {
        return CannedReply(201, "{\"got\":\"" + r.body + "\"}", {{"X-Reply", "yes"}});
    });
    HttpRequest request;
    request.method = "POST";
    request.url = server.base() + "/echo?q=a%20b";
    request.headers = {{"Authorization", "Bearer abc"}};
    request.body = "hello";
    const Outcome o = fetch(request);
    ASSERT_FALSE(o.error) << o.error->description();
    EXPECT_EQ(o.response.status, 201);
    EXPECT_EQ(o.response.body, R"({"got":"hello"})");
    EXPECT_EQ(o.response.header("x-reply"), "yes");
    const auto seen = server.requests();
    ASSERT_EQ(seen.size(), 1u);
    EXPECT_EQ(seen[0].header("authorization"), "Bearer abc");
    EXPECT_EQ(seen[0].query.find("q")->second, "a b");
    EXPECT_TRUE(seen[0].header("expect").empty());
}

TEST_F(HttpClientTest, RefusesPeersItCannotVerifyAndAddressesThatAreNotHttps) {
    LoopbackServer stranger(TestCertificates::forProgram().other);
    HttpRequest request;
    request.url = stranger.base() + "/v1/me";
    const Outcome wrongAuthority = fetch(request);
    ASSERT_TRUE(wrongAuthority.error);
    EXPECT_EQ(wrongAuthority.error->domain(), kHttpErrorDomain);

    // The certificate names 127.0.0.1, not "localhost".
    request.url = "https://localhost:" + std::to_string(server.port()) + "/v1/me";
    EXPECT_TRUE(fetch(request).error);

    for (const char* url : {"http://127.0.0.1:1/v1/me", "file:///etc/passwd", "ftp://127.0.0.1/x", "not a url"}) {
        request.url = url;
        const Outcome o = fetch(request);
        ASSERT_TRUE(o.error) << url;
        EXPECT_EQ(o.error->code(), kHttpBadURL) << url;
    }
    EXPECT_EQ(stranger.requests().size(), 0u);
    EXPECT_EQ(server.requests().size(), 0u);
}

TEST_F(HttpClientTest, RedirectsAreNotFollowedUnlessAllowed) {
    LoopbackServer elsewhere;
    elsewhere.route("GET", "/landing", [](const test::RecordedRequest&) { return CannedReply(200, "{}"); });
    server.route("GET", "/moved", [&](const test::RecordedRequest&) {
        return CannedReply(302, "", {{"Location", elsewhere.base() + "/landing"}});
    });
    HttpRequest request;
    request.url = server.base() + "/moved";
    const Outcome o = fetch(request);
    ASSERT_FALSE(o.error);
    EXPECT_EQ(o.response.status, 302);
    EXPECT_EQ(elsewhere.requests().size(), 0u);

    request.maxRedirects = 3;
    const Outcome followed = fetch(request);
    ASSERT_FALSE(followed.error);
    EXPECT_EQ(followed.response.status, 200);
    EXPECT_EQ(elsewhere.requests().size(), 1u);
}

TEST_F(HttpClientTest, BodiesOverTheCapFailWithoutGrowing) {
    const std::string big(20 * 1024 * 1024, 'x');
    server.route("GET", "/big", [&](const test::RecordedRequest&) { return CannedReply(200, big); });
    server.route("GET", "/endless", [](const test::RecordedRequest&) {
        CannedReply reply;
        reply.stream = [](std::string& piece) {
            piece.assign(64 * 1024, '[');
            return true;
        };
        return reply;
    });
    for (const char* path : {"/big", "/endless"}) {
        HttpRequest request;
        request.url = server.base() + path;
        request.bodyLimit = 1024 * 1024;
        const Outcome o = fetch(request);
        ASSERT_TRUE(o.error) << path;
        EXPECT_EQ(o.error->code(), kHttpBodyTooLarge) << path;
        EXPECT_TRUE(o.response.body.empty()) << path;
    }
}

TEST_F(HttpClientTest, LogsNameTheHostAndPathButNeverQueriesHeadersOrBodies) {
    server.route("POST", "/api/swap",
                 [](const test::RecordedRequest&) { return CannedReply(200, "{\"t\":\"reply-secret\"}"); });
    test::LogCapture log;
    HttpRequest request;
    request.method = "POST";
    request.url = server.base() + "/api/swap?code=query-secret";
    request.headers = {{"Authorization", "Bearer header-secret"}};
    request.body = "code=body-secret";
    ASSERT_FALSE(fetch(request).error);
    std::string all;
    for (const auto& line : log.lines) all += line + "\n";
    EXPECT_NE(all.find("/api/swap"), std::string::npos) << all;
    for (const char* secret : {"query-secret", "header-secret", "body-secret", "reply-secret"})
        EXPECT_EQ(all.find(secret), std::string::npos) << secret;
}

}  // namespace
}  // namespace mixlo
