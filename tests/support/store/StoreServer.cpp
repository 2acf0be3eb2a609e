// SPDX-License-Identifier: GPL-3.0-or-later
#include "tests/support/store/StoreServer.h"

#include <gtest/gtest.h>
#include <httplib.h>
#include <openssl/evp.h>
#include <openssl/pem.h>
#include <sys/stat.h>

#include <algorithm>
#include <chrono>
#include <condition_variable>
#include <fstream>
#include <mutex>
#include <nlohmann/json.hpp>
#include <regex>
#include <stdexcept>
#include <thread>

#include "platform/security/Crypto.h"
#include "tests/support/streaming/TestCertificates.h"

namespace mixlo::test {

namespace {

using Json = nlohmann::json;

// Names of query, body and header values that are never logged in the clear
// (compared in lower case; a name holding "token", "secret", "password" or
// "signature" counts too).
bool isSecretName(std::string name) {
    std::transform(name.begin(), name.end(), name.begin(), [](unsigned char c) { return std::tolower(c); });
    static const char* const kExact[] = {"at",         "ct",
                                         "code",       "state",
                                         "sig",        "cookie",
                                         "set-cookie", "authorization",
                                         "receipt",    "key",
                                         "pass",       "passwd",
                                         "x-api-key",  "proxy-authorization"};
    for (const char* exact : kExact)
        if (name == exact) return true;
    for (const char* part : {"token", "secret", "password", "signature"})
        if (name.find(part) != std::string::npos) return true;
    return false;
}

// "k=v&k2=v2" with secret values marked; keys as sent.
std::string redactedPairs(const std::string& pairs) {
    std::string out;
    std::size_t start = 0;
    while (start <= pairs.size()) {
        std::size_t end = pairs.find('&', start);
        if (end == std::string::npos) end = pairs.size();
        const std::string pair = pairs.substr(start, end - start);
        const auto equals = pair.find('=');
        const std::string key = httplib::detail::decode_url(pair.substr(0, equals), true);
        if (!out.empty() || start > 0) out += '&';
        if (equals != std::string::npos && isSecretName(key))
            out += pair.substr(0, equals) + "=" +
                   StoreServer::secretMark(httplib::detail::decode_url(pair.substr(equals + 1), true));
        else
            out += pair;
        start = end + 1;
    }
    return out;
}

void redactJson(Json& value) {
    if (value.is_object()) {
        for (auto it = value.begin(); it != value.end(); ++it) {
            Json& item = it.value();
            if (isSecretName(it.key()))
                item = StoreServer::secretMark(item.is_string() ? item.get<std::string>() : item.dump());
            else
                redactJson(item);
        }
    } else if (value.is_array()) {
        for (auto& item : value) redactJson(item);
    }
}

std::string redactedBody(const StoreRequest& r) {
    if (r.body.empty()) return {};
    Json json = Json::parse(r.body, nullptr, false);
    if (!json.is_discarded()) {
        redactJson(json);
        return json.dump(-1, ' ', false, Json::error_handler_t::replace);
    }
    if (r.header("content-type").rfind("application/x-www-form-urlencoded", 0) == 0) return redactedPairs(r.body);
    return StoreServer::secretMark(r.body);
}

double now() { return std::chrono::duration<double>(std::chrono::steady_clock::now().time_since_epoch()).count(); }

// An Ed25519 key made for this run.
struct SigningKey {
    EVP_PKEY* key = EVP_PKEY_Q_keygen(nullptr, nullptr, "ED25519");
    SigningKey() {
        if (!key) throw std::runtime_error("no Ed25519 key could be made");
    }
    ~SigningKey() { EVP_PKEY_free(key); }
    SigningKey(const SigningKey&) = delete;
    SigningKey& operator=(const SigningKey&) = delete;

