// SPDX-License-Identifier: GPL-3.0-or-later
#include <sys/stat.h>
#include <unistd.h>

#include "External/MediaLibrary/MediaLibrary/WebAPI/QOCSpotifyErrors.h"
#include "platform/runtime/Observation.h"
#include "platform/security/DefaultSecretStore.h"
#include "platform/security/SealedFileSecretStore.h"
#include "tests/External/MediaLibrary/MediaLibrary/WebAPI/WebApiFixture.h"
#include "tests/support/Processes.h"
#include "tests/support/TempFolder.h"

namespace mixlo::test {
namespace {

const char* kMe =
    R"({"type":"user","id":"u1","uri":"spotify:user:u1","display_name":" DJ ","country":"SE","product":"premium"})";
const char* kRedirect = "mixlo-iphone-2://spotify-auth";

class SignInTest : public WebApiTest {
protected:
    SignInTest() {
        secrets = store;
        api.route("GET", "/v1/me", [](const RecordedRequest& r) {
            if (r.header("authorization") != "Bearer access-1") return CannedReply(401);
            return CannedReply(200, kMe);
        });
        tokens.route("POST", "/api/spotify/v1/swap", [this](const RecordedRequest& r) {
            const std::string code = r.form.count("code") ? r.form.at("code") : "";
            const std::string redirect = r.form.count("redirect_uri") ? r.form.at("redirect_uri") : "";
            const std::string expected = base64Encode(hmacSha256(serverKey, code + redirect));
            if (!r.form.count("signature") || r.form.at("signature") != expected) return CannedReply(403, "{}");
            return CannedReply(200, nlohmann::json{{"access_token", "access-1"},
                                                   {"token_type", "Bearer"},
                                                   {"refresh_token", "refresh-1"},
                                                   {"expires_in", 3600}}
                                        .dump());
        });
        serverKey = configuration.signingKey;
    }

    std::string secretFile() const { return folder + "/" + QOCSpotifySessionManager::kSessionKey + ".sealed"; }

