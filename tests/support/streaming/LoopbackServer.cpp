// SPDX-License-Identifier: GPL-3.0-or-later
#include "tests/support/streaming/LoopbackServer.h"

#include <httplib.h>

#include <algorithm>
#include <chrono>
#include <stdexcept>
#include <thread>

namespace mixlo::test {

struct LoopbackServer::Impl {
    httplib::SSLServer server;
    std::thread thread;
    mutable std::mutex mutex;
    std::map<std::string, Handler> routes;  // "METHOD path"
    std::vector<RecordedRequest> recorded;
    std::vector<std::pair<std::string, double>> times;
    bool keeping = true;

    explicit Impl(const CertificatePair& pair) : server(pair.certificateFile.c_str(), pair.keyFile.c_str()) {}

    void handle(const httplib::Request& req, httplib::Response& res) {
        // The handlers answer range requests themselves, hostile ranges
        // included; the library must not cut or relabel their replies.
        const_cast<httplib::Request&>(req).ranges.clear();
        RecordedRequest r;
        r.method = req.method;
        r.path = req.path;
        r.rawPath = req.target.substr(0, req.target.find('?'));
        for (const auto& [k, v] : req.params) r.query.emplace(k, v);
        for (const auto& [k, v] : req.headers) {
            std::string name = k;
            std::transform(name.begin(), name.end(), name.begin(), ::tolower);
            r.headers[name] = v;
        }
        r.body = req.body;
        if (r.header("content-type").rfind("application/x-www-form-urlencoded", 0) == 0) {
            httplib::Params form;
            httplib::detail::parse_query_text(req.body, form);
            for (const auto& [k, v] : form) r.form[k] = v;
        }
        Handler handler;
        {
            std::lock_guard lock(mutex);
            if (keeping) {
                recorded.push_back(r);
                times.emplace_back(
                    r.path, std::chrono::duration<double>(std::chrono::steady_clock::now().time_since_epoch()).count());
            }
            auto it = routes.find(r.method + " " + r.path);
            if (it != routes.end()) handler = it->second;
        }
        CannedReply reply;
        if (handler)
            reply = handler(r);
        else
            reply = CannedReply(404, R"({"error":{"status":404,"message":"not found"}})");
        res.status = reply.status;
        for (const auto& [k, v] : reply.headers) res.set_header(k, v);
        if (reply.stream) {
            auto stream = reply.stream;
            res.set_chunked_content_provider(reply.contentType, [stream](size_t, httplib::DataSink& sink) {
                std::string piece;
                if (!stream(piece)) {
                    sink.done();
                    return true;
                }
                return sink.write(piece.data(), piece.size());
            });
        } else if (!reply.body.empty() && reply.bytesPerSecond > 0) {
            auto body = std::make_shared<const std::string>(std::move(reply.body));
            const double rate = reply.bytesPerSecond;
            const auto begun = std::chrono::steady_clock::now();
            // Pieces of about 10 ms each, every one sent when the pace allows it.
            const std::size_t piece = std::max<std::size_t>(512, static_cast<std::size_t>(rate / 100));
            res.set_content_provider(body->size(), reply.contentType,
                                     [body, rate, begun, piece](size_t offset, size_t length, httplib::DataSink& sink) {
                                         std::this_thread::sleep_until(
                                             begun + std::chrono::duration_cast<std::chrono::steady_clock::duration>(
                                                         std::chrono::duration<double>(offset / rate)));
                                         return sink.write(body->data() + offset, std::min(length, piece));
                                     });
        } else if (!reply.body.empty()) {
            res.set_content(reply.body, reply.contentType.c_str());
        }
    }
};

LoopbackServer::LoopbackServer(const CertificatePair& pair) : impl_(std::make_unique<Impl>(pair)) {
    if (!impl_->server.is_valid()) throw std::runtime_error("the loopback server could not load its certificate");
    impl_->server.set_tcp_nodelay(true);
    impl_->server.set_keep_alive_max_count(1000);
    // Stopping waits for idle keep-alive connections to time out.
    impl_->server.set_keep_alive_timeout(1);
    auto handler = [this](const httplib::Request& req, httplib::Response& res) { impl_->handle(req, res); };
    impl_->server.Get(".*", handler);
    impl_->server.Post(".*", handler);
    impl_->server.Put(".*", handler);
    impl_->server.Delete(".*", handler);
    port_ = impl_->server.bind_to_any_port("127.0.0.1");
    if (port_ <= 0) throw std::runtime_error("the loopback server could not bind");
    impl_->thread = std::thread([this] { impl_->server.listen_after_bind(); });
    while (!impl_->server.is_running()) std::this_thread::sleep_for(std::chrono::milliseconds(1));
}

LoopbackServer::~LoopbackServer() { stop(); }

void LoopbackServer::stop() {
    impl_->server.stop();
    if (impl_->thread.joinable()) impl_->thread.join();
}

void LoopbackServer::route(const std::string& method, const std::string& path, Handler handler) {
    std::lock_guard lock(impl_->mutex);
    impl_->routes[method + " " + path] = std::move(handler);
}

void LoopbackServer::script(const std::string& method, const std::string& path, std::vector<CannedReply> replies) {
    auto state = std::make_shared<std::pair<std::mutex, std::vector<CannedReply>>>();
    state->second = std::move(replies);
    auto next = std::make_shared<std::size_t>(0);
    route(method, path, [state, next](const RecordedRequest&) {
        std::lock_guard lock(state->first);
        const auto& list = state->second;
        const std::size_t i = std::min(*next, list.size() - 1);
        ++*next;
        return list[i];
    });
}

std::string LoopbackServer::base() const { return "https://127.0.0.1:" + std::to_string(port_); }

void LoopbackServer::keepRecords(bool keep) {
    std::lock_guard lock(impl_->mutex);
    impl_->keeping = keep;
}

std::vector<RecordedRequest> LoopbackServer::requests() const {
    std::lock_guard lock(impl_->mutex);
    return impl_->recorded;
}

std::size_t LoopbackServer::count(const std::string& method, const std::string& path) const {
    std::lock_guard lock(impl_->mutex);
    return static_cast<std::size_t>(std::count_if(impl_->recorded.begin(), impl_->recorded.end(),
                                                  [&](const auto& r) { return r.method == method && r.path == path; }));
}

std::vector<double> LoopbackServer::arrivals(const std::string& path) const {
    std::lock_guard lock(impl_->mutex);
    std::vector<double> out;
    for (const auto& [p, t] : impl_->times)
        if (p == path) out.push_back(t);
    return out;
}

}  // namespace mixlo::test