    std::string publicPem() const {
        BIO* bio = BIO_new(BIO_s_mem());
        PEM_write_bio_PUBKEY(bio, key);
        char* data = nullptr;
        const long n = BIO_get_mem_data(bio, &data);
        std::string pem(data, static_cast<std::size_t>(n));
        BIO_free(bio);
        return pem;
    }
    std::string sign(const std::string& message) const {
        EVP_MD_CTX* context = EVP_MD_CTX_new();
        std::size_t n = 64;
        std::string signature(n, '\0');
        EVP_DigestSignInit(context, nullptr, nullptr, nullptr, key);
        EVP_DigestSign(context, reinterpret_cast<unsigned char*>(signature.data()), &n,
                       reinterpret_cast<const unsigned char*>(message.data()), message.size());
        EVP_MD_CTX_free(context);
        return signature;
    }
};

}  // namespace

struct StoreServer::Impl {
    CertificatePair pair = TestCertificates::forProgram().trusted;
    httplib::SSLServer server{pair.certificateFile.c_str(), pair.keyFile.c_str()};
    std::thread thread;
    int port = 0;
    mutable std::mutex mutex;
    std::condition_variable released;
    std::vector<StoreRequest> recorded;
    std::map<std::string, int> chartSizes;
    std::vector<std::pair<std::string, StoreReply>> replies;
    std::vector<std::string> held;
    bool stopping = false;
    SigningKey signingKey;
    SigningKey otherKey;
    std::map<std::string, std::pair<std::string, std::string>> products;  // id -> artist, name
    ReceiptTweak tweak;
    std::string download = StoreServer::sampleVideoBytes();
    int purchases = 0;
    // Members, not statics: the program's server may still answer a late
    // request while statics are destroyed at exit.
    const std::regex chart{R"(^/([a-z]{2})/rss/topmusicvideos/limit=(\d{1,4})(/genre=(\d+))?/json$)"};
    const std::regex search{R"(^/([a-z]{2})/search$)"};
    const std::regex lookup{R"(^/([a-z]{2})/lookup$)"};
    const std::regex purchase{R"(^/([a-z]{2})/purchase$)"};

    std::string base() const { return "https://127.0.0.1:" + std::to_string(port); }

    Json entry(const std::string& country, int n) const {
        const std::string id = std::to_string(1000 + n);
        const std::string name = StoreServer::entryName(n);
        const std::string art = base() + "/art/";
        return Json{
            {"id",
             {{"label", "https://store.test/" + country + "/music-video/v/id" + id}, {"attributes", {{"im:id", id}}}}},
            {"im:name", {{"label", name}}},
            {"im:artist", {{"label", "Artist"}}},
            {"category", {{"attributes", {{"label", "Pop"}, {"im:id", "14"}}}}},
            {"im:contentType", {{"attributes", {{"label", "Music Video"}, {"term", "Music Video"}}}}},
            {"im:image", Json::array({{{"label", art + "55.png"}, {"attributes", {{"height", "55"}}}},
                                      {{"label", art + "60.png"}, {"attributes", {{"height", "60"}}}},
                                      {{"label", art + "170.png"}, {"attributes", {{"height", "170"}}}}})},
            {"link",
             Json::array(
                 {{{"attributes", {{"rel", "alternate"}, {"href", "https://store.test/v/" + id}}}},
                  {{"attributes", {{"im:assetType", "preview"}, {"href", base() + "/preview/1/" + id + ".mp4"}}}},
                  {{"attributes", {{"im:assetType", "preview"}, {"href", base() + "/preview/2/" + id + ".mp4"}}}}})},
        };
    }

    int chartSize(const std::string& country) const {
        auto it = chartSizes.find(country);
        return it == chartSizes.end() ? 200 : it->second;
    }

