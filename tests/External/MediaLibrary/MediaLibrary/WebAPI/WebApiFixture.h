// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

#include <gtest/gtest.h>

#include <memory>
#include <optional>
#include <random>
#include <string>
#include <vector>

#include "External/MediaLibrary/MediaLibrary/WebAPI/QOCSpotifySessionManager.h"
#include "platform/runtime/RunLoop.h"
#include "platform/runtime/WallClock.h"
#include "platform/security/Crypto.h"
#include "tests/support/LogCapture.h"
#include "tests/support/streaming/LoopbackServer.h"

namespace mixlo::test {

inline constexpr double kWallStart = 1.8e9;

// The parts of a comma-separated list (an "ids" parameter).
inline std::vector<std::string> splitAtCommas(const std::string& text) {
    std::vector<std::string> parts;
    std::size_t start = 0;
    for (std::size_t comma; (comma = text.find(',', start)) != std::string::npos; start = comma + 1)
        parts.push_back(text.substr(start, comma - start));
    parts.push_back(text.substr(start));
    return parts;
}

// A web API and a token service on loopback, a configuration naming them with
// a fresh signing key, and the main run loop on a manual clock that wall time follows.
class WebApiTest : public ::testing::Test {
protected:
    WebApiTest() {
        RunLoop::main().setClock(clock);
        WallClock::follow(clock, kWallStart);
        configuration.webApi = api.base();
        configuration.accounts = api.base();
        configuration.tokenService = tokens.base();
        configuration.streamDelivery = api.base();
        configuration.webPlayer = "https://open.example";
        configuration.caFile = TestCertificates::forProgram().trusted.caFile;
        configuration.signingKey = randomHex(16);
        tokens.route("POST", "/api/spotify/v1/refresh", [this](const RecordedRequest& r) {
            const std::string token = r.form.count("refresh_token") ? r.form.at("refresh_token") : "";
            const std::string expected = base64Encode(hmacSha256(configuration.signingKey, token));
            if (!r.form.count("signature") || r.form.at("signature") != expected) return CannedReply(403, "{}");
            nlohmann::json reply = {{"access_token", "access-2"}, {"token_type", "Bearer"}, {"expires_in", 3600}};
            if (rotateRefreshToken) reply["refresh_token"] = "refresh-2";
            return CannedReply(200, reply.dump());
        });
    }
    ~WebApiTest() override {
        manager = nullptr;
        WallClock::reset();
    }

    Ref<QOCSpotifySessionManager> makeManager(bool configured = true) {
        QOCSpotifySessionManager::Setup setup;
        if (configured) setup.configuration = configuration;
        setup.secrets = secrets;
        setup.redirectURI = "mixlo-iphone-2://spotify-auth";
        setup.uniform = [this] { return std::uniform_real_distribution<double>(0.0, 1.0)(random); };
        return make<QOCSpotifySessionManager>(std::move(setup));
    }

    // A signed-in session whose access token has `secondsLeft` to run.
    static Ref<QOCSpotifySession> sessionWith(double secondsLeft, std::string refreshToken = "refresh-1") {
        nlohmann::json reply = {{"access_token", "access-1"},
                                {"token_type", "Bearer"},
                                {"refresh_token", refreshToken},
                                {"expires_in", 3600}};
        auto session = QOCSpotifySession::fromTokenReply(reply, WallClock::now() - 3600 + secondsLeft);
        session->setUser(QOCSpotifyUser::fromJSON({{"id", "u1"}, {"uri", "spotify:user:u1"}}));
        return session;
    }

    template <class T>
    struct Settled {
        std::optional<T> value;
        Ref<Error> error;
        bool done = false;
    };
    template <class T>
    std::shared_ptr<Settled<T>> watch(const Promise<T>& promise) {
        auto s = std::make_shared<Settled<T>>();
        promise.then([s](const T& v) { s->value = v; }).catchError([s](const Ref<Error>& e) { s->error = e; });
        promise.always([s] { s->done = true; });
        return s;
    }
    template <class T>
    std::shared_ptr<Settled<T>> wait(const Promise<T>& promise) {
        auto s = watch(promise);
        EXPECT_TRUE(RunLoop::main().runUntil([&] { return s->done; }, 60));
        return s;
    }

    std::shared_ptr<ManualClock> clock = std::make_shared<ManualClock>();
    LoopbackServer api;
    LoopbackServer tokens;
    StreamingConfiguration configuration;
    std::shared_ptr<SecretStore> secrets = std::make_shared<MemorySecretStore>();
    std::mt19937_64 random{20261216};
    bool rotateRefreshToken = false;
    Ref<QOCSpotifySessionManager> manager;
};

}  // namespace mixlo::test