    // The store the program uses where no Secret Service answers.
    TempFolder home;
    std::string folder = home / "state/mixlo/secrets";
    std::shared_ptr<SecretStore> store =
        std::make_shared<SecretStoreTakingOver>(std::make_unique<SealedFileSecretStore>(folder), folder);
    std::string serverKey;
};

mode_t modeOf(const std::string& path) {
    struct stat st {};
    return ::stat(path.c_str(), &st) == 0 ? st.st_mode & 07777 : 0;
}

TEST_F(SignInTest, TheCodeIsSwappedWithASignedFormAndTheSessionKeptPrivatelyAcrossRestarts) {
    const std::string code = "AQ+code/with=odd&chars";
    manager = makeManager();
    auto s = wait(manager->setupSessionWithAuthorizationCode(code));
    ASSERT_FALSE(s->error) << s->error->description();
    EXPECT_TRUE(manager->isSessionValid());
    EXPECT_EQ(manager->session()->user()->displayName(), "DJ");
    EXPECT_EQ(manager->session()->user()->product(), "premium");

    const auto swap = tokens.requests().at(0);
    EXPECT_EQ(swap.header("content-type"), "application/x-www-form-urlencoded");
    EXPECT_EQ(swap.form.size(), 3u);
    EXPECT_EQ(swap.form.at("code"), code);
    EXPECT_EQ(swap.form.at("redirect_uri"), kRedirect);
    EXPECT_EQ(swap.body.find("code="), 0u);
    EXPECT_LT(swap.body.find("&redirect_uri="), swap.body.find("&signature="));
    TempFolder scratch;
    writeTextFile(scratch / "signed", code + kRedirect);
    const std::string cli = commandOutput("openssl dgst -sha256 -hmac " + configuration.signingKey + " -binary < " +
                                          (scratch / "signed") + " | base64");
    EXPECT_EQ(swap.form.at("signature") + "\n", cli);

    EXPECT_EQ(modeOf(folder), 0700u);
    EXPECT_EQ(modeOf(secretFile()), 0600u);
    EXPECT_EQ(readTextFile(secretFile()).find("refresh-1"), std::string::npos);

    // A second launch restores the session without asking anyone.
    const std::size_t before = api.requests().size() + tokens.requests().size();
    auto restored = makeManager();
    ASSERT_TRUE(restored->session());
    EXPECT_TRUE(restored->isSessionValid());
    EXPECT_EQ(restored->session()->accessToken(), "access-1");
    EXPECT_EQ(restored->session()->refreshToken(), "refresh-1");
    EXPECT_EQ(restored->session()->expiration(), manager->session()->expiration());
    EXPECT_EQ(restored->session()->user()->country(), "SE");
    RunLoop::main().runUntil([] { return false; }, 0.1);
    EXPECT_EQ(api.requests().size() + tokens.requests().size(), before);

    // Logging out deletes the record; the next launch starts signed out.
    restored->clearSession();
    EXPECT_FALSE(restored->session());
    EXPECT_FALSE(std::filesystem::exists(secretFile()));
    EXPECT_FALSE(makeManager()->session());
}

TEST_F(SignInTest, AFailedSwapOrUserLookupLeavesNoSession) {
    const struct {
        const char* name;
        std::function<void()> arrange;
        const char* domain;
        long code;
        std::size_t userLookups;
    } cases[] = {
        {"a flipped key byte", [&] { configuration.signingKey[0] ^= 1; }, kHttpStatusErrorDomain, 403, 0},
        {"the user lookup fails", [&] { api.script("GET", "/v1/me", {CannedReply(500)}); }, kHttpStatusErrorDomain, 500,
         1},
        {"the user has no URI",
         [&] { api.script("GET", "/v1/me", {CannedReply(200, R"({"type":"user","id":"u1"})")}); },
         QOCSpotifyErrorDomain, QOCSpotifyErrorUnexpectedResponse, 1},
        {"the token reply is not JSON",
         [&] { tokens.script("POST", "/api/spotify/v1/swap", {CannedReply(200, "<html>", {}, "text/html")}); },
         kHttpStatusErrorDomain, 200, 0},
    };
    for (const auto& c : cases) {
        const std::string key = configuration.signingKey;
        c.arrange();
        const std::size_t lookups = api.count("GET", "/v1/me");
        manager = makeManager();
        auto s = wait(manager->setupSessionWithAuthorizationCode("code"));
        ASSERT_TRUE(s->error) << c.name;
        EXPECT_EQ(s->error->domain(), c.domain) << c.name;
        EXPECT_EQ(s->error->code(), c.code) << c.name;
        EXPECT_FALSE(manager->session()) << c.name;
        EXPECT_FALSE(std::filesystem::exists(secretFile())) << c.name;
        EXPECT_EQ(api.count("GET", "/v1/me") - lookups, c.userLookups) << c.name;
        configuration.signingKey = key;
    }
}

TEST_F(SignInTest, AStoredRecordThatDoesNotReadIsErasedAndGivesNoSession) {
    const std::string good = R"({"accessToken":"a","tokenType":"Bearer","refreshToken":"r","expiration":null,)"
                             R"("user":{"id":"u1","uri":"spotify:user:u1","name":null,"country":null,)"
                             R"("displayName":"u1","product":null}})";
    ASSERT_TRUE(QOCSpotifySession::fromRecord(good));
    const char* bad[] = {
        "",
        "not json",
        R"({"accessToken":"a","tokenType":"Bearer","refreshToken":"r","expiration":null})",
        R"({"accessToken":1,"tokenType":"Bearer","refreshToken":"r","expiration":null,"user":null})",
        R"({"accessToken":"a","tokenType":"Bearer","refreshToken":"r","expiration":"soon","user":null})",
        R"({"accessToken":"a","tokenType":"Bearer","refreshToken":"r","expiration":null,"user":{"uri":7}})",
        R"([])",
    };
    for (const char* record : bad) {
        ASSERT_TRUE(store->set(QOCSpotifySessionManager::kSessionKey, record));
        manager = makeManager();
        EXPECT_FALSE(manager->session()) << record;
        EXPECT_FALSE(std::filesystem::exists(secretFile())) << record;
    }
    // A record others could read is not taken either.
    ASSERT_TRUE(store->set(QOCSpotifySessionManager::kSessionKey, good));
    ::chmod(secretFile().c_str(), 0644);
    EXPECT_FALSE(makeManager()->session());
}

TEST_F(SignInTest, ObserversSeeTheSessionComeChangeAndGo) {
    manager = makeManager();
    rotateRefreshToken = true;
    std::vector<std::string> seen;
    auto record = [&](const char* keyPath) {
        return manager->observe(keyPath, ObservingNew, [&seen, keyPath](const Change& change) {
            const Value& v = change.newValue;
            seen.push_back(std::string(keyPath) + "=" +
                           (v.isNilOrNull()                 ? "nil"
                            : v.kind() == Value::Kind::Bool ? (v.boolValue() ? "YES" : "NO")
                                                            : v.stringValue()));
        });
    };
    auto observations = {record("sessionValid"), record("session.accessToken"), record("session.refreshToken"),
                         record("session.user.id")};

    // The swap sets a session without its user, then the lookup adds the user.
    ASSERT_FALSE(wait(manager->setupSessionWithAuthorizationCode("code"))->error);
    EXPECT_EQ(seen, (std::vector<std::string>{"sessionValid=NO", "session.accessToken=access-1",
                                              "session.refreshToken=refresh-1", "session.user.id=nil",
                                              "sessionValid=YES", "session.user.id=u1"}));
    // A refresh shows the new token and the rotated refresh token.
    seen.clear();
    ASSERT_FALSE(wait(manager->refreshAccessToken())->error);
    EXPECT_EQ(seen, (std::vector<std::string>{"session.accessToken=access-2", "sessionValid=YES",
                                              "session.refreshToken=refresh-2"}));
    // Logging out.
    seen.clear();
    manager->clearSession();
    EXPECT_EQ(seen, (std::vector<std::string>{"sessionValid=NO", "session.accessToken=nil", "session.refreshToken=nil",
                                              "session.user.id=nil"}));
}

TEST_F(SignInTest, NoTokenCodeSignatureOrKeyReachesTheLog) {
    LogCapture log;
    const std::string code = "secret-code-1234";
    manager = makeManager();
    ASSERT_FALSE(wait(manager->setupSessionWithAuthorizationCode(code))->error);
    manager->session()->setAccessToken("access-1", WallClock::now() - 1, std::nullopt);
    api.route("GET", "/v1/me", [](const RecordedRequest&) { return CannedReply(200, kMe); });
    ASSERT_FALSE(wait(manager->GET("/v1/me", {{"q", "query-value"}}))->error);
    EXPECT_EQ(tokens.count("POST", "/api/spotify/v1/refresh"), 1u);
    manager->clearSession();

    std::string all;
    for (const auto& line : log.lines) all += line + "\n";
    const auto swap = tokens.requests().at(0);
    for (const std::string& secret : {code, std::string("access-1"), std::string("access-2"), std::string("refresh-1"),
                                      swap.form.at("signature"), configuration.signingKey, std::string("query-value")})
        EXPECT_EQ(all.find(secret), std::string::npos) << secret << " in\n" << all;
    EXPECT_NE(all.find("/api/spotify/v1/swap"), std::string::npos);
}

TEST(StreamingConfiguration, OnlyAPrivateFileWithHttpsAddressesIsTaken) {
    TempFolder folder;
    const nlohmann::json good = {{"webApi", "https://127.0.0.1:1"},       {"accounts", "https://127.0.0.1:2/"},
                                 {"tokenService", "https://127.0.0.1:3"}, {"streamDelivery", "https://127.0.0.1:4"},
                                 {"webPlayer", "https://open.example"},   {"signingKey", "k"}};
    auto write = [&](const std::string& name, const std::string& text, mode_t mode) {
        writeTextFile(folder / name, text);
        ::chmod((folder / name).c_str(), mode);
        return folder / name;
    };
    {
        auto c = StreamingConfiguration::loadFile(write("good.json", good.dump(), 0600));
        ASSERT_TRUE(c);
        EXPECT_EQ(c->accounts, "https://127.0.0.1:2");
        EXPECT_EQ(c->clientId, StreamingConfiguration::kDefaultClientId);
        EXPECT_TRUE(c->caFile.empty());
        EXPECT_TRUE(c->website.empty()) << "the public site is optional";
    }
    auto with = [&](const char* key, nlohmann::json value) {
        nlohmann::json j = good;
        if (value.is_discarded())
            j.erase(key);
        else
            j[key] = value;
        return j.dump();
    };
    {
        auto c =
            StreamingConfiguration::loadFile(write("site.json", with("website", "https://www.example.test/"), 0600));
        ASSERT_TRUE(c);
        EXPECT_EQ(c->website, "https://www.example.test");
    }
    const struct {
        const char* name;
        std::string text;
        mode_t mode;
        bool warns;
    } refused[] = {
        {"readable by others", good.dump(), 0644, true},
        {"readable by the group", good.dump(), 0640, true},
        {"plain http", with("webApi", "http://127.0.0.1:1"), 0600, true},
        {"a plain http site", with("website", "http://www.example.test"), 0600, true},
        {"a file address", with("tokenService", "file:///tmp/x"), 0600, true},
        {"a query in a base", with("webApi", "https://h/?a=1"), 0600, true},
        {"no signing key", with("signingKey", nlohmann::json::value_t::discarded), 0600, true},
        {"a number for a host", with("accounts", 7), 0600, true},
        {"not JSON", "webApi=https://h", 0600, true},
        {"deep", std::string(100000, '['), 0600, true},
    };
    for (const auto& c : refused) {
        LogCapture log;
        Ref<Error> error;
        EXPECT_FALSE(StreamingConfiguration::loadFile(write("c.json", c.text, c.mode), &error)) << c.name;
        ASSERT_TRUE(error) << c.name;
        EXPECT_EQ(log.lines.size(), c.warns ? 1u : 0u) << c.name;
        for (const auto& line : log.lines) EXPECT_EQ(line.find("\"k\""), std::string::npos) << c.name;
    }
    ASSERT_EQ(::symlink((folder / "good.json").c_str(), (folder / "link.json").c_str()), 0);
    EXPECT_FALSE(StreamingConfiguration::loadFile(folder / "link.json"));
    LogCapture quiet;
    Ref<Error> error;
    EXPECT_FALSE(StreamingConfiguration::loadFile(folder / "absent.json", &error));
    EXPECT_TRUE(error);
    EXPECT_TRUE(quiet.lines.empty());
}

}  // namespace
}  // namespace mixlo::test