    StoreReply answer(const StoreRequest& r) {
        std::smatch m;
        if (std::regex_match(r.path, m, chart)) {
            const std::string country = m[1];
            const int count = std::min(std::stoi(m[2]), chartSize(country));
            Json entries = Json::array();
            for (int n = 1; n <= count; ++n) entries.push_back(entry(country, n));
            return {200, Json{{"feed", {{"entry", entries}}}}.dump(), "application/json"};
        }
        if (std::regex_match(r.path, m, search)) {
            const std::string country = m[1];
            auto term = r.query.find("term");
            Json results = Json::array();
            for (int n = 1; term != r.query.end() && n <= chartSize(country); ++n) {
                const std::string name = StoreServer::entryName(n);
                if (name.find(term->second) == std::string::npos) continue;
                const std::string id = std::to_string(1000 + n);
                results.push_back({{"trackId", 1000 + n},
                                   {"trackName", name},
                                   {"artistName", "Artist"},
                                   {"primaryGenreName", "Pop"},
                                   {"artworkUrl100", base() + "/art/100.png"},
                                   {"previewUrl", base() + "/preview/1/" + id + ".mp4"},
                                   {"trackViewUrl", "https://store.test/" + country + "/music-video/v/id" + id}});
            }
            return {200, Json{{"resultCount", results.size()}, {"results", results}}.dump(),
                    "text/javascript; charset=utf-8"};
        }
        if (std::regex_match(r.path, m, lookup)) {
            auto id = r.query.find("id");
            std::lock_guard lock(mutex);
            if (id != r.query.end()) {
                auto p = products.find(id->second);
                const int n = std::atoi(id->second.c_str()) - 1000;
                if (p == products.end() && n >= 1 && n <= chartSize(m[1]))
                    p = products.emplace(id->second, std::make_pair("Artist", StoreServer::entryName(n))).first;
                if (p != products.end())
                    return {200,
                            Json{{"id", id->second},
                                 {"name", p->second.second},
                                 {"artist", p->second.first},
                                 {"artworkUrl", base() + "/art/170.png"},
                                 {"price", "$1.99"}}
                                .dump(),
                            "application/json"};
            }
            return {404, R"({"error":"notAvailable"})", "application/json"};
        }
        if (r.method == "POST" && std::regex_match(r.path, m, purchase)) {
            const Json asked = Json::parse(r.body, nullptr, false);
            std::lock_guard lock(mutex);
            ++purchases;
            const std::string purchaseId = tweak.purchaseId.empty() ? "p-" + std::to_string(purchases)
                                                                    : tweak.purchaseId;
            const Json payload{{"purchaseId", purchaseId},
                               {"product", tweak.product.empty() ? asked.value("id", "") : tweak.product},
                               {"country", tweak.country.empty() ? std::string(m[1]) : tweak.country},
                               {"sha256", hexString(sha256(download))},
                               {"length", tweak.length ? *tweak.length : download.size()},
                               {"issued", "2026-01-01T00:00:00Z"}};
            const std::string bytes = payload.dump();
            const SigningKey& key = tweak.forgeSignature ? otherKey : signingKey;
            return {200,
                    Json{{"receipt", base64Encode(bytes)},
                         {"signature", base64Encode(key.sign(bytes))},
                         {"download",
                          tweak.download.empty() ? base() + "/download/" + purchaseId + ".mp4" : tweak.download}}
                        .dump(),
                    "application/json"};
        }
        if (r.path.rfind("/download/", 0) == 0) {
            std::lock_guard lock(mutex);
            return {200, download, "video/mp4"};
        }
        return {404, R"({"error":"notFound"})", "application/json"};
    }

