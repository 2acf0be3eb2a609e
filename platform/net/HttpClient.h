// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

#include <cstddef>
#include <cstdint>
#include <functional>
#include <memory>
#include <string>
#include <utility>
#include <vector>

#include "platform/runtime/Error.h"

namespace mixlo {

class RunLoop;

inline constexpr const char* kHttpErrorDomain = "mixlo.http";
// Transport failures carry libcurl's code; these are ours.
enum HttpErrorCode { kHttpBodyTooLarge = 10001, kHttpHeadersTooLarge = 10002, kHttpBadURL = 10003 };

// A reply whose status or content the caller does not accept; the code is the status.
inline constexpr const char* kHttpStatusErrorDomain = "mixlo.http.status";
Ref<Error> httpStatusError(long status, const std::string& where);

using HttpHeaders = std::vector<std::pair<std::string, std::string>>;

struct HttpRequest {
    std::string method = "GET";
    std::string url;  // https only
    HttpHeaders headers;
    std::string body;
    std::size_t bodyLimit = 8 * 1024 * 1024;
    int maxRedirects = 0;  // followed only to https
    std::string caFile;    // empty: the system's authorities
    long connectTimeoutSeconds = 10;
    long totalTimeoutSeconds = 30;
    // Asks for gzip and decodes it; bodyLimit then counts the decoded bytes.
    bool acceptGzip = false;
};

struct HttpResponse {
    long status = 0;
    HttpHeaders headers;  // names in lower case
    std::string body;
    // The value of the last header named `name` (lower case), or empty.
    std::string header(const std::string& name) const;
};

// One network thread running a libcurl multi handle: connections are reused
// per host, peers and host names always verified, only https spoken, bodies
// capped. Completions are posted to the given run loop (the main one by
// default), where each request's one log line is written just before its
// completion runs: method, host and path; never the query, headers or bodies.
class HttpClient {
public:
    using Completion = std::function<void(HttpResponse, Ref<Error>)>;

    HttpClient();
    ~HttpClient();  // fails what is still in flight, without calling back
    HttpClient(const HttpClient&) = delete;
    HttpClient& operator=(const HttpClient&) = delete;

    void send(HttpRequest request, Completion completion, RunLoop* deliverOn = nullptr);

private:
    struct Impl;
    std::unique_ptr<Impl> impl_;
};

}  // namespace mixlo
