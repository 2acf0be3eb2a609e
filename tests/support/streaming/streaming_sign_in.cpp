// SPDX-License-Identifier: GPL-3.0-or-later
// Signs the profile of its environment in to the streaming service without a
// screen, as the sign-in screen would (the authorization page on the headless
// navigator, the code swapped through the token service, the session stored),
// or says whether the profile has a session. Usage:
//   streaming_sign_in sign-in   exit 0 once the session is stored
//   streaming_sign_in status    prints "signed in as ID" and exits 0, or exits 1
// The profile's streaming configuration says which servers to use.

#include <cstdio>
#include <cstring>
#include <memory>

#include "External/MediaLibrary/MediaLibrary/WebAPI/QOCSpotifySessionManager.h"
#include "External/MediaLibrary/MediaLibrary/WebAPI/QOTHeadlessNavigator.h"
#include "External/MediaLibrary/MediaLibrary/WebAPI/QOTOAuth2AuthorizationViewController.h"
#include "platform/runtime/RunLoop.h"

using namespace mixlo;

namespace {

int status(QOCSpotifySessionManager& manager) {
    if (!manager.isSessionValid()) {
        std::printf("not signed in\n");
        return 1;
    }
    std::printf("signed in as %s\n", manager.session()->user()->id().c_str());
    return 0;
}

int signIn(QOCSpotifySessionManager& manager) {
    const auto& configuration = manager.configuration();
    if (!configuration) {
        std::fprintf(stderr, "the streaming service is not configured\n");
        return 2;
    }
    auto http = std::make_shared<HttpClient>();
    QOTHeadlessNavigator navigator(http, configuration->caFile);
    QOTOAuth2AuthorizationViewController controller(configuration->accounts + "/authorize", manager.clientId(),
                                                    manager.redirectURI(),
                                                    QOCSpotifySessionManager::authorizationScopes(), navigator);
    int result = -1;
    auto failed = [&](const Ref<Error>& error) {
        std::fprintf(stderr, "sign-in failed: %s %lld %s\n", error->domain().c_str(),
                     static_cast<long long>(error->code()), error->localizedDescription().c_str());
        result = 1;
    };
    controller.authorize()
        .then([&](const QOTOAuth2AuthorizationViewController::Result& flow) {
            if (flow.code.empty()) {
                std::fprintf(stderr, "sign-in cancelled\n");
                result = 1;
                return;
            }
            manager.setupSessionWithAuthorizationCode(flow.code)
                .then([&](const Nothing&) { result = 0; })
                .catchError(failed);
        })
        .catchError(failed);
    if (!RunLoop::main().runUntil([&] { return result >= 0; }, 120)) {
        std::fprintf(stderr, "sign-in did not finish\n");
        return 1;
    }
    return result == 0 ? status(manager) : result;
}

}  // namespace

int main(int argc, char** argv) {
    const char* mode = argc > 1 ? argv[1] : "";
    auto& manager = QOCSpotifySessionManager::sharedManager();
    if (std::strcmp(mode, "status") == 0) return status(manager);
    if (std::strcmp(mode, "sign-in") == 0) return signIn(manager);
    std::fprintf(stderr, "usage: streaming_sign_in sign-in|status\n");
    return 2;
}
