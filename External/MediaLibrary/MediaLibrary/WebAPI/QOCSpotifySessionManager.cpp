// SPDX-License-Identifier: GPL-3.0-or-later
#include "External/MediaLibrary/MediaLibrary/WebAPI/QOCSpotifySessionManager.h"

#include <algorithm>
#include <cmath>
#include <cstdlib>

#include "Classes/Keys/DeviceProfile.h"
#include "External/MediaLibrary/MediaLibrary/WebAPI/QOCSpotifyErrors.h"
#include "External/MediaLibrary/MediaLibrary/WebAPI/QOCSpotifyImageLoader.h"
#include "External/MediaLibrary/MediaLibrary/WebAPI/QOCSpotifyResponseSerializer.h"
#include "External/MediaLibrary/MediaLibrary/WebAPI/QOCSpotifyTrack.h"
#include "platform/net/JsonReply.h"
#include "platform/runtime/Log.h"
#include "platform/runtime/RunLoop.h"
#include "platform/runtime/SharedInstance.h"
#include "platform/runtime/WallClock.h"
#include "platform/security/Crypto.h"
#include "platform/security/DefaultSecretStore.h"

namespace mixlo {

namespace {

bool isRetriedStatus(long status) { return status == 429 || status == 502 || status == 503; }

bool isJsonContentType(const std::string& type) {
    std::string lower = type;
    std::transform(lower.begin(), lower.end(), lower.begin(), ::tolower);
    return lower.rfind("application/json", 0) == 0;
}

// Seconds of a "Retry-After" given in seconds; dates are not honoured.
double retryAfterSeconds(const HttpResponse& response) {
    const std::string value = response.header("retry-after");
    if (value.empty() || value.size() > 9 || value.find_first_not_of("0123456789") != std::string::npos) return 0;
    return std::atof(value.c_str());
}

double systemUniform() {
    const std::string bytes = randomBytes(4);
    std::uint32_t r = 0;
    for (unsigned char b : bytes) r = (r << 8) | b;
    return static_cast<double>(r & 0x7fffffffu) / 2147483647.0;
}

// Decodes a reply off the main thread; nothing when the body was empty.
struct Decoded {
    std::optional<nlohmann::json> object;
    Ref<Object> mapped;
    Ref<Error> error;
};

Decoded decode(const HttpResponse& response, const std::string& where, const std::string& url) {
    Decoded d;
    if (response.body.empty()) return d;
    if (!isJsonContentType(response.header("content-type"))) {
        d.error = httpStatusError(response.status, where);
        return d;
    }
    Ref<Error> parseError;
    d.object = parseJsonReply(response.body, &parseError);
    if (!d.object) {
        d.error = spotifyError(QOCSpotifyErrorUnexpectedResponse);
        d.error->setFailureReason(parseError ? parseError->localizedDescription() : std::string());
        return d;
    }
    d.mapped = QOCSpotifyResponseSerializer::responseObject(*d.object, url, &d.error);
    return d;
}

}  // namespace

MIXLO_DEFINE_CLASS(QOCSpotifySessionManager, Object) {
    builder.property("session", &QOCSpotifySessionManager::session)
        .property("reachable", &QOCSpotifySessionManager::isReachable)
        .property("sessionValid", &QOCSpotifySessionManager::isSessionValid)
        .dependsOn({"session", "session.refreshToken", "session.user"});
}

struct QOCSpotifySessionManager::Request {
    std::string method;
    std::string url;
    std::string body;  // JSON, for POST
    Promise<Response> promise;
    int attempt = 0;
    double delay = 1.0;
    bool resentAfterUnauthorized = false;
    std::string sentToken;
};

QOCSpotifySessionManager::QOCSpotifySessionManager(Setup setup)
    : configuration_(std::move(setup.configuration)),
      secrets_(std::move(setup.secrets)),
      http_(std::move(setup.http)),
      redirectURI_(std::move(setup.redirectURI)),
      uniform_(setup.uniform ? std::move(setup.uniform) : std::function<double()>(systemUniform)),
      reachability_(std::move(setup.reachability)),
      mappingQueue_(std::make_unique<OperationQueue>(1)) {
    if (!secrets_) secrets_ = std::make_shared<MemorySecretStore>();
    if (!http_) http_ = std::make_shared<HttpClient>();
    loadSession();
    if (!configuration_) return;
    if (!reachability_) {
        auto parts = parseUrl(configuration_->webApi);
        if (!parts) return;
        std::string host = parts->host;
        if (host.size() > 2 && host.front() == '[') host = host.substr(1, host.size() - 2);
        reachability_ = std::make_shared<RouteReachability>(host, parts->port.empty() ? 443 : std::stoi(parts->port));
    }
    std::weak_ptr<int> alive = alive_;
    reachability_->start([this, alive](bool reachable) {
        if (!alive.expired()) setIfChanged(reachable_, reachable, "reachable");
    });
}

QOCSpotifySessionManager::~QOCSpotifySessionManager() {
    alive_.reset();
    mappingQueue_->cancelAllOperations();
    mappingQueue_->waitUntilAllOperationsAreFinished();
}

QOCSpotifySessionManager& QOCSpotifySessionManager::sharedManager() {
    return SharedInstance<QOCSpotifySessionManager>::get([] {
        Setup setup;
        setup.configuration = StreamingConfiguration::load();
        // Picture hosts are trusted as the configuration says the service's hosts are.
        if (setup.configuration) QOCSpotifyImageLoader::shared().setCAFile(setup.configuration->caFile);
        setup.secrets = openDefaultSecretStore(FileSecretStore::defaultFolder());
        setup.redirectURI = redirectURIForDevice(DeviceProfile::current().iPad());
        return make<QOCSpotifySessionManager>(std::move(setup));
    });
}

std::string QOCSpotifySessionManager::redirectURIForDevice(bool tablet) {
    return tablet ? "mixlo-ipad-2://spotify-auth" : "mixlo-iphone-2://spotify-auth";
}

std::vector<std::string> QOCSpotifySessionManager::authorizationScopes() {
    return {"playlist-read-private", "playlist-read-collaborative", "playlist-modify-private", "playlist-modify-public",
            "user-library-read",     "user-library-modify",         "user-read-private",       "streaming"};
}

const std::string& QOCSpotifySessionManager::clientId() const {
    static const std::string fallback = StreamingConfiguration::kDefaultClientId;
    return configuration_ ? configuration_->clientId : fallback;
}

bool QOCSpotifySessionManager::isSessionValid() const {
    return session_ && !session_->refreshToken().empty() && session_->user();
}

// Requests

std::string QOCSpotifySessionManager::webApiURL(const std::string& path, const std::string& query) const {
    std::string pathAndQuery = path;
    if (path.rfind("https://", 0) == 0 || path.rfind("http://", 0) == 0) {
        // A "next" address from a reply: only its path and query are taken, so the
        // token never goes to a host the configuration does not name.
        auto parts = parseUrl(path);
        pathAndQuery = parts ? parts->path + (parts->query.empty() ? "" : "?" + parts->query) : "/";
    }
    if (pathAndQuery.empty() || pathAndQuery[0] != '/') pathAndQuery = "/" + pathAndQuery;
    if (!query.empty()) pathAndQuery += (pathAndQuery.find('?') == std::string::npos ? "?" : "&") + query;
    return configuration_->webApi + pathAndQuery;
}

Promise<QOCSpotifySessionManager::Response> QOCSpotifySessionManager::GET(const std::string& path,
                                                                          const Parameters& parameters) {
    return start("GET", path, formEncode(parameters), {});
}

Promise<QOCSpotifySessionManager::Response> QOCSpotifySessionManager::PUT(const std::string& path,
                                                                          const Parameters& parameters) {
    return start("PUT", path, formEncode(parameters), {});
}

Promise<QOCSpotifySessionManager::Response> QOCSpotifySessionManager::DELETE(const std::string& path,
                                                                             const Parameters& parameters) {
    return start("DELETE", path, formEncode(parameters), {});
}

Promise<QOCSpotifySessionManager::Response> QOCSpotifySessionManager::POST(const std::string& path,
                                                                           const nlohmann::json& body) {
    return start("POST", path, {}, body.dump());
}

Promise<QOCSpotifySessionManager::Response> QOCSpotifySessionManager::start(std::string method, const std::string& path,
                                                                            std::string query, std::string body) {
    auto request = std::make_shared<Request>();
    if (!configuration_) {
        request->promise.reject(spotifyError(QOCSpotifyErrorNotAuthorized));
        return request->promise;
    }
    request->method = std::move(method);
    request->url = webApiURL(path, query);
    request->body = std::move(body);
    perform(request);
    return request->promise;
}

void QOCSpotifySessionManager::perform(const std::shared_ptr<Request>& request) {
    std::weak_ptr<int> alive = alive_;
    validateAccessToken()
        .then([this, alive, request](const Nothing&) {
            if (!alive.expired()) send(request);
        })
        .catchError([request](const Ref<Error>& error) { request->promise.reject(error); });
}

void QOCSpotifySessionManager::send(const std::shared_ptr<Request>& request) {
    HttpRequest http;
    http.method = request->method;
    http.url = request->url;
    http.bodyLimit = kWebApiBodyLimit;
    http.caFile = configuration_->caFile;
    http.headers.emplace_back("Accept", "application/json");
    request->sentToken.clear();
    if (session_ && !session_->accessToken().empty() && !session_->isExpired(WallClock::now())) {
        request->sentToken = session_->accessToken();
        http.headers.emplace_back("Authorization", "Bearer " + request->sentToken);
    }
    if (request->method == "POST") {
        http.headers.emplace_back("Content-Type", "application/json");
        http.body = request->body;
    }
    std::weak_ptr<int> alive = alive_;
    http_->send(std::move(http), [this, alive, request](HttpResponse response, Ref<Error> error) {
        if (!alive.expired()) received(request, std::move(response), std::move(error));
    });
}

void QOCSpotifySessionManager::received(const std::shared_ptr<Request>& request, HttpResponse response,
                                        Ref<Error> error) {
    const std::string where = request->method + " " + urlWithoutQuery(request->url);
    if (error) {
        request->promise.reject(error);
        return;
    }
    if (response.status < 200 || response.status > 299) {
        failed(request, response, httpStatusError(response.status, where));
        return;
    }
    auto shared = std::make_shared<HttpResponse>(std::move(response));
    std::weak_ptr<int> alive = alive_;
    mappingQueue_->addOperation([shared, where, request](Operation&) {
        auto decoded = std::make_shared<Decoded>(decode(*shared, where, request->url));
        RunLoop::main().dispatchAsync([shared, decoded, request] {
            if (decoded->error)
                request->promise.reject(decoded->error);
            else
                request->promise.fulfil(Response{shared->status, std::move(decoded->object), decoded->mapped});
        });
    });
}

void QOCSpotifySessionManager::failed(const std::shared_ptr<Request>& request, const HttpResponse& response,
                                      Ref<Error> error) {
    std::weak_ptr<int> alive = alive_;
    if (response.status == 401 && !request->resentAfterUnauthorized) {
        // The token was refused before its time: one forced refresh (unless
        // another request already brought a new token) and one resend.
        request->resentAfterUnauthorized = true;
        const bool tokenChanged = session_ && session_->accessToken() != request->sentToken;
        if (!session_ || session_->refreshToken().empty()) {
            request->promise.reject(error);
            return;
        }
        (tokenChanged ? Promise<Nothing>::fulfilled({}) : refreshAccessToken())
            .then([this, alive, request](const Nothing&) {
                if (!alive.expired()) send(request);
            })
            .catchError([request](const Ref<Error>& e) { request->promise.reject(e); });
        return;
    }
    if (!isRetriedStatus(response.status) || request->attempt >= kMaxRetries) {
        request->promise.reject(error);
        return;
    }
    const double wait = std::min(kMaxRetryDelay, std::max(request->delay, retryAfterSeconds(response)));
    RunLoop::main().performAfterDelay(wait, [this, alive, request, status = response.status] {
        if (alive.expired()) return;
        log("Web API: %s %s retried after status %d", request->method, urlWithoutQuery(request->url),
            static_cast<int>(status));
        request->attempt += 1;
        request->delay = nextRetryBackOffTimeInterval(request->delay);
        perform(request);
    });
}

// Tokens

Ref<Object> QOCSpotifySessionManager::cachedObjectForURL(const std::string& url) const {
    return QOCSpotifyResponseSerializer::cachedObject(url);
}

Promise<Value> QOCSpotifySessionManager::objectForURL(const std::string& url) {
    // A "spotify:" URI is opaque: its path is all after the scheme. Any other
    // URL's path begins with "/", so only these can name a track.
    static const std::string trackPrefix = "spotify:track";
    if (url.rfind(trackPrefix, 0) != 0) return Promise<Value>::fulfilled(Value(Url{url}));
    if (auto cached = cachedObjectForURL(url)) return Promise<Value>::fulfilled(Value(cached));
    Promise<Value> promise;
    QOCSpotifyTrack::trackForURL(*this, url)
        .then([promise](const Ref<QOCSpotifyTrack>& track) { promise.fulfil(track ? Value(track) : Value()); })
        .catchError([promise](const Ref<Error>& error) { promise.reject(error); });
    return promise;
}

Promise<Nothing> QOCSpotifySessionManager::validateAccessToken() {
    if (!configuration_ || !session_) return Promise<Nothing>::rejected(spotifyError(QOCSpotifyErrorNotAuthorized));
    if (!session_->needsRefresh(WallClock::now())) return Promise<Nothing>::fulfilled({});
    if (refreshPromise_ && refreshPromise_->isPending()) return *refreshPromise_;
    // Without a refresh token there is nothing to refresh with.
    if (session_->refreshToken().empty()) return Promise<Nothing>::rejected(spotifyError(QOCSpotifyErrorNotAuthorized));
    return refreshAccessToken();
}

Promise<Nothing> QOCSpotifySessionManager::refreshAccessToken() {
    if (refreshPromise_ && refreshPromise_->isPending()) return *refreshPromise_;
    if (!configuration_ || !session_ || session_->refreshToken().empty())
        return Promise<Nothing>::rejected(spotifyError(QOCSpotifyErrorNotAuthorized));
    Promise<Nothing> promise;
    refreshPromise_ = promise;
    const std::string refreshToken = session_->refreshToken();
    std::weak_ptr<int> alive = alive_;
    postToTokenService("/api/spotify/v1/refresh",
                       {{"refresh_token", refreshToken}, {"signature", signatureForParameters({refreshToken})}})
        .then([this, alive, promise](const nlohmann::json& reply) {
            if (alive.expired()) return;
            const double now = WallClock::now();
            auto fresh = QOCSpotifySession::fromTokenReply(reply, now);
            if (session_ && !fresh->accessToken().empty() && !fresh->isExpired(now)) {
                std::optional<double> lifetime;
                if (fresh->expiration()) lifetime = *fresh->expiration() - now;
                session_->setAccessToken(fresh->accessToken(), fresh->expiration(), lifetime);
                // A rotated refresh token replaces the old one, which the service no longer takes.
                if (!fresh->refreshToken().empty()) session_->setRefreshToken(fresh->refreshToken());
                saveSession();
            }
            promise.fulfil({});
        })
        .catchError([promise](const Ref<Error>& error) { promise.reject(error); });
    return promise;
}

Promise<nlohmann::json> QOCSpotifySessionManager::postToTokenService(const std::string& path,
                                                                     const FormFields& fields) {
    Promise<nlohmann::json> promise;
    HttpRequest http;
    http.method = "POST";
    http.url = configuration_->tokenService + path;
    http.caFile = configuration_->caFile;
    http.bodyLimit = kTokenServiceBodyLimit;
    http.headers.emplace_back("Content-Type", "application/x-www-form-urlencoded");
    http.headers.emplace_back("Accept", "application/json");
    http.body = formEncode(fields);
    const std::string where = "POST " + urlWithoutQuery(http.url);
    http_->send(std::move(http), [promise, where](HttpResponse response, Ref<Error> error) {
        if (error) {
            promise.reject(error);
            return;
        }
        if (response.status < 200 || response.status > 299 || !isJsonContentType(response.header("content-type"))) {
            promise.reject(httpStatusError(response.status, where));
            return;
        }
        Ref<Error> parseError;
        auto json = parseJsonReply(response.body, &parseError);
        if (!json || !json->is_object()) {
            promise.reject(spotifyError(QOCSpotifyErrorUnexpectedResponse));
            return;
        }
        promise.fulfil(std::move(*json));
    });
    return promise;
}

std::string QOCSpotifySessionManager::signatureForParameters(const std::vector<std::string>& values) const {
    std::string joined;
    for (const auto& v : values) joined += v;
    return base64Encode(hmacSha256(configuration_ ? configuration_->signingKey : std::string(), joined));
}

Promise<Nothing> QOCSpotifySessionManager::setupSessionWithAuthorizationCode(const std::string& code,
                                                                             const std::string& redirectURI,
                                                                             const std::string& codeVerifier) {
    if (!configuration_) return Promise<Nothing>::rejected(spotifyError(QOCSpotifyErrorNotAuthorized));
    Promise<Nothing> promise;
    std::weak_ptr<int> alive = alive_;
    const std::string redirect = redirectURI.empty() ? redirectURI_ : redirectURI;
    FormFields fields{{"code", code}, {"redirect_uri", redirect}};
    if (!codeVerifier.empty()) fields.emplace_back("code_verifier", codeVerifier);
    fields.emplace_back("signature", signatureForParameters({code, redirect}));
    postToTokenService("/api/spotify/v1/swap", fields)
        .then([this, alive, promise](const nlohmann::json& reply) {
            if (alive.expired()) return;
            auto session = QOCSpotifySession::fromTokenReply(reply, WallClock::now());
            if (session->accessToken().empty()) {
                promise.reject(spotifyError(QOCSpotifyErrorUnexpectedResponse));
                return;
            }
            setSession(session);
            GET("/v1/me")
                .then([this, alive, promise, session](const Response& response) {
                    if (alive.expired()) return;
                    auto user = Ref<QOCSpotifyUser>(dynamic_cast<QOCSpotifyUser*>(response.mapped.get()));
                    if (!user || session_ != session) {
                        if (session_ == session) setSession(nullptr);
                        promise.reject(spotifyError(QOCSpotifyErrorUnexpectedResponse));
                        return;
                    }
                    session->setUser(user);
                    saveSession();
                    promise.fulfil({});
                })
                .catchError([this, alive, promise, session](const Ref<Error>& error) {
                    // A session without its user is of no use and would linger: drop it.
                    if (!alive.expired() && session_ == session) setSession(nullptr);
                    promise.reject(error);
                });
        })
        .catchError([promise](const Ref<Error>& error) { promise.reject(error); });
    return promise;
}

// The stored session

void QOCSpotifySessionManager::loadSession() {
    auto text = secrets_->get(kSessionKey);
    if (!text) return;
    auto session = QOCSpotifySession::fromRecord(*text);
    if (!session) {
        log("Warning: the stored streaming session could not be read and is removed");
        secrets_->erase(kSessionKey);
        return;
    }
    setSession(session);
}

void QOCSpotifySessionManager::saveSession() {
    if (!session_) return;
    if (!secrets_->set(kSessionKey, session_->record())) log("Warning: the streaming session could not be stored");
}

void QOCSpotifySessionManager::clearSession() {
    if (!session_) return;
    secrets_->erase(kSessionKey);
    setSession(nullptr);
}

// Back-off

double QOCSpotifySessionManager::nextRetryBackOffTimeInterval(double previous) {
    const double mu = std::min(previous * 2.718281828459045, kMaxRetryDelay);
    const double sigma = mu * 0.11304999836;
    return std::min(normalWithMu(mu, sigma, uniform_), kMaxRetryDelay);
}

double QOCSpotifySessionManager::normalWithMu(double mu, double sigma, const std::function<double()>& uniform) {
    for (int i = 0; i < 20; ++i) {
        const double u1 = uniform();
        const double u2 = 1.0 - uniform();
        if (u2 <= 0) continue;
        const double z = (u1 - 0.5) * 1.7155277699214135 / u2;
        if (z * z / 4.0 <= -std::log(u2)) return mu + z * sigma;
    }
    return mu + 2.0 * sigma * uniform();
}

}  // namespace mixlo
