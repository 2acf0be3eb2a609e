// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

#include <functional>
#include <map>
#include <memory>
#include <mutex>
#include <string>
#include <utility>
#include <vector>

#include "tests/support/streaming/TestCertificates.h"

namespace mixlo::test {

struct RecordedRequest {
    std::string method;
    std::string path;                               // decoded
    std::string rawPath;                            // as sent, still encoded
    std::multimap<std::string, std::string> query;  // decoded
    std::map<std::string, std::string> headers;     // names in lower case
    std::string body;
    std::map<std::string, std::string> form;  // the body, when it was form-encoded
    std::string header(const std::string& name) const {
        auto it = headers.find(name);
        return it == headers.end() ? std::string() : it->second;
    }
};

struct CannedReply {
    CannedReply() = default;
    CannedReply(int status, std::string body = {}, std::vector<std::pair<std::string, std::string>> headers = {},
                std::string contentType = "application/json")
        : status(status), body(std::move(body)), contentType(std::move(contentType)), headers(std::move(headers)) {}

    int status = 200;
    std::string body;
    std::string contentType = "application/json";
    std::vector<std::pair<std::string, std::string>> headers;
    // When set, the body is streamed from it in pieces until it answers false
    // (an endless stream when it never does).
    std::function<bool(std::string& piece)> stream;
    // When above 0, the body is sent at this pace (with its length known
    // up front), as a slow network would.
    double bytesPerSecond = 0;
};

// An HTTPS server on 127.0.0.1 and an ephemeral port, with keep-alive and
// TCP_NODELAY, that answers by method and path and records every request.
// Unrouted requests get 404; a Range header is the handler's to answer.
// Stops in its destructor.
class LoopbackServer {
public:
    using Handler = std::function<CannedReply(const RecordedRequest&)>;

    explicit LoopbackServer(const CertificatePair& pair = TestCertificates::forProgram().trusted);
    ~LoopbackServer();
    LoopbackServer(const LoopbackServer&) = delete;
    LoopbackServer& operator=(const LoopbackServer&) = delete;

    void route(const std::string& method, const std::string& path, Handler handler);
    // Answers in turn; the last reply repeats.
    void script(const std::string& method, const std::string& path, std::vector<CannedReply> replies);

    // Stops serving and waits for the requests being answered; the destructor does it too.
    void stop();

    std::string base() const;
    int port() const { return port_; }
    // Whether later requests are recorded (they are from the start). A
    // measurement of the client's memory turns it off: the log is the
    // server's, and it grows with every request.
    void keepRecords(bool keep);
    std::vector<RecordedRequest> requests() const;
    std::size_t count(const std::string& method, const std::string& path) const;
    // Arrival times (seconds on the server's steady clock) of the requests to `path`.
    std::vector<double> arrivals(const std::string& path) const;

private:
    struct Impl;
    std::unique_ptr<Impl> impl_;
    int port_ = 0;
};

}  // namespace mixlo::test
