// SPDX-License-Identifier: GPL-3.0-or-later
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

}  // namespace

QOTOAuth2AuthorizationViewController::QOTOAuth2AuthorizationViewController(std::string authorizeURL,
                                                                           std::string clientID,
                                                                           std::string redirectURI,
                                                                           std::vector<std::string> scope,
                                                                           QOTOAuth2Navigator& navigator)
    : authorizeURL_(std::move(authorizeURL)),
      clientID_(std::move(clientID)),
      redirectURI_(std::move(redirectURI)),
      scope_(std::move(scope)),
      navigator_(navigator) {
    navigator_.setDelegate(this);
}

QOTOAuth2AuthorizationViewController::~QOTOAuth2AuthorizationViewController() { navigator_.setDelegate(nullptr); }

std::string oauthAuthorizationAddress(const std::string& authorizeURL, const std::string& clientID,
                                      const std::string& redirectURI, const std::string& state,
                                      const std::vector<std::string>& scope, const FormFields& extra) {
    std::string scopes;
    for (const auto& s : scope) scopes += (scopes.empty() ? "" : " ") + s;
    std::string base = authorizeURL;
    if (const auto mark = base.find('?'); mark != std::string::npos) base.resize(mark);
    FormFields fields{{"client_id", clientID},
                      {"redirect_uri", redirectURI},
                      {"state", state},
                      {"scope", scopes},
                      {"response_type", "code"}};
    fields.insert(fields.end(), extra.begin(), extra.end());
    return base + "?" + formEncode(fields);
}

std::string QOTOAuth2AuthorizationViewController::authorizationRequestURL() const {
    return oauthAuthorizationAddress(authorizeURL_, clientID_, redirectURI_, state_, scope_);
}

Promise<QOTOAuth2AuthorizationViewController::Result> QOTOAuth2AuthorizationViewController::authorize() {
    if (inProgress_) return Promise<Result>::rejected(authorizationError(0, "Authorization already in progress"));
    state_ = randomHex(16);
    promise_ = Promise<Result>();
    inProgress_ = true;
    navigator_.load(authorizationRequestURL());
    return promise_;
}

void QOTOAuth2AuthorizationViewController::cancel() {
    loading_ = false;
    promise_.fulfil(Result{true, {}});
    end();
}

bool QOTOAuth2AuthorizationViewController::isRedirect(const std::string& url) const {
    // Scheme, host, port and path must all be the redirect URI's: a prefix
    // match would take "…spotify-auth.evil/" for ours.
    auto candidate = parseUrl(url);
    auto ours = parseUrl(redirectURI_);
    return candidate && ours && candidate->scheme == ours->scheme && candidate->host == ours->host &&
           candidate->port == ours->port && candidate->path == ours->path;
}

bool QOTOAuth2AuthorizationViewController::shouldStartLoad(const std::string& url) {
    if (!isRedirect(url)) return true;
    handleAuthorizationRedirectURL(url);
    return false;
}

void QOTOAuth2AuthorizationViewController::handleAuthorizationRedirectURL(const std::string& url) {
    if (!inProgress_) return;  // nobody asked for it
    const auto query = queryAsDictionary(url);
    const auto state = query.find("state");
    if (state != query.end() && constantTimeEquals(state->second, state_)) {
        const auto code = query.find("code");
        if (code != query.end())
            promise_.fulfil(Result{false, code->second});
        else
            promise_.reject(authorizationError(0, "Code paramter not found in response"));
    } else {
        promise_.reject(authorizationError(1, "Request and response state parameters values do not match"));
    }
    end();
}

void QOTOAuth2AuthorizationViewController::didStartLoad() { loading_ = true; }

void QOTOAuth2AuthorizationViewController::didFinishLoad() {
    // Fits the page to the view's width.
    navigator_.evaluateScript("document.querySelector('meta[name=viewport]').setAttribute('content', 'width=" +
                              std::to_string(static_cast<int>(navigator_.viewWidth())) + ";', false); ");
    loading_ = false;
}

void QOTOAuth2AuthorizationViewController::didFailLoad(const Ref<Error>& error) {
    loading_ = false;
    // The error's text and domain only: its address may carry the state or the code.
    log("Load error: %s %d %s", error->domain(), static_cast<int>(error->code()), error->localizedDescription());
    promise_.reject(error);
    end();
}

}  // namespace mixlo
