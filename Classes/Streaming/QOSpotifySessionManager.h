// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

#include <vector>

#include "Classes/Streaming/QOSPSession.h"
#include "External/MediaLibrary/MediaLibrary/WebAPI/QOCSpotifySessionManager.h"
#include "platform/runtime/Observation.h"

namespace mixlo {

inline constexpr const char* kQOSpotifyPreferredBitrateKey = "QOSpotifyPreferredBitrate";

// Keeps the streaming session logged in with the web API's user and token:
// a login whenever they change (at once for a stored session), a logout when
// the token goes, a relogin when the host comes back or the client went
// offline, and the preferred bitrate from the defaults. Decides which login
// failures the user is told of. Observable: "sessionValid". Main thread.
class QOSpotifySessionManager : public Object, private QOSPSessionDelegate {
    MIXLO_OBJECT(QOSpotifySessionManager)
public:
    static constexpr double kLoginWait = 10.0;

    // The process's manager over the shared web API manager and streaming session.
    static Ref<QOSpotifySessionManager> sharedInstance();
    // Starts on the run loop's next turn, as the shared one does.
    QOSpotifySessionManager(Ref<QOCSpotifySessionManager> web, Ref<QOSPSession> session);
    ~QOSpotifySessionManager() override;

    bool isSessionValid() const { return sessionValid_; }
    bool isLoginInProgress() const { return loginInProgress_; }
    bool isReachable() const { return web_->isReachable(); }
    const Ref<QOSPSession>& session() const { return session_; }

    void performLogin();
    void performRelogin();
    void performLoginWithUserName(const std::string& user, const std::string& accessToken);

private:
    void initializeSession();
    void sessionDidLoginSuccessfully(QOSPSession&) override;
    void sessionDidFailToLoginWithError(QOSPSession&, const Ref<Error>& error) override;
    void sessionDidLogOut(QOSPSession&) override;
    void setSessionValid(bool valid) { setAndNotify(sessionValid_, valid, "sessionValid"); }
    bool reloginWanted() const;

    Ref<QOCSpotifySessionManager> web_;
    Ref<QOSPSession> session_;
    bool sessionValid_ = false;
    bool loginInProgress_ = false;
    unsigned loginGeneration_ = 0;
    Ref<Timer> loginTimer_;
    std::vector<Ref<Observation>> observations_;
};

}  // namespace mixlo
