// SPDX-License-Identifier: GPL-3.0-or-later
// TXT lookups against a UDP responder of the test's own on 127.0.0.1.
#include <arpa/inet.h>
#include <gtest/gtest.h>
#include <netinet/in.h>
#include <poll.h>
#include <sys/socket.h>
#include <unistd.h>

#include <atomic>
#include <mutex>
#include <string>
#include <thread>
#include <vector>

#include "platform/net/DnsTxtLookup.h"
#include "platform/runtime/RunLoop.h"

namespace mixlo {
namespace {

// Answers every query as `mode` says, on an ephemeral port; logs the names asked for.
class LoopbackResponder {
public:
    enum class Mode { Items, NotFound, ServerFailure, Silence, Truncated, Malformed, Overlong };

    LoopbackResponder() {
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
    ~LoopbackResponder() {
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
    std::vector<std::string> queries() const {
        std::lock_guard lock(mutex_);
        return queries_;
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

using Mode = LoopbackResponder::Mode;

TEST(DnsTxtLookupTest, ReadsTheItemsOrTellsWhyNot) {
    LoopbackResponder responder;
    const std::vector<std::string> items{"url=https://panel.example/p", "p=0:1,3:30", "", "s=x-app",
                                         std::string("nul\0byte", 8)};
    std::vector<std::string> big;
    for (int i = 0; i < 40; ++i) big.push_back(std::string(200, 'a'));  // past 4096 bytes
    struct Case {
        Mode mode;
        std::vector<std::string> items;
        std::optional<DnsErrorCode> error;
    } cases[] = {
        {Mode::Items, items, std::nullopt},
        {Mode::Items, {}, std::nullopt},
        {Mode::NotFound, {}, DnsErrorCode::NotFound},
        {Mode::ServerFailure, {}, DnsErrorCode::Failed},
        {Mode::Truncated, items, DnsErrorCode::Truncated},
        {Mode::Items, big, DnsErrorCode::Truncated},
        {Mode::Malformed, {}, DnsErrorCode::Failed},
        {Mode::Overlong, {"a"}, DnsErrorCode::Failed},
    };
    for (const Case& c : cases) {
        responder.script(c.mode, c.items);
        Ref<Error> error;
        auto got = DnsTxtQuery::run("_panel.mixlo.test", responder.server(), &error);
        if (c.error) {
            EXPECT_FALSE(got) << int(c.mode);
            ASSERT_TRUE(error) << int(c.mode);
            EXPECT_EQ(error->domain(), kDnsErrorDomain);
            EXPECT_EQ(error->code(), static_cast<std::int64_t>(*c.error)) << int(c.mode) << error->description();
        } else {
            ASSERT_TRUE(got) << int(c.mode) << (error ? error->description() : "");
            EXPECT_EQ(*got, c.items);
        }
    }
    EXPECT_EQ(responder.queries().front(), "_panel.mixlo.test");

    // Requests that are refused before anything is sent.
    const std::size_t asked = responder.queries().size();
    for (const auto& [name, server] :
         std::vector<std::pair<std::string, std::string>>{{"", responder.server()},
                                                          {std::string(254, 'a'), responder.server()},
                                                          {std::string("a\0b", 3), responder.server()},
                                                          {"ok.test", "127.0.0.1"},
                                                          {"ok.test", "localhost:53"},
                                                          {"ok.test", "127.0.0.1:99999"}}) {
        Ref<Error> error;
        EXPECT_FALSE(DnsTxtQuery::run(name, server, &error));
        ASSERT_TRUE(error);
        EXPECT_EQ(error->code(), static_cast<std::int64_t>(DnsErrorCode::BadRequest)) << server;
    }
    EXPECT_EQ(responder.queries().size(), asked);
}

TEST(DnsTxtLookupTest, ReportsOnTheMainLoopAndDropsWhatComesAfterTheGuardOrANewStart) {
    LoopbackResponder responder;
    auto lookup = make<DnsTxtLookup>(responder.server());
    std::vector<std::string> results;
    auto record = [&](std::optional<std::vector<std::string>> items, Ref<Error> error) {
        EXPECT_TRUE(isMainThread());
        results.push_back(items ? (items->empty() ? "(none)" : items->front())
                                : "error " + std::to_string(error->code()));
    };

    responder.script(Mode::Items, {"first"});
    lookup->start("a.test", 30.0, record);
    responder.script(Mode::Items, {"second"});
    ASSERT_TRUE(RunLoop::main().runUntil([&] { return !results.empty(); }, 30.0));
    // The responder may have answered the first start before the script changed: either way one result.
    RunLoop::main().runUntil([] { return false; }, 0.2);
    EXPECT_EQ(results.size(), 1u);
    EXPECT_FALSE(lookup->isRunning());

    // A newer start drops the older one's result; a silent server meets the guard.
    results.clear();
    responder.script(Mode::Silence);
    lookup->start("quiet.test", 0.3, record);
    ASSERT_TRUE(RunLoop::main().runUntil([&] { return !results.empty(); }, 30.0));
    EXPECT_EQ(results, std::vector<std::string>{"error " + std::to_string(int(DnsErrorCode::TimedOut))});
    responder.script(Mode::Items, {"late"});
    lookup->start("b.test", 30.0, record);
    lookup->start("c.test", 30.0, record);
    ASSERT_TRUE(RunLoop::main().runUntil([&] { return results.size() == 2; }, 30.0));
    RunLoop::main().runUntil([] { return false; }, 0.3);
    EXPECT_EQ(results, (std::vector<std::string>{"error " + std::to_string(int(DnsErrorCode::TimedOut)), "late"}));

    // A cancelled lookup reports nothing.
    lookup->start("d.test", 30.0, record);
    lookup->cancel();
    RunLoop::main().runUntil([] { return false; }, 0.5);
    EXPECT_EQ(results.size(), 2u);
}

}  // namespace
}  // namespace mixlo
