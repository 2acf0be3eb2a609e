// SPDX-License-Identifier: GPL-3.0-or-later
// Sign-in to first playable: from starting the sign-in against the loopback
// streaming service (the authorization page, the code swapped through the
// token service, the user fetched, the stream logged in) to the first
// rendered frame of a streamed track on the deck that is not silent,
// against the same requests made by bare libcurl in the same run. Each
// repetition signs in from nothing with a fresh service.
#include <benchmark/benchmark.h>
#include <curl/curl.h>

#include <chrono>
#include <cmath>
#include <memory>
#include <string>

#include "Classes/Audio/MXTAudioController.h"
#include "Classes/Model/MXModel.h"
#include "Classes/Model/Song.h"
#include "Classes/Model/Turntable.h"
#include "Classes/Streaming/QOSPSession.h"
#include "External/MediaLibrary/MediaLibrary/WebAPI/QOCSpotifySessionManager.h"
#include "External/MediaLibrary/MediaLibrary/WebAPI/QOTHeadlessNavigator.h"
#include "External/MediaLibrary/MediaLibrary/WebAPI/QOTOAuth2AuthorizationViewController.h"
#include "bench/BenchEngine.h"
#include "platform/audio/OfflineRenderer.h"
#include "platform/net/HttpClient.h"
#include "platform/runtime/RunLoop.h"
#include "platform/security/Crypto.h"
#include "platform/security/SecretStore.h"
#include "tests/support/TempFolder.h"
#include "tests/support/streaming/LoopbackStreamingService.h"

using namespace mixlo;
using namespace mixlo::test;

