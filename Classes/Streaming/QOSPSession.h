// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

#include <atomic>
#include <functional>
#include <memory>
#include <string>
#include <vector>

#include "platform/runtime/Error.h"
#include "platform/runtime/Object.h"
#include "platform/runtime/Value.h"
#include "platform/streaming/StreamSession.h"

namespace mixlo {

class QOSPSession;

// Told of the session's login results and messages, on the main thread.
class QOSPSessionDelegate {
public:
    virtual ~QOSPSessionDelegate() = default;
    virtual void sessionDidLoginSuccessfully(QOSPSession&) {}
    virtual void sessionDidFailToLoginWithError(QOSPSession&, const Ref<Error>&) {}
    virtual void sessionDidLogOut(QOSPSession&) {}
};

inline constexpr const char* kSPSessionLoginDidSucceedNotification = "SPSessionLoginDidSucceedNotification";
inline constexpr const char* kSPSessionLoginDidFailNotification = "SPSessionLoginDidFailNotification";
inline constexpr const char* kSPSessionDidLogoutNotification = "SPSessionDidLogoutNotification";
inline constexpr const char* kSPSessionDidUpdateMetadataNotification = "SPSPSessionDidUpdateMetadataNotification";

// The streaming layer's one error domain.
inline constexpr const char* kSpotifyErrorDomain = "app.mixlo.streaming";
Ref<Error> spotifyErrorWithCode(int code);
Ref<Error> spotifyErrorWithDescription(const std::string& description, int code = 0);

// The kind of a "spotify:" link from its parts after the scheme: 1 track,
// 2 album, 3 artist, 4 search, 5 playlist, 6 profile, 8 local track, 9 image,
// 0 anything else.
int spotifyLinkType(const Url& url);
// The track id of a "spotify:track:ID" link with a well-formed id; empty otherwise.
std::string spotifyTrackIdForURL(const Url& url);

// The app's one session with the streaming client: logs in with the web
// API's user id and access token, logs out, and keeps the connection state
// observable ("connectionState", and "loaded" while it is 1). The client's
// replies arrive on the main run loop, where the session runs their
// callbacks; state readers may be called from any thread.
class QOSPSession : public Object {
    MIXLO_OBJECT(QOSPSession)
public:
    QOSPSession(StreamDelivery delivery, std::shared_ptr<HttpClient> http);
    ~QOSPSession() override;

    // The shared session once made; nothing before or without a configuration.
    static Ref<QOSPSession> sharedSession();
    // Makes the shared session from the streaming configuration; true when
    // there is one (again at once on later calls).
    static bool initializeSharedSessionWithError(Ref<Error>* error);
    // For tests and the launch: the session others reach (nil forgets it).
    static void setSharedSession(Ref<QOSPSession> session);
    // Whether the desktop has a handler for the service's own "spotify:" addresses.
    static bool spotifyClientInstalled();

    QOSPSessionDelegate* delegate() const { return delegate_; }
    void setDelegate(QOSPSessionDelegate* delegate) { delegate_ = delegate; }

    int connectionState() const { return connectionState_.load(); }
    bool isLoaded() const { return connectionState() == kStreamLoggedIn; }
    // From a login request until its outcome is known.
    bool isLoginRunning() const { return loginRunning_.load(); }

    // Nothing with an empty user or token. A new login replaces one under way.
    void attemptLoginWithUserName(const std::string& user, const std::string& accessToken);
    // Runs `completion` on the main thread once logged out (at once when
    // already logged out or undefined).
    void logout(std::function<void()> completion = nullptr);
    void setPreferredBitrate(int code) { preferredBitrate_.store(code); }
    int preferredBitrate() const { return preferredBitrate_.load(); }

    // The track of a "spotify:track:ID" link, its metadata asked for when the
    // session holds no object of it; nothing for any other link. Any thread.
    std::shared_ptr<StreamTrack> trackForURL(const Url& url);
    // The token of the moment, for the track-file readers' requests. Any thread.
    std::string accessToken() const { return client_.accessToken(); }
    const StreamDelivery& delivery() const { return client_.delivery(); }
    // Notified after the connection state, the login's running or a track's
    // metadata changed: what a streamed-track reader waits for.
    ChangeSignal& changes() const { return client_.changes(); }

private:
    void loggedIn(int error);
    void loggedOut();
    void updateConnectionState();
    void setLoginRunning(bool running);

    QOSPSessionDelegate* delegate_ = nullptr;
    std::atomic<int> connectionState_{kStreamUndefined};
    std::atomic<bool> loginRunning_{false};
    std::atomic<int> preferredBitrate_{2};
    std::vector<std::function<void()>> logoutCompletions_;
    std::shared_ptr<bool> alive_ = std::make_shared<bool>(true);
    StreamSession client_;
};

}  // namespace mixlo
