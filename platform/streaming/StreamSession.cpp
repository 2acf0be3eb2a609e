// SPDX-License-Identifier: GPL-3.0-or-later
#include "platform/streaming/StreamSession.h"

#include "platform/net/JsonReply.h"
#include "platform/net/UrlEncoding.h"

namespace mixlo {

struct StreamSession::State {
    std::mutex mutex;
    std::function<void()> notify;  // cleared when the session goes
    std::deque<std::function<void()>> events;
    int connection = kStreamLoggedOut;
    std::string user, token;
    unsigned loginGeneration = 0;
    // Held weakly: a track no one holds any more is forgotten, so a session
    // that streams song after song does not grow with each.
    std::map<std::string, std::weak_ptr<StreamTrack>> tracks;
    ChangeSignal changes;

    // Queues an event for processEvents and says it is due.
    void post(std::function<void()> event) {
        std::function<void()> due;
        {
            std::lock_guard lock(mutex);
            events.push_back(std::move(event));
            due = notify;
        }
        if (due) due();
    }
};

bool StreamTrack::isLoaded() const {
    std::lock_guard lock(mutex_);
    return loaded_;
}

StreamTrackMetadata StreamTrack::metadata() const {
    std::lock_guard lock(mutex_);
    return metadata_;
}

namespace {

// The login reply's outcome: an error code and the connection state.
std::pair<int, int> loginOutcome(const HttpResponse& response, const Ref<Error>& transport) {
    if (transport) return {kStreamUnableToContactServer, kStreamOffline};
    if (response.status == 200) return {0, kStreamLoggedIn};
    if (response.status == 401) return {kStreamBadCredentials, kStreamLoggedOut};
    if (response.status == 403) {
        auto body = parseJsonReply(response.body, nullptr);
        if (body && body->is_object() && body->value("error", nlohmann::json()) == 15)
            return {kStreamUserNeedsPremium, kStreamLoggedOut};
    }
    return {kStreamUnableToContactServer, kStreamLoggedOut};
}

// A metadata reply's fields; wrong types count as absent.
StreamTrackMetadata metadataFromReply(const nlohmann::json& reply) {
    StreamTrackMetadata m;
    auto text = [](const nlohmann::json& object, const char* key) {
        auto it = object.find(key);
        return it != object.end() && it->is_string() ? it->get<std::string>() : std::string();
    };
    m.name = text(reply, "name");
    if (auto artists = reply.find("artists"); artists != reply.end() && artists->is_array())
        for (const auto& artist : *artists)
            if (artist.is_object()) m.artists.push_back(text(artist, "name"));
    if (auto album = reply.find("album"); album != reply.end() && album->is_object()) {
        m.album = text(*album, "name");
        if (auto covers = album->find("covers"); covers != album->end() && covers->is_array())
            for (const auto& cover : *covers) {
                if (!cover.is_object()) continue;
                const std::string id = text(cover, "id");
                auto size = cover.find("size");
                const bool hex = id.size() == 40 && id.find_first_not_of("0123456789abcdef") == std::string::npos;
                if (hex && size != cover.end() && size->is_number_integer() && *size >= 0 && *size <= 2)
                    m.covers[size->get<int>()] = id;
            }
    }
    if (auto duration = reply.find("duration_ms"); duration != reply.end() && duration->is_number_integer())
        m.durationMilliseconds = std::max<std::int64_t>(0, duration->get<std::int64_t>());
    if (auto availability = reply.find("availability");
        availability != reply.end() && availability->is_number_integer() && *availability >= 0 && *availability <= 3)
        m.availability = availability->get<int>();
    if (auto size = reply.find("size"); size != reply.end() && size->is_number_unsigned())
        m.fileSize = size->get<std::uint64_t>();
    return m;
}

}  // namespace

StreamSession::StreamSession(StreamDelivery delivery, Callbacks callbacks, std::shared_ptr<HttpClient> http)
    : delivery_(std::move(delivery)),
      callbacks_(std::move(callbacks)),
      http_(std::move(http)),
      state_(std::make_shared<State>()) {
    state_->notify = callbacks_.notifyMainThread;
}

StreamSession::~StreamSession() {
    std::lock_guard lock(state_->mutex);
    state_->notify = nullptr;
    state_->events.clear();
}

HttpRequest StreamSession::request(const std::string& method, const std::string& path, const std::string& token) const {
    HttpRequest r;
    r.method = method;
    std::string base = delivery_.base;
    while (!base.empty() && base.back() == '/') base.pop_back();
    r.url = base + path;
    r.caFile = delivery_.caFile;
    r.bodyLimit = kBodyLimit;
    if (!token.empty()) r.headers.emplace_back("Authorization", "Bearer " + token);
    return r;
}

int StreamSession::processEvents() {
    std::deque<std::function<void()>> due;
    {
        std::lock_guard lock(state_->mutex);
        due.swap(state_->events);
    }
    for (auto& event : due) event();
    return kIdleMilliseconds;
}

void StreamSession::loginWithToken(const std::string& user, const std::string& accessToken) {
    unsigned generation = 0;
    {
        std::lock_guard lock(state_->mutex);
        state_->user = user;
        state_->token = accessToken;
        generation = ++state_->loginGeneration;
    }
    HttpRequest r = request("POST", "/stream/v1/login", accessToken);
    r.headers.emplace_back("Content-Type", "application/x-www-form-urlencoded");
    r.body = formEncode({{"user", user}});
    std::weak_ptr<State> weak = state_;
    Callbacks callbacks = callbacks_;
    http_->send(std::move(r), [weak, generation, callbacks](HttpResponse response, Ref<Error> error) {
        auto state = weak.lock();
        if (!state) return;
        const auto [code, connection] = loginOutcome(response, error);
        state->post([weak, generation, callbacks, code = code, connection = connection] {
            auto state = weak.lock();
            if (!state) return;
            {
                std::lock_guard lock(state->mutex);
                if (generation != state->loginGeneration) return;  // logged out or in again meanwhile
                state->connection = connection;
            }
            if (callbacks.connectionStateUpdated) callbacks.connectionStateUpdated();
            if (callbacks.loggedIn) callbacks.loggedIn(code);
        });
    });
}

void StreamSession::logout() {
    {
        std::lock_guard lock(state_->mutex);
        state_->connection = kStreamLoggedOut;
        state_->user.clear();
        state_->token.clear();
        ++state_->loginGeneration;
    }
    Callbacks callbacks = callbacks_;
    state_->post([callbacks] {
        if (callbacks.connectionStateUpdated) callbacks.connectionStateUpdated();
        if (callbacks.loggedOut) callbacks.loggedOut();
    });
}

int StreamSession::connectionState() const {
    std::lock_guard lock(state_->mutex);
    return state_->connection;
}

std::string StreamSession::userName() const {
    std::lock_guard lock(state_->mutex);
    return state_->user;
}

ChangeSignal& StreamSession::changes() const { return state_->changes; }

std::string StreamSession::accessToken() const {
    std::lock_guard lock(state_->mutex);
    return state_->token;
}

void StreamSession::setAccessToken(const std::string& token) {
    std::lock_guard lock(state_->mutex);
    state_->token = token;
}

std::shared_ptr<StreamTrack> StreamSession::track(const std::string& id) {
    if (!isStreamTrackId(id)) return nullptr;
    std::shared_ptr<StreamTrack> track;
    std::string token;
    {
        std::lock_guard lock(state_->mutex);
        if (auto held = state_->tracks[id].lock()) return held;
        std::erase_if(state_->tracks, [](const auto& entry) { return entry.second.expired(); });
        track.reset(new StreamTrack(id));
        state_->tracks[id] = track;
        token = state_->token;
    }
    std::weak_ptr<State> weak = state_;
    Callbacks callbacks = callbacks_;
    http_->send(request("GET", "/stream/v1/tracks/" + id, token),
                [weak, track, callbacks](HttpResponse response, Ref<Error> error) {
                    auto state = weak.lock();
                    if (!state || error || response.status != 200) return;
                    auto reply = parseJsonReply(response.body, nullptr);
                    if (!reply || !reply->is_object()) return;
                    {
                        std::lock_guard lock(track->mutex_);
                        track->metadata_ = metadataFromReply(*reply);
                        track->loaded_ = true;
                    }
                    state->changes.notify();
                    state->post([callbacks] {
                        if (callbacks.metadataUpdated) callbacks.metadataUpdated();
                    });
                });
    return track;
}

}  // namespace mixlo