namespace {

constexpr std::uint32_t kSlice = 128;
constexpr const char* kRedirect = "mixlo-iphone-2://spotify-auth";

struct Engine {
    Ref<MXTAudioController> controller;
    std::unique_ptr<OfflineRenderer> renderer;
    Engine() {
        bench::sharedEngineHome();
        controller = make<MXTAudioController>(nullptr, make<StubAudioDevice>(4));
        controller->awakeFromNib();
        controller->stopGraph();
        renderer = std::make_unique<OfflineRenderer>(*controller->graph(), 4, kSlice);
        renderer->prepare();
        MXModel::sharedMXModel().mixer()->setMasterCrossfade(0.0f);
    }
    // Renders until a frame is not silent; false when none is within the guard.
    bool renderUntilAudible() {
        for (int slices = 0; slices < 40000; ++slices) {
            RunLoop::main().runOnce();
            const auto out = renderer->renderToMemory(kSlice);
            for (float v : out[0])
                if (std::fabs(v) > 0.01f) return true;
        }
        return false;
    }
};

Engine& engine() {
    static Engine* e = new Engine;
    return *e;
}

StreamingConfiguration configurationOf(const LoopbackStreamingService& service) {
    StreamingConfiguration c;
    c.webApi = c.accounts = service.api.base();
    c.tokenService = service.tokens.base();
    c.streamDelivery = service.stream.base();
    c.webPlayer = "https://open.example";
    c.caFile = TestCertificates::forProgram().trusted.caFile;
    c.signingKey = LoopbackStreamingService::kSigningKey;
    return c;
}

// The program's way: seconds to the first audible frame, negative on failure.
double signInAndPlay(LoopbackStreamingService& service, const std::string& localFile) {
    const auto begin = std::chrono::steady_clock::now();
    QOCSpotifySessionManager::Setup setup;
    setup.configuration = configurationOf(service);
    setup.secrets = std::make_shared<MemorySecretStore>();
    setup.redirectURI = kRedirect;
    Ref<QOCSpotifySessionManager> web = make<QOCSpotifySessionManager>(std::move(setup));
    QOTHeadlessNavigator navigator(std::make_shared<HttpClient>(), web->configuration()->caFile);
    QOTOAuth2AuthorizationViewController controller(service.api.base() + "/authorize", web->clientId(),
                                                    web->redirectURI(), QOCSpotifySessionManager::authorizationScopes(),
                                                    navigator);
    int result = -1;
    controller.authorize()
        .then([&](const QOTOAuth2AuthorizationViewController::Result& flow) {
            if (flow.code.empty()) {
                result = 1;
                return;
            }
            web->setupSessionWithAuthorizationCode(flow.code)
                .then([&](const Nothing&) { result = 0; })
                .catchError([&](const Ref<Error>&) { result = 1; });
        })
        .catchError([&](const Ref<Error>&) { result = 1; });
    if (!RunLoop::main().runUntil([&] { return result >= 0; }, 60) || result != 0 || !web->session() ||
        !web->session()->user())
        return -1;
    Ref<QOSPSession> streaming = make<QOSPSession>(StreamDelivery{service.stream.base(), web->configuration()->caFile},
                                                   std::make_shared<HttpClient>());
    QOSPSession::setSharedSession(streaming);
    streaming->attemptLoginWithUserName(web->session()->user()->id(), web->session()->accessToken());
    Turntable& deck = *MXModel::sharedMXModel().turntable1();
    deck.setIsPlaying(false);
    deck.song()->setLoadingSuccess(false);
    deck.song()->setURL(Value(Url{"spotify:track:tone1k"}));
    const bool loaded = RunLoop::main().runUntil([&] { return deck.song()->loadingSuccess(); }, 60);
    if (loaded) deck.setIsPlaying(true);
    const bool audible = loaded && engine().renderUntilAudible();
    const double seconds = std::chrono::duration<double>(std::chrono::steady_clock::now() - begin).count();
    // The stream is let go before the next service: the deck takes a local file.
    deck.setIsPlaying(false);
    deck.song()->setLoadingSuccess(false);
    deck.song()->setURL(Value(Url::fileURL(localFile)));
    RunLoop::main().runUntil([&] { return deck.song()->loadingSuccess(); }, 60);
    QOSPSession::setSharedSession(nullptr);
    return audible ? seconds : -1;
}

std::size_t collect(char* data, std::size_t size, std::size_t count, void* into) {
    static_cast<std::string*>(into)->append(data, size * count);
    return size * count;
}

// The peer: the same requests by bare libcurl, one handle kept alive;
// seconds, negative when a reply was not the expected one.
double curlPeer(const LoopbackStreamingService& service) {
    const auto begin = std::chrono::steady_clock::now();
    CURL* curl = curl_easy_init();
    std::string body, headers;
    long status = 0;
    auto request = [&](const std::string& url, const std::string& form, const std::string& bearer,
                       const std::string& range) {
        body.clear();
        headers.clear();
        curl_easy_setopt(curl, CURLOPT_URL, url.c_str());
        curl_easy_setopt(curl, CURLOPT_CAINFO, TestCertificates::forProgram().trusted.caFile.c_str());
        curl_easy_setopt(curl, CURLOPT_WRITEFUNCTION, &collect);
        curl_easy_setopt(curl, CURLOPT_WRITEDATA, &body);
        curl_easy_setopt(curl, CURLOPT_HEADERFUNCTION, &collect);
        curl_easy_setopt(curl, CURLOPT_HEADERDATA, &headers);
        curl_easy_setopt(curl, CURLOPT_FOLLOWLOCATION, 0L);
        curl_easy_setopt(curl, CURLOPT_HTTPGET, 1L);
        if (!form.empty()) curl_easy_setopt(curl, CURLOPT_COPYPOSTFIELDS, form.c_str());
        curl_slist* sent = nullptr;
        if (!bearer.empty()) sent = curl_slist_append(sent, ("Authorization: Bearer " + bearer).c_str());
        curl_easy_setopt(curl, CURLOPT_HTTPHEADER, sent);
        curl_easy_setopt(curl, CURLOPT_RANGE, range.empty() ? nullptr : range.c_str());
        const CURLcode code = curl_easy_perform(curl);
        curl_easy_getinfo(curl, CURLINFO_RESPONSE_CODE, &status);
        curl_slist_free_all(sent);
        return code == CURLE_OK;
    };
    auto escaped = [&](const std::string& s) {
        char* e = curl_easy_escape(curl, s.c_str(), static_cast<int>(s.size()));
        std::string out = e;
        curl_free(e);
        return out;
    };
    bool ok = request(service.api.base() +
                          "/authorize?client_id=c&response_type=code&redirect_uri=" + escaped(kRedirect) + "&state=s",
                      "", "", "") &&
              status == 302 && headers.find("code=the-code") != std::string::npos;
    const std::string signature =
        base64Encode(hmacSha256(LoopbackStreamingService::kSigningKey, std::string("the-code") + kRedirect));
    ok = ok &&
         request(service.tokens.base() + "/api/spotify/v1/swap",
                 "code=the-code&redirect_uri=" + escaped(kRedirect) + "&signature=" + escaped(signature), "", "") &&
         status == 200 && body.find("access-1") != std::string::npos;
    ok = ok && request(service.api.base() + "/v1/me", "", "access-1", "") && status == 200;
    ok = ok && request(service.stream.base() + "/stream/v1/login", "user=u1", "access-1", "") && status == 200;
    ok = ok && request(service.stream.base() + "/stream/v1/tracks/tone1k", "", "access-1", "") && status == 200;
    ok = ok && request(service.stream.base() + LoopbackStreamingService::kToneAudioPath, "", "access-1", "0-32767") &&
         status == 206 && body.size() == 32768;
    curl_easy_cleanup(curl);
    const double seconds = std::chrono::duration<double>(std::chrono::steady_clock::now() - begin).count();
    return ok ? seconds : -1;
}

void BM_SignInToFirstPlayable(benchmark::State& state) {
    engine();
    double mine = 0, peer = 0;
    for (auto _ : state) {
        TempFolder folder;
        LoopbackStreamingService service(folder.path());
        const double program = signInAndPlay(service, folder.path() + "/tone.ogg");
        // The real work was timed: every server saw its part of the sign-in.
        const bool requested = service.tokens.count("POST", "/api/spotify/v1/swap") == 1 &&
                               service.api.count("GET", "/v1/me") >= 1 &&
                               service.stream.count("POST", "/stream/v1/login") == 1 &&
                               service.stream.count("GET", LoopbackStreamingService::kToneAudioPath) >= 1;
        if (program < 0 || !requested) {
            state.SkipWithError("the streamed track never sounded after the sign-in");
            return;
        }
        const double bare = curlPeer(service);
        if (bare < 0) {
            state.SkipWithError("the bare requests were not answered as expected");
            return;
        }
        state.SetIterationTime(program);
        mine += program;
        peer += bare;
    }
    state.counters["ms"] = 1000 * mine / static_cast<double>(state.iterations());
    state.counters["curl_ms"] = 1000 * peer / static_cast<double>(state.iterations());
    state.counters["ratio"] = mine / peer;
}
BENCHMARK(BM_SignInToFirstPlayable)->Iterations(5)->UseManualTime()->Unit(benchmark::kMillisecond);

}  // namespace
