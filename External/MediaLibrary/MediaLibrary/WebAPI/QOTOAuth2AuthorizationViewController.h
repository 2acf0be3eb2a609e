// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

#include <string>
#include <vector>

#include "External/MediaLibrary/MediaLibrary/WebAPI/QOTOAuth2Navigator.h"
#include "platform/net/UrlEncoding.h"
#include "platform/runtime/Promise.h"

namespace mixlo {

inline constexpr const char* QOTOAuth2AuthorizationErrorDomain = "com.quendra.oauth2authorization";

// The first half of the authorization-code flow: loads the service's
// authorization page in a navigator, catches the redirect to the app's
// redirect URI before it is loaded, checks its state and hands over the code.
// Each flow has its own 128-bit random state. Main thread only.
// The authorisation address both sign-in flows open: `authorizeURL` without a
// query of its own, then the client's fields with the scopes joined by spaces
// and the code response asked for, followed by `extra`.
std::string oauthAuthorizationAddress(const std::string& authorizeURL, const std::string& clientID,
                                      const std::string& redirectURI, const std::string& state,
                                      const std::vector<std::string>& scope, const FormFields& extra = {});

class QOTOAuth2AuthorizationViewController final : public QOTOAuth2Navigator::Delegate {
public:
    struct Result {
        bool cancelled = false;
        std::string code;  // empty when cancelled
    };

    QOTOAuth2AuthorizationViewController(std::string authorizeURL, std::string clientID, std::string redirectURI,
                                         std::vector<std::string> scope, QOTOAuth2Navigator& navigator);
    ~QOTOAuth2AuthorizationViewController() override;

    Promise<Result> authorize();
    void cancel();
    bool isAuthorizationInProgress() const { return inProgress_; }
    bool isLoading() const { return loading_; }
    // The page address of the running flow.
    std::string authorizationRequestURL() const;
    void handleAuthorizationRedirectURL(const std::string& url);

    bool shouldStartLoad(const std::string& url) override;
    void didStartLoad() override;
    void didFinishLoad() override;
    void didFailLoad(const Ref<Error>& error) override;

private:
    bool isRedirect(const std::string& url) const;
    void end() { inProgress_ = false; }

    std::string authorizeURL_, clientID_, redirectURI_;
    std::vector<std::string> scope_;
    QOTOAuth2Navigator& navigator_;
    std::string state_;
    Promise<Result> promise_;
    bool inProgress_ = false;
    bool loading_ = false;
};

}  // namespace mixlo
