// SPDX-License-Identifier: GPL-3.0-or-later
#include "Classes/Streaming/QOSpotifySessionManager.h"

#include "Classes/App/Alerts/Alert.h"
#include "platform/runtime/Log.h"
#include "platform/runtime/RunLoop.h"
#include "platform/runtime/SharedInstance.h"
#include "platform/runtime/StringTable.h"
#include "platform/runtime/UserDefaults.h"

namespace mixlo {

MIXLO_DEFINE_CLASS(QOSpotifySessionManager, Object) {
    builder.classOperation("sharedInstance", [] { return Value(QOSpotifySessionManager::sharedInstance()); });
    builder.property("sessionValid", &QOSpotifySessionManager::isSessionValid);
}

Ref<QOSpotifySessionManager> QOSpotifySessionManager::sharedInstance() {
    return Ref<QOSpotifySessionManager>(&SharedInstance<QOSpotifySessionManager>::get([] {
        Ref<Error> error;
        // Without a configuration there is nothing to log in to; nothing is wrong.
        if (!QOSPSession::initializeSharedSessionWithError(&error)) logDebug("%@", error->localizedDescription());
        return make<QOSpotifySessionManager>(Ref<QOCSpotifySessionManager>(&QOCSpotifySessionManager::sharedManager()),
                                             QOSPSession::sharedSession());
    }));
}

QOSpotifySessionManager::QOSpotifySessionManager(Ref<QOCSpotifySessionManager> web, Ref<QOSPSession> session)
    : web_(std::move(web)), session_(std::move(session)) {
    UserDefaults::standard().registerDefaults(Dictionary{{kQOSpotifyPreferredBitrateKey, Value(std::int64_t{2})}});
    WeakRef<QOSpotifySessionManager> weak(this);
    RunLoop::main().dispatchAsync([weak] {
        if (Ref<QOSpotifySessionManager> self = weak.lock()) self->initializeSession();
    });
}

QOSpotifySessionManager::~QOSpotifySessionManager() {
    if (loginTimer_) loginTimer_->invalidate();
    if (session_ && session_->delegate() == this) session_->setDelegate(nullptr);
}

void QOSpotifySessionManager::initializeSession() {
    if (session_) session_->setDelegate(this);
    WeakRef<QOSpotifySessionManager> weak(this);
    auto login = [weak](const Change&) {
        if (Ref<QOSpotifySessionManager> self = weak.lock()) self->performLogin();
    };
    observations_.push_back(web_->observe("session.user.id", ObservingNone, login));
    observations_.push_back(web_->observe("session.accessToken", ObservingInitial, login));
    observations_.push_back(web_->observe("reachable", ObservingNone, [weak](const Change&) {
        RunLoop::main().dispatchAsync([weak] {
            Ref<QOSpotifySessionManager> self = weak.lock();
            if (!self || !self->session_) return;
            const int state = self->session_->connectionState();
            if ((state == kStreamLoggedOut || state == kStreamUndefined || state == kStreamOffline) &&
                self->reloginWanted())
                self->performRelogin();
        });
    }));
    if (session_)
        observations_.push_back(session_->observe("connectionState", ObservingNone, [weak](const Change&) {
            Ref<QOSpotifySessionManager> self = weak.lock();
            if (self && self->session_->connectionState() == kStreamOffline && self->reloginWanted())
                self->performRelogin();
        }));
    observations_.push_back(UserDefaults::standard().observe(
        kQOSpotifyPreferredBitrateKey, ObservingNew | ObservingInitial, [weak](const Change& change) {
            Ref<QOSpotifySessionManager> self = weak.lock();
            if (self && self->session_)
                self->session_->setPreferredBitrate(static_cast<int>(change.newValue.int64Value()));
        }));
}

bool QOSpotifySessionManager::reloginWanted() const { return isReachable() && !loginInProgress_; }

void QOSpotifySessionManager::performLogin() {
    if (!session_) return;
    const Ref<QOCSpotifySession>& web = web_->session();
    const std::string token = web ? web->accessToken() : std::string();
    if (token.empty()) {
        session_->logout();
        return;
    }
    if (!web->user() || web->user()->id().empty()) return;
    performLoginWithUserName(web->user()->id(), token);
}

void QOSpotifySessionManager::performLoginWithUserName(const std::string& user, const std::string& accessToken) {
    if (!session_) return;
    session_->attemptLoginWithUserName(user, accessToken);
    loginInProgress_ = true;
    const unsigned generation = ++loginGeneration_;
    if (loginTimer_) loginTimer_->invalidate();
    WeakRef<QOSpotifySessionManager> weak(this);
    // The login brackets at most this long, so relogins never pile up on it.
    loginTimer_ = RunLoop::main().performAfterDelay(kLoginWait, [weak, generation] {
        Ref<QOSpotifySessionManager> self = weak.lock();
        if (self && self->loginGeneration_ == generation) self->loginInProgress_ = false;
    });
}

void QOSpotifySessionManager::performRelogin() {
    WeakRef<QOSpotifySessionManager> weak(this);
    web_->validateAccessToken()
        .then([weak](const Nothing&) {
            if (Ref<QOSpotifySessionManager> self = weak.lock()) self->performLogin();
        })
        .catchError([](const Ref<Error>& error) { log("Error: %@", error->localizedDescription()); });
}

void QOSpotifySessionManager::sessionDidLoginSuccessfully(QOSPSession&) {
    loginInProgress_ = false;
    setSessionValid(true);
}

void QOSpotifySessionManager::sessionDidLogOut(QOSPSession&) { setSessionValid(false); }

void QOSpotifySessionManager::sessionDidFailToLoginWithError(QOSPSession&, const Ref<Error>& error) {
    loginInProgress_ = false;
    setSessionValid(false);
    if (error->domain() == kSpotifyErrorDomain) {
        const auto code = error->code();
        if (code == kStreamBadCredentials || code == kStreamUserNeedsPremium) return;
        if (code == kStreamUnableToContactServer && !isReachable()) return;
    }
    make<Alert>(localizedString("Spotify login error"),
                format("%@ (%@)", error->localizedDescription(), static_cast<long long>(error->code())), nullptr,
                localizedString("OK"), std::vector<std::string>{})
        ->show();
}

}  // namespace mixlo
