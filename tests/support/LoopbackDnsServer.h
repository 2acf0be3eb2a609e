// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

#include <arpa/inet.h>
#include <netinet/in.h>
#include <poll.h>
#include <sys/socket.h>
#include <unistd.h>

#include <algorithm>
#include <atomic>
#include <cstdint>
#include <iterator>
#include <mutex>
#include <string>
#include <thread>
#include <vector>

namespace mixlo::test {

// A DNS server on UDP 127.0.0.1 and an ephemeral port for the resolver's
// tests: answers every query as its script says (TXT items, no such name, a
// server failure, silence, a truncated or malformed answer, a string running
// past its record, a reply with another query's ID) and logs every query.
class LoopbackDnsServer {
public:
    enum class Mode { Items, NotFound, ServerFailure, Silence, Truncated, Malformed, Overlong, WrongId };

    LoopbackDnsServer() {
        socket_ = ::socket(AF_INET, SOCK_DGRAM | SOCK_CLOEXEC, 0);
        sockaddr_in address{};
        address.sin_family = AF_INET;
        address.sin_addr.s_addr = htonl(INADDR_LOOPBACK);
        ::bind(socket_, reinterpret_cast<sockaddr*>(&address), sizeof address);
        socklen_t length = sizeof address;
        ::getsockname(socket_, reinterpret_cast<sockaddr*>(&address), &length);
        port_ = ntohs(address.sin_port);
        thread_ = std::thread([this] { serve(); });
    }
    ~LoopbackDnsServer() {
        stop_ = true;
        thread_.join();
        ::close(socket_);
    }
    std::string server() const { return "127.0.0.1:" + std::to_string(port_); }
    void script(Mode mode, std::vector<std::string> items = {}) {
        std::lock_guard lock(mutex_);
        mode_ = mode;
        items_ = std::move(items);
    }
    // The names asked for, in order.
    std::vector<std::string> queries() const {
        std::lock_guard lock(mutex_);
        return queries_;
    }
    // How many queries asked for TXT records of `name`.
    std::size_t count(const std::string& name) const {
        std::lock_guard lock(mutex_);
        return static_cast<std::size_t>(std::count(queries_.begin(), queries_.end(), name));
    }

private:
    void serve() {
        std::vector<unsigned char> buffer(65536);
        while (!stop_) {
            pollfd waiting{socket_, POLLIN, 0};
            if (::poll(&waiting, 1, 50) <= 0) continue;
            sockaddr_in peer{};
            socklen_t peerLength = sizeof peer;
            const ssize_t got =
                ::recvfrom(socket_, buffer.data(), buffer.size(), 0, reinterpret_cast<sockaddr*>(&peer), &peerLength);
            if (got < 12) continue;
            std::vector<unsigned char> query(buffer.begin(), buffer.begin() + got);
            auto reply = answer(query);
            if (!reply.empty())
                ::sendto(socket_, reply.data(), reply.size(), 0, reinterpret_cast<sockaddr*>(&peer), peerLength);
        }
    }

    std::vector<unsigned char> answer(const std::vector<unsigned char>& query) {
        std::lock_guard lock(mutex_);
        // The question: labels up to the root, then type and class.
        std::size_t at = 12;
        std::string name;
        while (at < query.size() && query[at] != 0) {
            const std::size_t length = query[at++];
            if (!name.empty()) name += '.';
            name.append(reinterpret_cast<const char*>(&query[at]), std::min(length, query.size() - at));
            at += length;
        }
        at += 5;
        if (at > query.size()) return {};
        queries_.push_back(name);
        std::vector<unsigned char> reply(query.begin(), query.begin() + static_cast<std::ptrdiff_t>(at));
        reply[2] = 0x81;  // a response, recursion wanted
        reply[3] = 0x80;  // recursion available
        reply[6] = reply[7] = reply[8] = reply[9] = reply[10] = reply[11] = 0;
        if (mode_ == Mode::WrongId) reply[0] ^= 0x5a;
        switch (mode_) {
        case Mode::Silence:
            return {};
        case Mode::NotFound:
            reply[3] |= 3;
            return reply;
        case Mode::ServerFailure:
            reply[3] |= 2;
            return reply;
        case Mode::Truncated:
            reply[2] |= 0x02;
            break;
        case Mode::Malformed:
            reply[7] = 1;  // one answer that is not there
            reply.push_back(0xc0);
            return reply;
        default:
            break;
        }
        std::vector<unsigned char> data;
        for (const std::string& item : items_) {
            data.push_back(static_cast<unsigned char>(item.size()));
            data.insert(data.end(), item.begin(), item.end());
        }
        if (mode_ == Mode::Overlong) data.push_back(200);  // a string running past the record
        reply[7] = 1;
        const unsigned char record[] = {0xc0, 0x0c, 0, 16, 0, 1, 0, 0, 0, 60};
        reply.insert(reply.end(), std::begin(record), std::end(record));
        reply.push_back(static_cast<unsigned char>(data.size() >> 8));
        reply.push_back(static_cast<unsigned char>(data.size() & 0xff));
        reply.insert(reply.end(), data.begin(), data.end());
        return reply;
    }

    int socket_ = -1;
    std::uint16_t port_ = 0;
    std::atomic<bool> stop_{false};
    std::thread thread_;
    mutable std::mutex mutex_;
    Mode mode_ = Mode::Items;
    std::vector<std::string> items_;
    std::vector<std::string> queries_;
};

}  // namespace mixlo::test
