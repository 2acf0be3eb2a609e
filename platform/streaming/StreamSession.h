// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

#include <cstdint>
#include <deque>
#include <functional>
#include <map>
#include <memory>
#include <mutex>
#include <string>
#include <vector>

#include "platform/net/HttpClient.h"
#include "platform/runtime/ChangeSignal.h"
#include "platform/streaming/StreamTrackFileReader.h"

namespace mixlo {

enum StreamConnectionState {
    kStreamLoggedOut = 0,
    kStreamLoggedIn = 1,
    kStreamDisconnected = 2,
    kStreamUndefined = 3,
    kStreamOffline = 4,
};

// The streaming client's login outcomes, beside StreamTrackFileReader's codes.
enum StreamLoginError {
    kStreamBadCredentials = 6,  // the token was refused (401)
    kStreamUnableToContactServer = 10,
    kStreamUserNeedsPremium = 15,  // the service says so (403 with error 15)
};

// A track's metadata as the stream-delivery service gives it.
struct StreamTrackMetadata {
    std::string name;
    std::vector<std::string> artists;
    std::string album;
    std::map<int, std::string> covers;  // image id (40 hex digits) by size: 0 normal, 1 small, 2 large
    std::int64_t durationMilliseconds = 0;
    int availability = 0;  // 0 unavailable, 1 available, 2 not streamable, 3 banned by the artist
    std::uint64_t fileSize = 0;
};

// One track of the session; loaded once its metadata arrived.
class StreamTrack {
public:
    const std::string& id() const { return id_; }
    bool isLoaded() const;
    StreamTrackMetadata metadata() const;  // empty until loaded

private:
    friend class StreamSession;
    explicit StreamTrack(std::string id) : id_(std::move(id)) {}
    const std::string id_;
    mutable std::mutex mutex_;
    bool loaded_ = false;
    StreamTrackMetadata metadata_;
};

// The streaming client's session: logs a user in with the web API's access
// token (POST {base}/stream/v1/login) and loads track metadata
// (GET {base}/stream/v1/tracks/{id}). Replies arrive on the main run loop
// and are queued; the owner is told that processEvents is due through
// `notifyMainThread` and runs the callbacks there, on its own thread.
class StreamSession {
public:
    struct Callbacks {
        std::function<void(int error)> loggedIn;
        std::function<void()> loggedOut;
        std::function<void()> metadataUpdated;
        std::function<void()> connectionStateUpdated;
        std::function<void()> notifyMainThread;  // any thread: call processEvents soon
    };

    StreamSession(StreamDelivery delivery, Callbacks callbacks, std::shared_ptr<HttpClient> http);
    ~StreamSession();
    StreamSession(const StreamSession&) = delete;
    StreamSession& operator=(const StreamSession&) = delete;

    // Runs the callbacks of what completed; the milliseconds until it is due
    // again when nothing arrives meanwhile.
    int processEvents();

    void loginWithToken(const std::string& user, const std::string& accessToken);
    void logout();
    int connectionState() const;
    std::string userName() const;
    // The token requests of this session carry (track-file readers ask it per request).
    std::string accessToken() const;
    void setAccessToken(const std::string& token);

    // The session's one object for the id while anyone holds it, its
    // metadata asked for when it is made; nothing for a string that is not a
    // track id.
    std::shared_ptr<StreamTrack> track(const std::string& id);

    const StreamDelivery& delivery() const { return delivery_; }
    // Notified when a track's metadata arrives, on the thread it arrives on,
    // so readers waiting for a track wake at once.
    ChangeSignal& changes() const;

    static constexpr std::size_t kBodyLimit = 64 * 1024;
    static constexpr int kIdleMilliseconds = 1000;

private:
    struct State;
    HttpRequest request(const std::string& method, const std::string& path, const std::string& token) const;

    const StreamDelivery delivery_;
    Callbacks callbacks_;
    std::shared_ptr<HttpClient> http_;
    // Shared with the replies in flight, which may outlive the session.
    std::shared_ptr<State> state_;
};

}  // namespace mixlo
