// SPDX-License-Identifier: GPL-3.0-or-later
#include "External/MediaLibrary/MediaLibrary/WebAPI/QOTOAuth2LoopbackAuthorization.h"

#include "External/MediaLibrary/MediaLibrary/WebAPI/QOTOAuth2AuthorizationViewController.h"
#include "platform/net/UrlEncoding.h"
#include "platform/runtime/Log.h"
#include "platform/runtime/StringTable.h"
#include "platform/security/Crypto.h"

namespace mixlo {

namespace {

Ref<Error> authorizationError(int code, const char* text) {
    return Error::make(QOTOAuth2AuthorizationErrorDomain, code, localizedString(text));
}

std::string base64Url(std::string_view bytes) {
    std::string text = base64Encode(bytes);
    while (!text.empty() && text.back() == '=') text.pop_back();
    for (char& c : text) c = c == '+' ? '-' : c == '/' ? '_' : c;
    return text;
}

// What the browser shows once it has handed the code back.
constexpr const char* kClosePage =
    "<!DOCTYPE html><html><head><meta charset=\"utf-8\"><title>Mixlo</title></head>"
    "<body style=\"font-family:sans-serif;text-align:center;margin-top:4em\">"
    "<h1>Mixlo</h1><p>You can close this tab and go back to Mixlo.</p></body></html>";

}  // namespace

QOTOAuth2LoopbackAuthorization::QOTOAuth2LoopbackAuthorization(std::string authorizeURL, std::string clientID,
                                                               std::vector<std::string> scope,
                                                               BrowserOpener openBrowser)
    : authorizeURL_(std::move(authorizeURL)),
      clientID_(std::move(clientID)),
      scope_(std::move(scope)),
      openBrowser_(std::move(openBrowser)) {}

QOTOAuth2LoopbackAuthorization::~QOTOAuth2LoopbackAuthorization() { end(); }

std::string QOTOAuth2LoopbackAuthorization::codeChallengeForVerifier(const std::string& verifier) {
    return base64Url(sha256(verifier));
}

std::string QOTOAuth2LoopbackAuthorization::authorizationRequestURL() const {
    if (!listener_) return {};
    return oauthAuthorizationAddress(
        authorizeURL_, clientID_, redirectURI_, state_, scope_,
        {{"code_challenge", codeChallengeForVerifier(verifier_)}, {"code_challenge_method", "S256"}});
}

Promise<QOTOAuth2LoopbackAuthorization::Result> QOTOAuth2LoopbackAuthorization::authorize() {
    if (listener_) return Promise<Result>::rejected(authorizationError(0, "Authorization already in progress"));
    state_ = randomHex(16);
    verifier_ = base64Url(randomBytes(32));  // 43 characters, as RFC 7636 asks at least
    promise_ = Promise<Result>();
    std::weak_ptr<int> alive = alive_;
    Ref<Error> error;
    listener_ = LoopbackRedirectListener::open(
        kCallbackPath, kClosePage,
        [this, alive](const std::string& target) {
            RunLoop::main().dispatchAsync([this, alive, target] {
                if (!alive.expired()) handleRedirectTarget(target);
            });
        },
        &error);
    if (!listener_) return Promise<Result>::rejected(error);
    redirectURI_ = listener_->redirectURI();
    Promise<Result> promise = promise_;
    if (!openBrowser_ || !openBrowser_(authorizationRequestURL())) {
        end();
        promise.reject(authorizationError(3, "No web browser could be opened"));
        return promise;
    }
    timeout_ = Timer::scheduledTimer(kTimeout, false, [this, alive](Timer&) {
        if (alive.expired() || !listener_) return;
        log("Warning: the sign-in in the browser was not finished in time");
        Promise<Result> running = promise_;
        end();
        running.reject(authorizationError(kTimedOutCode, "The sign-in was not finished in time"));
    });
    return promise;
}

void QOTOAuth2LoopbackAuthorization::cancel() {
    if (!listener_) return;
    Promise<Result> running = promise_;
    end();
    running.fulfil(Result{true, {}, {}, {}});
}

void QOTOAuth2LoopbackAuthorization::end() {
    if (timeout_) timeout_->invalidate();
    timeout_ = nullptr;
    if (listener_) listener_->close();
    listener_ = nullptr;
}

void QOTOAuth2LoopbackAuthorization::handleRedirectTarget(const std::string& target) {
    if (!listener_) return;  // cancelled or timed out meanwhile
    const auto query = queryAsDictionary("http://127.0.0.1" + target);
    Result result{false, {}, redirectURI_, verifier_};
    Promise<Result> running = promise_;
    end();
    const auto state = query.find("state");
    if (state == query.end() || !constantTimeEquals(state->second, state_)) {
        running.reject(authorizationError(1, "Request and response state parameters values do not match"));
        return;
    }
    const auto code = query.find("code");
    if (code == query.end()) {
        running.reject(authorizationError(0, "Code paramter not found in response"));
        return;
    }
    result.code = code->second;
    running.fulfil(result);
}

}  // namespace mixlo
