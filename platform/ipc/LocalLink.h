// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

#include <sys/types.h>

#include <cstdint>
#include <functional>
#include <memory>
#include <string>

#include "platform/runtime/Error.h"
#include "platform/runtime/Value.h"

namespace mixlo::ipc {

// A private link between two programs of one user over a Unix-domain stream
// socket in a checked 0700 folder. One side serves (holding a lock file so a
// second server stays off), the other connects and retries every second.
// Peers of another uid are refused (root included). Each connection starts
// with a "hello" frame each way naming the protocol and the sender's role;
// then frames go both ways; a connection silent past the hello deadline is
// closed. One I/O thread reads, decodes and checks frames and hands them to
// the main run loop; the main thread sends.
struct LinkOptions {
    std::string name;        // in warnings: "watch link"
    std::string folder;      // the runtime folder
    std::string socketName;  // "watch.sock"
    std::string lockName;    // serving side: "watch.lock"
    std::string serverName;  // who serves, in the busy warning: "MixloApp"
    std::string role;        // our role in the hello frame
    std::string peerRole;    // the role a peer must name
    std::int64_t protocol = 1;
    std::size_t maxConnections = 8;
    std::size_t maxQueuedBytes = 4 * 1024 * 1024;
    int maxRefusals = 20;
    double retryInterval = 1.0;  // connecting side
    // A connection that sends no hello within this is closed; when every
    // place is taken, the oldest one still without a hello makes room for
    // a newcomer, so silent connections cannot lock a real peer out.
    double helloDeadline = 5.0;
    // Warnings about refused, dropped and silent peers: at most this many
    // a window, then one line saying how many were left out.
    int warningsPerWindow = 5;
    double warningWindow = 10.0;
    // Frames of one connection handed to the main run loop and not yet
    // handled: past this the connection is not read until the main loop
    // catches up, so a peer that sends faster than the program handles its
    // requests waits in its socket rather than in the program's memory.
    int maxUnhandledFrames = 64;
};

using ConnectionID = std::uint64_t;

struct LinkHandlers {
    // I/O thread: an empty answer accepts the frame, any other is the reason to refuse it.
    std::function<std::string(const Dictionary& frame)> check;
    // Main run loop.
    std::function<void(ConnectionID, pid_t)> connected;
    std::function<void(ConnectionID, const Dictionary& frame)> received;
    std::function<void(ConnectionID)> disconnected;
};

class LocalLink {
public:
    // The serving side; null (with one warning and *error) when the folder or
    // the socket's place is unsafe or another server holds the lock.
    static std::unique_ptr<LocalLink> serve(LinkOptions options, LinkHandlers handlers, Ref<Error>* error = nullptr);
    // The connecting side: it connects whenever a server listens.
    static std::unique_ptr<LocalLink> connect(LinkOptions options, LinkHandlers handlers);

    ~LocalLink();
    LocalLink(const LocalLink&) = delete;
    LocalLink& operator=(const LocalLink&) = delete;

    // Main thread. Sends at once when the socket takes the bytes, else queues.
    // A queued, unsent frame with the same non-empty `replaceKey` is replaced
    // in place. A peer whose queue passes the bound is disconnected. False
    // when the frame cannot be framed or the connection is gone.
    bool send(ConnectionID connection, const Dictionary& frame, const std::string& replaceKey = {});
    void sendToAll(const Dictionary& frame, const std::string& replaceKey = {});

    struct State;

private:
    explicit LocalLink(std::shared_ptr<State> state);
    std::shared_ptr<State> state_;
};

}  // namespace mixlo::ipc
