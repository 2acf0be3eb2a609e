// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

#include <functional>
#include <memory>
#include <string>
#include <vector>

#include "platform/net/LoopbackRedirectListener.h"
#include "platform/runtime/Promise.h"
#include "platform/runtime/RunLoop.h"

namespace mixlo {

// The first half of the authorization-code flow as a desktop program runs
// it: the service's page opens in the user's own browser, and the browser
// comes back to a one-shot listener on 127.0.0.1 at a free port, path
// "/callback". Each flow has its own state and its own PKCE verifier, whose
// S256 challenge goes with the page's address; the verifier and the
// redirect address go with the code to the exchange. The flow ends on the
// redirect (its state checked as the page's is), on Cancel, or after five
// minutes; the listener is closed every way. Main thread.
class QOTOAuth2LoopbackAuthorization {
public:
    static constexpr double kTimeout = 300;  // seconds
    static constexpr const char* kCallbackPath = "/callback";
    // Code 2 of the authorization errors: the browser never came back.
    static constexpr int kTimedOutCode = 2;

    struct Result {
        bool cancelled = false;
        std::string code;  // empty when cancelled
        std::string redirectURI, codeVerifier;
    };
    // Opens the address in the user's browser; false when none could start.
    using BrowserOpener = std::function<bool(const std::string& url)>;

    QOTOAuth2LoopbackAuthorization(std::string authorizeURL, std::string clientID, std::vector<std::string> scope,
                                   BrowserOpener openBrowser);
    ~QOTOAuth2LoopbackAuthorization();

    Promise<Result> authorize();
    void cancel();
    bool isAuthorizationInProgress() const { return listener_ != nullptr; }
    // The page address of the running flow, empty when none runs.
    std::string authorizationRequestURL() const;
    // The listener's port while a flow runs.
    int port() const { return listener_ ? listener_->port() : 0; }

    // RFC 7636: base64url of SHA-256, without padding.
    static std::string codeChallengeForVerifier(const std::string& verifier);

private:
    void handleRedirectTarget(const std::string& target);
    void end();

    std::string authorizeURL_, clientID_;
    std::vector<std::string> scope_;
    BrowserOpener openBrowser_;
    std::string state_, verifier_, redirectURI_;
    std::unique_ptr<LoopbackRedirectListener> listener_;
    Ref<Timer> timeout_;
    Promise<Result> promise_;
    std::shared_ptr<int> alive_ = std::make_shared<int>(0);
};

}  // namespace mixlo
