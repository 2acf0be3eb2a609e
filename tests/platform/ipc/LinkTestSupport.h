// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

#include <poll.h>
#include <sys/socket.h>
#include <sys/un.h>
#include <unistd.h>

#include <cstring>
#include <memory>
#include <optional>
#include <string>
#include <vector>

#include "platform/ipc/LinkFrame.h"
#include "platform/ipc/LocalLink.h"
#include "platform/runtime/RunLoop.h"
#include "tests/support/TempFolder.h"

namespace mixlo::test {

inline ipc::LinkOptions linkOptions(const std::string& folder, bool serving) {
    ipc::LinkOptions options;
    options.name = "test link";
    options.folder = folder;
    options.socketName = "link.sock";
    options.lockName = "link.lock";
    options.serverName = "TestServer";
    options.role = serving ? "server" : "client";
    options.peerRole = serving ? "client" : "server";
    return options;
}

// What one end of a link saw, on the main thread.
struct LinkEnd {
    std::vector<ipc::ConnectionID> connected;
    std::vector<ipc::ConnectionID> disconnected;
    std::vector<Dictionary> received;
    std::string refuseType;  // frames of this "type" fail the check
    std::unique_ptr<ipc::LocalLink> link;

    ipc::LinkHandlers handlers() {
        ipc::LinkHandlers h;
        std::string refused = refuseType;
        h.check = [refused](const Dictionary& frame) {
            return frame.get("type").stringValue() == refused ? std::string("a wrong type") : std::string();
        };
        h.connected = [this](ipc::ConnectionID id, pid_t) { connected.push_back(id); };
        h.received = [this](ipc::ConnectionID, const Dictionary& frame) { received.push_back(frame); };
        h.disconnected = [this](ipc::ConnectionID id) { disconnected.push_back(id); };
        return h;
    }
    bool serve(const std::string& folder) {
        link = ipc::LocalLink::serve(linkOptions(folder, true), handlers());
        return link != nullptr;
    }
    void connect(const std::string& folder) { link = ipc::LocalLink::connect(linkOptions(folder, false), handlers()); }
};

inline bool runUntil(const std::function<bool()>& predicate, double seconds = 3.0) {
    return RunLoop::main().runUntil(predicate, seconds);
}

inline Dictionary message(const std::string& identifier, Value contents = Value(Dictionary{})) {
    return Dictionary{{"type", "message"}, {"identifier", identifier}, {"contents", contents}};
}

// A peer written by hand, to send what a well-behaved end never would.
class RawPeer {
public:
    explicit RawPeer(const std::string& socketPath) {
        fd_ = socket(AF_UNIX, SOCK_STREAM | SOCK_CLOEXEC, 0);
        sockaddr_un address{};
        address.sun_family = AF_UNIX;
        std::strncpy(address.sun_path, socketPath.c_str(), sizeof address.sun_path - 1);
        if (::connect(fd_, reinterpret_cast<sockaddr*>(&address), sizeof address) != 0) {
            close(fd_);
            fd_ = -1;
        }
    }
    ~RawPeer() {
        if (fd_ >= 0) close(fd_);
    }
    bool isOpen() const { return fd_ >= 0; }

    void sendBytes(const Data& bytes) {
        [[maybe_unused]] auto n = ::send(fd_, bytes.data(), bytes.size(), MSG_NOSIGNAL);
    }
    // A header and body as given, valid or not.
    void sendBody(const Data& body) {
        auto size = static_cast<std::uint32_t>(body.size());
        Data bytes{std::uint8_t(size >> 24), std::uint8_t(size >> 16), std::uint8_t(size >> 8), std::uint8_t(size)};
        bytes.insert(bytes.end(), body.begin(), body.end());
        sendBytes(bytes);
    }
    void sendFrame(const Dictionary& frame) { sendBytes(*ipc::encodeFrame(frame)); }
    void sendHello(std::int64_t protocol = 1, const std::string& role = "client") {
        sendFrame(Dictionary{{"type", "hello"}, {"protocol", Value(protocol)}, {"role", role}});
    }

    // The next frame within `seconds`, or nothing on end of stream or time out.
    std::optional<Dictionary> readFrame(double seconds = 3.0) {
        std::uint8_t header[4];
        if (!readExactly(header, 4, seconds)) return std::nullopt;
        auto length = ipc::frameBodyLength(header);
        if (!length) return std::nullopt;
        Data body(*length);
        if (!readExactly(body.data(), body.size(), seconds)) return std::nullopt;
        std::string reason;
        return ipc::decodeFrameBody(body.data(), body.size(), &reason);
    }
    // True when the other end closes within `seconds` (anything it sent first is skipped).
    bool closedByPeer(double seconds = 3.0) {
        std::uint8_t chunk[4096];
        for (;;) {
            pollfd p{fd_, POLLIN, 0};
            if (poll(&p, 1, static_cast<int>(seconds * 1000)) <= 0) return false;
            ssize_t n = recv(fd_, chunk, sizeof chunk, 0);
            if (n <= 0) return true;
        }
    }

private:
    bool readExactly(std::uint8_t* out, std::size_t size, double seconds) {
        std::size_t got = 0;
        while (got < size) {
            pollfd p{fd_, POLLIN, 0};
            if (poll(&p, 1, static_cast<int>(seconds * 1000)) <= 0) return false;
            ssize_t n = recv(fd_, out + got, size - got, 0);
            if (n <= 0) return false;
            got += static_cast<std::size_t>(n);
        }
        return true;
    }
    int fd_ = -1;
};

}  // namespace mixlo::test
