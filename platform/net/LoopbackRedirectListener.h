// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

#include <functional>
#include <memory>
#include <string>
#include <thread>

#include "platform/runtime/Error.h"

namespace mixlo {

inline constexpr const char* kLoopbackListenerErrorDomain = "mixlo.loopback-listener";

// Where a browser hands a sign-in back to a desktop program: an HTTP
// listener on 127.0.0.1 at a port the system picks, for one request to
// `path`. That request gets `page` and the listener stops at once, so a
// second one finds nothing; requests for other paths get 404 and it listens
// on. A request is read with a cap on its size (8 KiB) and its time (10 s);
// anything else (a bad request line, a NUL byte) gets 400. `received` hears
// the request's target (path and query) on the listener's thread. Closing,
// also by the destructor, stops the thread and frees the port.
class LoopbackRedirectListener {
public:
    using Received = std::function<void(const std::string& target)>;
    static constexpr std::size_t kMaxRequestBytes = 8192;
    static constexpr int kRequestTimeoutMs = 10000;

    static std::unique_ptr<LoopbackRedirectListener> open(std::string path, std::string page, Received received,
                                                          Ref<Error>* error = nullptr);
    ~LoopbackRedirectListener();
    LoopbackRedirectListener(const LoopbackRedirectListener&) = delete;
    LoopbackRedirectListener& operator=(const LoopbackRedirectListener&) = delete;

    int port() const { return port_; }
    // "http://127.0.0.1:PORT" followed by the path.
    std::string redirectURI() const;
    void close();

private:
    LoopbackRedirectListener(int listenFd, int wakeFd, int port, std::string path, std::string page, Received received);
    void run();
    // Answers one connection; true when it was the awaited request.
    bool serve(int client);

    int listenFd_, wakeFd_, port_;
    std::string path_, page_;
    Received received_;
    std::thread thread_;
};

}  // namespace mixlo
