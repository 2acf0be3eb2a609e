// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

#include <cstdint>
#include <functional>
#include <map>
#include <memory>
#include <optional>
#include <string>
#include <vector>

#include "platform/ipc/LocalLink.h"
#include "platform/runtime/Value.h"

namespace mixlo::watch {

// The message exchange between the phone program and the watch program over
// the private local link. Each side keeps the latest dictionary stored per
// identifier; storing one also sends it to the other side, and a received one
// replaces the local copy and reaches that identifier's listener. The phone
// sends all it holds to a watch as it connects, and keeps what watches store
// to itself. The watch sends requests; the phone's handler may answer one.
// Everything is called on the main thread.
class MXAWMessageChannel {
public:
    using Listener = std::function<void(const Dictionary& contents)>;
    using Reply = std::function<void(const Dictionary& contents)>;
    // `reply` is empty when the watch asked for none.
    using RequestHandler = std::function<void(const Dictionary& request, const Reply& reply)>;

    // The phone's side, serving the link in `folder`; null (warned) when the link stays off.
    static std::unique_ptr<MXAWMessageChannel> openPhone(const std::string& folder,
                                                         std::vector<std::string> availableTransitions,
                                                         RequestHandler handler);
    // The watch's side: it connects whenever a phone serves `folder`.
    static std::unique_ptr<MXAWMessageChannel> openWatch(const std::string& folder);

    ~MXAWMessageChannel();

    void storeMessage(const std::string& identifier, const Dictionary& contents);
    std::optional<Dictionary> readMessage(const std::string& identifier) const;
    void clearMessage(const std::string& identifier);
    void listenForMessage(const std::string& identifier, Listener listener);
    void stopListeningForMessage(const std::string& identifier);

    // The watch's request; dropped (false) while no phone is connected. With
    // `reply`, the phone's answer reaches it; a lost connection drops it unsaid.
    bool sendRequest(const Dictionary& request, Reply reply = {});
    // The watch: called as the phone comes (true) and goes (false).
    void setConnectionHandler(std::function<void(bool connected)> handler);
    bool isConnected() const { return !peers_.empty(); }
    // The process at the other end of the last connection made.
    pid_t peerPid() const { return peerPid_; }

private:
    MXAWMessageChannel() = default;
    ipc::LinkHandlers linkHandlers(std::function<std::string(const Dictionary&)> check);
    void received(ipc::ConnectionID from, const Dictionary& frame);
    void deliver(const std::string& identifier, const Dictionary& contents);

    bool phone_ = false;
    std::unique_ptr<ipc::LocalLink> link_;
    std::vector<ipc::ConnectionID> peers_;
    Dictionary messages_;
    std::map<std::string, Listener> listeners_;
    RequestHandler requestHandler_;
    std::function<void(bool)> connectionHandler_;
    std::map<std::int64_t, Reply> pendingReplies_;
    std::int64_t nextReplyID_ = 1;
    pid_t peerPid_ = 0;
};

}  // namespace mixlo::watch
