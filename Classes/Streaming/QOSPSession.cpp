// SPDX-License-Identifier: GPL-3.0-or-later
#include "Classes/Streaming/QOSPSession.h"

#include <mutex>

#include "Classes/App/Support/QOAppUtilities.h"
#include "External/MediaLibrary/MediaLibrary/WebAPI/QOCSpotifySessionManager.h"
#include "platform/runtime/NotificationCenter.h"
#include "platform/runtime/RunLoop.h"

namespace mixlo {

MIXLO_DEFINE_CLASS(QOSPSession, Object) {
    builder
        .property("connectionState",
                  [](QOSPSession& s) { return Value(static_cast<std::int64_t>(s.connectionState())); })
        .property("loaded", &QOSPSession::isLoaded)
        .dependsOn({"connectionState"});
}

namespace {

std::mutex gSharedMutex;
Ref<QOSPSession> gShared;

std::string clientMessage(int code) {
    switch (code) {
    case kStreamBadCredentials:
        return "Bad username and/or password";
    case kStreamUnableToContactServer:
        return "General permanent error";
    case kStreamUserNeedsPremium:
        return "User needs a premium account";
    default:
        return streamErrorMessage(code);
    }
}

std::vector<std::string> linkParts(const Url& url) {
    std::vector<std::string> parts;
    const std::string& text = url.string;
    const auto colon = text.find(':');
    if (colon == std::string::npos || text.substr(0, colon) != "spotify") return parts;
    std::size_t start = colon + 1;
    for (std::size_t next; (next = text.find(':', start)) != std::string::npos; start = next + 1)
        parts.push_back(text.substr(start, next - start));
    parts.push_back(text.substr(start));
    return parts;
}

}  // namespace

Ref<Error> spotifyErrorWithCode(int code) { return Error::make(kSpotifyErrorDomain, code, clientMessage(code)); }

Ref<Error> spotifyErrorWithDescription(const std::string& description, int code) {
    return Error::make(kSpotifyErrorDomain, code, description);
}

int spotifyLinkType(const Url& url) {
    const auto parts = linkParts(url);
    if (parts.empty()) return 0;
    const std::string& first = parts[0];
    if (first == "track") return 1;
    if (first == "album") return 2;
    if (first == "artist") return 3;
    if (first == "search") return 4;
    if (first == "local") return 8;
    if (first == "image") return 9;
    if (first == "user") {
        if (parts.size() < 3) return 6;
        if (parts[2] == "playlist") return 5;
    }
    return 0;
}

std::string spotifyTrackIdForURL(const Url& url) {
    const auto parts = linkParts(url);
    if (parts.size() != 2 || parts[0] != "track" || !isStreamTrackId(parts[1])) return {};
    return parts[1];
}

QOSPSession::QOSPSession(StreamDelivery delivery, std::shared_ptr<HttpClient> http)
    : client_(std::move(delivery),
              StreamSession::Callbacks{
                  [this](int error) { loggedIn(error); },
                  [this] { loggedOut(); },
                  [this] { NotificationCenter::defaultCenter().post(kSPSessionDidUpdateMetadataNotification, this); },
                  [this] { updateConnectionState(); },
                  // Replies land on the main run loop; their callbacks run there, after them.
                  [weak = std::weak_ptr<bool>(alive_), this] {
                      RunLoop::main().dispatchAsync([weak, this] {
                          if (weak.lock()) client_.processEvents();
                      });
                  },
              },
              std::move(http)) {}

QOSPSession::~QOSPSession() { alive_.reset(); }

bool QOSPSession::spotifyClientInstalled() { return QOAppUtilities::canOpenURLScheme("spotify"); }

Ref<QOSPSession> QOSPSession::sharedSession() {
    std::lock_guard lock(gSharedMutex);
    return gShared;
}

void QOSPSession::setSharedSession(Ref<QOSPSession> session) {
    std::lock_guard lock(gSharedMutex);
    gShared = std::move(session);
}

bool QOSPSession::initializeSharedSessionWithError(Ref<Error>* error) {
    if (error) *error = nullptr;
    if (sharedSession()) return true;
    const auto& configuration = QOCSpotifySessionManager::sharedManager().configuration();
    if (!configuration) {
        if (error) *error = spotifyErrorWithDescription("The streaming service is not configured.");
        return false;
    }
    setSharedSession(make<QOSPSession>(StreamDelivery{configuration->streamDelivery, configuration->caFile},
                                       std::make_shared<HttpClient>()));
    return true;
}

void QOSPSession::attemptLoginWithUserName(const std::string& user, const std::string& accessToken) {
    if (user.empty() || accessToken.empty()) return;
    setLoginRunning(true);
    client_.loginWithToken(user, accessToken);
}

void QOSPSession::logout(std::function<void()> completion) {
    const int state = connectionState();
    if (state == kStreamLoggedOut || state == kStreamUndefined) {
        setLoginRunning(false);
        if (completion) RunLoop::main().dispatchAsync(std::move(completion));
        return;
    }
    if (completion) logoutCompletions_.push_back(std::move(completion));
    setLoginRunning(false);
    client_.logout();
    willChangeValueForKey("connectionState");
    connectionState_ = kStreamLoggedOut;
    didChangeValueForKey("connectionState");
    changes().notify();
}

void QOSPSession::setLoginRunning(bool running) {
    loginRunning_ = running;
    changes().notify();
}

std::shared_ptr<StreamTrack> QOSPSession::trackForURL(const Url& url) {
    if (spotifyLinkType(url) != 1) return nullptr;  // albums, artists, local tracks: nothing to stream
    const std::string id = spotifyTrackIdForURL(url);
    return id.empty() ? nullptr : client_.track(id);
}

void QOSPSession::updateConnectionState() {
    const int state = client_.connectionState();
    if (state == connectionState_.load()) return;
    willChangeValueForKey("connectionState");
    connectionState_ = state;
    didChangeValueForKey("connectionState");
    changes().notify();
}

void QOSPSession::loggedIn(int error) {
    setLoginRunning(false);
    Ref<QOSPSession> self(this);
    if (error == 0) {
        NotificationCenter::defaultCenter().post(kSPSessionLoginDidSucceedNotification, this);
        if (delegate_) delegate_->sessionDidLoginSuccessfully(*this);
        return;
    }
    Ref<Error> failure = spotifyErrorWithCode(error);
    Dictionary info;
    info.set("error", Value(failure));
    NotificationCenter::defaultCenter().post(kSPSessionLoginDidFailNotification, this, info);
    if (delegate_) delegate_->sessionDidFailToLoginWithError(*this, failure);
}

void QOSPSession::loggedOut() {
    Ref<QOSPSession> self(this);
    NotificationCenter::defaultCenter().post(kSPSessionDidLogoutNotification, this);
    if (delegate_) delegate_->sessionDidLogOut(*this);
    auto completions = std::move(logoutCompletions_);
    logoutCompletions_.clear();
    for (auto& completion : completions) completion();
}

}  // namespace mixlo