    void handle(const httplib::Request& req, httplib::Response& res) {
        StoreRequest r;
        r.method = req.method;
        r.path = req.path;
        const auto q = req.target.find('?');
        r.rawPath = req.target.substr(0, q);
        r.rawQuery = q == std::string::npos ? std::string() : req.target.substr(q + 1);
        for (const auto& [k, v] : req.params) r.query.emplace(k, v);
        for (const auto& [k, v] : req.headers) {
            std::string name = k;
            std::transform(name.begin(), name.end(), name.begin(), ::tolower);
            r.headers[name] = v;
        }
        r.body = req.body;
        r.arrival = now();
        std::optional<StoreReply> canned;
        {
            std::unique_lock lock(mutex);
            recorded.push_back(r);
            auto isHeld = [&] {
                return std::any_of(held.begin(), held.end(), [&](const auto& p) { return r.path.rfind(p, 0) == 0; });
            };
            released.wait(lock, [&] { return stopping || !isHeld(); });
            for (const auto& [prefix, reply] : replies)
                if (r.path.rfind(prefix, 0) == 0) canned = reply;
        }
        const StoreReply reply = canned ? *canned : answer(r);
        res.status = reply.status;
        if (!reply.body.empty() || !reply.contentType.empty()) {
            res.body = reply.body;
            if (!reply.contentType.empty()) res.set_header("Content-Type", reply.contentType);
        }
    }
};

std::string StoreServer::entryName(int position) {
    static const char* kNames[] = {"Copper Sky", "Harbour Lights", "Midnight Ferry"};
    return position >= 1 && position <= 3 ? kNames[position - 1] : "Video " + std::to_string(position);
}

StoreServer::StoreServer() : impl_(std::make_unique<Impl>()) {
    if (!impl_->server.is_valid()) throw std::runtime_error("the store server could not load its certificate");
    impl_->server.set_tcp_nodelay(true);
    impl_->server.set_keep_alive_timeout(1);
    // One request a connection: no client keeps a connection to a server a later test no longer runs.
    impl_->server.set_keep_alive_max_count(1);
    auto handler = [this](const httplib::Request& req, httplib::Response& res) { impl_->handle(req, res); };
    impl_->server.Get(".*", handler);
    impl_->server.Post(".*", handler);
    impl_->port = impl_->server.bind_to_any_port("127.0.0.1");
    if (impl_->port <= 0) throw std::runtime_error("the store server could not bind");
    impl_->thread = std::thread([this] { impl_->server.listen_after_bind(); });
    while (!impl_->server.is_running()) std::this_thread::sleep_for(std::chrono::milliseconds(1));
}

StoreServer::~StoreServer() { stop(); }

void StoreServer::stop() {
    {
        std::lock_guard lock(impl_->mutex);
        impl_->stopping = true;
    }
    impl_->released.notify_all();
    impl_->server.stop();
    if (impl_->thread.joinable()) impl_->thread.join();
}

namespace {

// Stops the program's server once its tests are over, before exit destroys
// any static: a client static that ends at exit may still have a request in
// flight, and the server library parses requests with tables of its own that
// exit destroys, in an order no file chooses.
class StopAfterTheTests : public ::testing::Environment {
public:
    explicit StopAfterTheTests(StoreServer& server) : server_(server) {}
    void TearDown() override { server_.stop(); }

private:
    StoreServer& server_;
};

}  // namespace

StoreServer& StoreServer::forProgram() {
    // Never destroyed, only stopped: a test's client may still point at it.
    static StoreServer* server = [] {
        auto* made = new StoreServer;
        ::testing::AddGlobalTestEnvironment(new StopAfterTheTests(*made));
        return made;
    }();
    return *server;
}

void StoreServer::reset() {
    release();
    std::lock_guard lock(impl_->mutex);
    impl_->recorded.clear();
    impl_->replies.clear();
    impl_->chartSizes.clear();
    impl_->products.clear();
    impl_->tweak = {};
    impl_->download = sampleVideoBytes();
    impl_->purchases = 0;
}

std::string StoreServer::base() const { return impl_->base(); }
const std::string& StoreServer::caFile() const { return impl_->pair.caFile; }

std::string StoreServer::writeConfiguration(const std::string& folder, const std::string& extraEntries) const {
    const std::string path = folder + "/Store.json";
    std::string text = "{\"storeBase\": \"" + base() + "\", \"caFile\": \"" + caFile() +
                       "\", \"receiptPublicKey\": " + Json(impl_->signingKey.publicPem()).dump();
    if (!extraEntries.empty()) text += ", " + extraEntries;
    text += "}\n";
    std::ofstream(path, std::ios::trunc) << text;
    ::chmod(path.c_str(), 0600);
    return path;
}

void StoreServer::setProduct(const std::string& id, const std::string& artist, const std::string& name) {
    std::lock_guard lock(impl_->mutex);
    impl_->products[id] = {artist, name};
}

void StoreServer::setReceiptTweak(ReceiptTweak tweak) {
    std::lock_guard lock(impl_->mutex);
    impl_->tweak = std::move(tweak);
}

void StoreServer::setDownloadBytes(std::string bytes) {
    std::lock_guard lock(impl_->mutex);
    impl_->download = std::move(bytes);
}

std::string StoreServer::downloadBytes() const {
    std::lock_guard lock(impl_->mutex);
    return impl_->download;
}

int StoreServer::purchaseCount() const {
    std::lock_guard lock(impl_->mutex);
    return impl_->purchases;
}

std::string StoreServer::sampleVideoBytes() {
    std::string bytes(
        "\0\0\0\x18"
        "ftypisom\0\0\x02\0isomiso2",
        24);
    for (int i = 0; i < 4096; ++i) bytes += static_cast<char>(i * 31 % 251);
    return bytes;
}

void StoreServer::setChartSize(const std::string& country, int size) {
    std::lock_guard lock(impl_->mutex);
    impl_->chartSizes[country] = size;
}

void StoreServer::setReply(const std::string& prefix, StoreReply reply) {
    std::lock_guard lock(impl_->mutex);
    impl_->replies.emplace_back(prefix, std::move(reply));
}

void StoreServer::clearReplies() {
    std::lock_guard lock(impl_->mutex);
    impl_->replies.clear();
}

void StoreServer::hold(const std::string& prefix) {
    std::lock_guard lock(impl_->mutex);
    impl_->held.push_back(prefix);
}

void StoreServer::release() {
    {
        std::lock_guard lock(impl_->mutex);
        impl_->held.clear();
    }
    impl_->released.notify_all();
}

std::vector<StoreRequest> StoreServer::requests() const {
    std::lock_guard lock(impl_->mutex);
    return impl_->recorded;
}

std::vector<StoreRequest> StoreServer::requestsTo(const std::string& pathPrefix) const {
    std::vector<StoreRequest> out;
    for (auto& r : requests())
        if (r.path.rfind(pathPrefix, 0) == 0) out.push_back(r);
    return out;
}

void StoreServer::clearRequests() {
    std::lock_guard lock(impl_->mutex);
    impl_->recorded.clear();
}

std::string StoreServer::secretMark(const std::string& value) { return hexString(sha256(value)).substr(0, 8); }

std::string StoreServer::redactedLog() const {
    std::string log;
    for (const StoreRequest& r : requests()) {
        Json headers = Json::object();
        for (const auto& [name, value] : r.headers) headers[name] = isSecretName(name) ? secretMark(value) : value;
        const Json line{{"method", r.method}, {"path", r.rawPath},       {"query", redactedPairs(r.rawQuery)},
                        {"headers", headers}, {"body", redactedBody(r)}, {"arrival", r.arrival}};
        log += line.dump(-1, ' ', false, Json::error_handler_t::replace) + "\n";
    }
    return log;
}

bool StoreServer::writeLog(const std::string& path) const {
    const std::string text = redactedLog();
    std::ofstream out(path, std::ios::binary | std::ios::trunc);
    if (!out) return false;
    ::chmod(path.c_str(), 0600);
    out << text;
    return static_cast<bool>(out.flush());
}

}  // namespace mixlo::test
