// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

#include <functional>
#include <memory>
#include <nlohmann/json.hpp>
#include <optional>
#include <string>
#include <utility>
#include <vector>

#include "External/MediaLibrary/MediaLibrary/WebAPI/QOCSpotifySession.h"
#include "External/MediaLibrary/MediaLibrary/WebAPI/StreamingConfiguration.h"
#include "platform/net/HttpClient.h"
#include "platform/net/Reachability.h"
#include "platform/net/UrlEncoding.h"
#include "platform/runtime/OperationQueue.h"
#include "platform/runtime/Promise.h"
#include "platform/security/SecretStore.h"

namespace mixlo {

// The one way to the streaming service's web API: requests carry the current
// session's token (refreshed first when it is about to run out, one refresh
// for all waiting requests), rate-limited and gateway replies are retried
// with a randomised back-off, and the session lives in the secret store.
// Main thread only: completions, continuations and retry timers arrive there.
// Observable: "session" (and through it "session.accessToken",
// "session.refreshToken", "session.user", "session.user.id"), "reachable",
// and "sessionValid", which follows the session, its refresh token and its user.
class QOCSpotifySessionManager final : public Object {
    MIXLO_OBJECT(QOCSpotifySessionManager)
public:
    struct Setup {
        std::optional<StreamingConfiguration> configuration;  // nothing: every request fails with 1001
        std::shared_ptr<SecretStore> secrets;
        std::shared_ptr<HttpClient> http;
        std::string redirectURI;
        std::function<double()> uniform;  // in [0, 1]; the system's random source when empty
        // Watches the web API host; the default is a route check to it. Not
        // started without a configuration.
        std::shared_ptr<Reachability> reachability;
    };

    // A reply: its status, its JSON unless the body was empty, and the model
    // object mapped from it (a list page, a user, a playlist), if any.
    struct Response {
        long status = 0;
        std::optional<nlohmann::json> object;
        Ref<Object> mapped;
    };
    using Parameters = std::vector<std::pair<std::string, std::string>>;

    static constexpr const char* kSessionKey = "spotify-session";
    static constexpr int kMaxRetries = 5;
    static constexpr double kMaxRetryDelay = 60.0;
    static constexpr std::size_t kWebApiBodyLimit = 8 * 1024 * 1024;
    static constexpr std::size_t kTokenServiceBodyLimit = 64 * 1024;

    explicit QOCSpotifySessionManager(Setup setup);
    ~QOCSpotifySessionManager() override;

    // The process's manager: the configuration file, the secrets folder and
    // the redirect URI of the device profile.
    static QOCSpotifySessionManager& sharedManager();
    static std::string redirectURIForDevice(bool tablet);
    static std::vector<std::string> authorizationScopes();

    const std::string& clientId() const;
    const std::string& redirectURI() const { return redirectURI_; }
    const std::optional<StreamingConfiguration>& configuration() const { return configuration_; }

    // `path` is below the web API's root ("/v1/me"), segments already encoded;
    // a full address keeps only its path and query and goes to the configured host.
    Promise<Response> GET(const std::string& path, const Parameters& parameters = {});
    Promise<Response> PUT(const std::string& path, const Parameters& parameters = {});
    Promise<Response> DELETE(const std::string& path, const Parameters& parameters = {});
    Promise<Response> POST(const std::string& path, const nlohmann::json& body);

    // The shared object of a "spotify:" URI while anyone holds it; never loads.
    Ref<Object> cachedObjectForURL(const std::string& url) const;
    // A track URI gives its track (an object value): the shared one when
    // held, else loaded, nil when the service does not know it, 1002 when
    // the URI is malformed. Any other URL is given back as a URL value.
    Promise<Value> objectForURL(const std::string& url);

    Promise<Nothing> validateAccessToken();
    Promise<Nothing> refreshAccessToken();

    // Swaps an authorization code through the token service, fetches the user
    // and stores the session. A failure leaves no session behind. A code
    // that a browser brought back to a loopback listener goes with that
    // listener's redirect address and the flow's PKCE verifier; without
    // them, the manager's own redirect URI is sent.
    Promise<Nothing> setupSessionWithAuthorizationCode(const std::string& code, const std::string& redirectURI = {},
                                                       const std::string& codeVerifier = {});

    // Base64 of the HMAC-SHA256 of the values joined without separator.
    std::string signatureForParameters(const std::vector<std::string>& values) const;

    const Ref<QOCSpotifySession>& session() const { return session_; }
    void setSession(Ref<QOCSpotifySession> session) { setAndNotify(session_, std::move(session), "session"); }
    bool isSessionValid() const;
    // NO until the first report of the reachability monitor. Requests are
    // sent whatever it says; it only informs observers.
    bool isReachable() const { return reachable_; }
    void loadSession();
    void saveSession();
    void clearSession();

    // The wait after `previous`: a normal deviate around min(e × previous, 60 s), at most 60 s.
    double nextRetryBackOffTimeInterval(double previous);
    // Kinderman–Monahan ratio of uniforms over `uniform`.
    static double normalWithMu(double mu, double sigma, const std::function<double()>& uniform);

private:
    struct Request;
    Promise<Response> start(std::string method, const std::string& path, std::string query, std::string body);
    void perform(const std::shared_ptr<Request>& request);
    void send(const std::shared_ptr<Request>& request);
    void received(const std::shared_ptr<Request>& request, HttpResponse response, Ref<Error> error);
    void failed(const std::shared_ptr<Request>& request, const HttpResponse& response, Ref<Error> error);
    // POSTs a form to the token service; fulfils with the reply's JSON object.
    Promise<nlohmann::json> postToTokenService(const std::string& path, const FormFields& fields);
    std::string webApiURL(const std::string& path, const std::string& query) const;

    std::optional<StreamingConfiguration> configuration_;
    std::shared_ptr<SecretStore> secrets_;
    std::shared_ptr<HttpClient> http_;
    std::string redirectURI_;
    std::function<double()> uniform_;
    Ref<QOCSpotifySession> session_;
    std::shared_ptr<Reachability> reachability_;
    bool reachable_ = false;
    std::optional<Promise<Nothing>> refreshPromise_;
    std::unique_ptr<OperationQueue> mappingQueue_;
    std::shared_ptr<int> alive_ = std::make_shared<int>(0);  // callbacks hold it weakly
};

}  // namespace mixlo
