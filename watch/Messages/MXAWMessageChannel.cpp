// SPDX-License-Identifier: GPL-3.0-or-later
#include "watch/Messages/MXAWMessageChannel.h"

#include <algorithm>

#include "watch/Messages/MessageChecks.h"

namespace mixlo::watch {

namespace {

ipc::LinkOptions linkOptions(const std::string& folder, bool phone) {
    ipc::LinkOptions options;
    options.name = "watch link";
    options.folder = folder;
    options.socketName = "watch.sock";
    options.lockName = "watch.lock";
    options.serverName = "MixloApp";
    options.role = phone ? "phone" : "watch";
    options.peerRole = phone ? "watch" : "phone";
    return options;
}

Dictionary messageFrame(const std::string& identifier, const Dictionary& contents) {
    return Dictionary{{"type", "message"}, {"identifier", identifier}, {"contents", Value(contents)}};
}

}  // namespace

ipc::LinkHandlers MXAWMessageChannel::linkHandlers(std::function<std::string(const Dictionary&)> check) {
    ipc::LinkHandlers handlers;
    handlers.check = std::move(check);
    handlers.connected = [this](ipc::ConnectionID id, pid_t pid) {
        peers_.push_back(id);
        peerPid_ = pid;
        if (phone_) {
            for (const auto& [identifier, contents] : messages_)
                link_->send(id, messageFrame(identifier, contents.dictionaryValue()), identifier);
        }
        if (connectionHandler_) connectionHandler_(true);
    };
    handlers.disconnected = [this](ipc::ConnectionID id) {
        peers_.erase(std::remove(peers_.begin(), peers_.end(), id), peers_.end());
        if (!phone_) pendingReplies_.clear();
        if (connectionHandler_) connectionHandler_(false);
    };
    handlers.received = [this](ipc::ConnectionID from, const Dictionary& frame) { received(from, frame); };
    return handlers;
}

std::unique_ptr<MXAWMessageChannel> MXAWMessageChannel::openPhone(const std::string& folder,
                                                                  std::vector<std::string> availableTransitions,
                                                                  RequestHandler handler) {
    std::unique_ptr<MXAWMessageChannel> channel(new MXAWMessageChannel);
    channel->phone_ = true;
    channel->requestHandler_ = std::move(handler);
    auto check = [transitions = std::move(availableTransitions)](const Dictionary& frame) {
        return checkFrameFromWatch(frame, transitions);
    };
    channel->link_ = ipc::LocalLink::serve(linkOptions(folder, true), channel->linkHandlers(std::move(check)));
    if (!channel->link_) return nullptr;
    return channel;
}

std::unique_ptr<MXAWMessageChannel> MXAWMessageChannel::openWatch(const std::string& folder) {
    std::unique_ptr<MXAWMessageChannel> channel(new MXAWMessageChannel);
    channel->link_ = ipc::LocalLink::connect(linkOptions(folder, false), channel->linkHandlers(checkFrameFromPhone));
    if (!channel->link_) return nullptr;
    return channel;
}

MXAWMessageChannel::~MXAWMessageChannel() = default;

void MXAWMessageChannel::received(ipc::ConnectionID from, const Dictionary& frame) {
    const std::string type = frame.get("type").stringValue();
    if (type == "message") {
        deliver(frame.get("identifier").stringValue(), frame.get("contents").dictionaryValue());
    } else if (type == "request") {
        if (!requestHandler_) return;
        Reply reply;
        if (Value replyID = frame.get("replyID"); !replyID.isNil()) {
            reply = [this, from, id = replyID.int64Value()](const Dictionary& contents) {
                link_->send(from, Dictionary{{"type", "reply"}, {"replyID", Value(id)}, {"contents", Value(contents)}});
            };
        }
        requestHandler_(frame.get("request").dictionaryValue(), reply);
    } else if (type == "reply") {
        auto pending = pendingReplies_.find(frame.get("replyID").int64Value());
        if (pending == pendingReplies_.end()) return;
        Reply reply = std::move(pending->second);
        pendingReplies_.erase(pending);
        reply(frame.get("contents").dictionaryValue());
    }
}

void MXAWMessageChannel::deliver(const std::string& identifier, const Dictionary& contents) {
    messages_.set(identifier, Value(contents));
    auto listener = listeners_.find(identifier);
    if (listener == listeners_.end()) return;
    Listener call = listener->second;  // the listener may stop listening while it runs
    call(contents);
}

void MXAWMessageChannel::storeMessage(const std::string& identifier, const Dictionary& contents) {
    messages_.set(identifier, Value(contents));
    link_->sendToAll(messageFrame(identifier, contents), identifier);
}

std::optional<Dictionary> MXAWMessageChannel::readMessage(const std::string& identifier) const {
    const Value* stored = messages_.find(identifier);
    if (!stored) return std::nullopt;
    return stored->dictionaryValue();
}

void MXAWMessageChannel::clearMessage(const std::string& identifier) { messages_.remove(identifier); }

void MXAWMessageChannel::listenForMessage(const std::string& identifier, Listener listener) {
    listeners_[identifier] = std::move(listener);
}

void MXAWMessageChannel::stopListeningForMessage(const std::string& identifier) { listeners_.erase(identifier); }

bool MXAWMessageChannel::sendRequest(const Dictionary& request, Reply reply) {
    if (peers_.empty()) return false;
    Dictionary frame{{"type", "request"}, {"request", Value(request)}};
    std::int64_t id = 0;
    if (reply) {
        id = nextReplyID_++;
        frame.set("replyID", Value(id));
    }
    if (!link_->send(peers_.front(), frame)) return false;
    if (reply) pendingReplies_.emplace(id, std::move(reply));
    return true;
}

void MXAWMessageChannel::setConnectionHandler(std::function<void(bool)> handler) {
    connectionHandler_ = std::move(handler);
}

}  // namespace mixlo::watch
