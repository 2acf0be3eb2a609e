// SPDX-License-Identifier: GPL-3.0-or-later
#include "platform/net/DnsTxtLookup.h"

#include <arpa/inet.h>
#include <arpa/nameser.h>
#include <netdb.h>
#include <netinet/in.h>
#include <resolv.h>

#include <charconv>
#include <cstring>

#include "platform/runtime/OperationQueue.h"

namespace mixlo {

namespace {

Ref<Error> dnsError(DnsErrorCode code, const std::string& message) {
    return Error::make(kDnsErrorDomain, static_cast<std::int64_t>(code), message);
}

// "a.b.c.d:port" as an IPv4 socket address.
std::optional<sockaddr_in> parseServer(const std::string& server) {
    const std::size_t colon = server.rfind(':');
    if (colon == std::string::npos) return std::nullopt;
    const std::string host = server.substr(0, colon), portText = server.substr(colon + 1);
    unsigned port = 0;
    const auto [end, failure] = std::from_chars(portText.data(), portText.data() + portText.size(), port);
    if (failure != std::errc() || end != portText.data() + portText.size() || port == 0 || port > 65535)
        return std::nullopt;
    sockaddr_in address{};
    address.sin_family = AF_INET;
    address.sin_port = htons(static_cast<std::uint16_t>(port));
    if (::inet_pton(AF_INET, host.c_str(), &address.sin_addr) != 1) return std::nullopt;
    return address;
}

// The resolver's verdict on a failed query, from its own state.
Ref<Error> failureOf(const res_state state, const std::string& name) {
    switch (state->res_h_errno) {
    case HOST_NOT_FOUND:
        return dnsError(DnsErrorCode::NotFound, "No such name: " + name);
    case NO_DATA:
        return dnsError(DnsErrorCode::NoData, "No TXT record for " + name);
    default:
        return dnsError(DnsErrorCode::Failed, "The TXT lookup of " + name + " failed");
    }
}

}  // namespace

std::optional<std::vector<std::string>> DnsTxtQuery::run(const std::string& name, const std::string& server,
                                                         Ref<Error>* error) {
    if (name.empty() || name.size() > kMaxNameBytes || name.find('\0') != std::string::npos) {
        setError(error, dnsError(DnsErrorCode::BadRequest, "Not a DNS name"));
        return std::nullopt;
    }
    std::optional<sockaddr_in> address;
    if (!server.empty() && !(address = parseServer(server))) {
        setError(error, dnsError(DnsErrorCode::BadRequest, "Not an IPv4 server and port: " + server));
        return std::nullopt;
    }
    struct __res_state state;
    std::memset(&state, 0, sizeof state);
    if (::res_ninit(&state) != 0) {
        setError(error, dnsError(DnsErrorCode::Failed, "The resolver could not start"));
        return std::nullopt;
    }
    // A truncated answer comes back to us marked, instead of a retry over TCP.
    state.options |= RES_IGNTC;
    // One try of 3 s per server: three servers stay inside a 10-s guard.
    state.retrans = 3;
    state.retry = 1;
    if (address) {
        state.nscount = 1;
        state.nsaddr_list[0] = *address;
    }
    // Room for any datagram, so a large answer is seen whole and refused as
    // such instead of read cut short.
    std::vector<unsigned char> answer(65536);
    const int length = ::res_nquery(&state, name.c_str(), ns_c_in, ns_t_txt, answer.data(), answer.size());
    Ref<Error> failure = length < 0 ? failureOf(&state, name) : nullptr;
    ::res_nclose(&state);
    if (failure) {
        setError(error, failure);
        return std::nullopt;
    }
    if (static_cast<std::size_t>(length) > kMaxAnswerBytes) {
        setError(error, dnsError(DnsErrorCode::Truncated, "The TXT answer for " + name + " is too large"));
        return std::nullopt;
    }
    ns_msg message;
    if (::ns_initparse(answer.data(), length, &message) != 0) {
        setError(error, dnsError(DnsErrorCode::Failed, "The TXT answer for " + name + " cannot be read"));
        return std::nullopt;
    }
    if (::ns_msg_getflag(message, ns_f_tc)) {
        setError(error, dnsError(DnsErrorCode::Truncated, "The TXT answer for " + name + " was truncated"));
        return std::nullopt;
    }
    std::vector<std::string> items;
    const int count = ns_msg_count(message, ns_s_an);
    for (int i = 0; i < count; ++i) {
        ns_rr record;
        if (::ns_parserr(&message, ns_s_an, i, &record) != 0) {
            setError(error, dnsError(DnsErrorCode::Failed, "The TXT answer for " + name + " cannot be read"));
            return std::nullopt;
        }
        if (ns_rr_type(record) != ns_t_txt || ns_rr_class(record) != ns_c_in) continue;
        const unsigned char* data = ns_rr_rdata(record);
        const std::size_t size = ns_rr_rdlen(record);
        for (std::size_t at = 0; at < size;) {
            const std::size_t itemLength = data[at++];
            if (itemLength > size - at) {
                setError(error, dnsError(DnsErrorCode::Failed, "The TXT answer for " + name + " cannot be read"));
                return std::nullopt;
            }
            items.emplace_back(reinterpret_cast<const char*>(data + at), itemLength);
            at += itemLength;
        }
    }
    return items;
}

DnsTxtLookup::DnsTxtLookup(std::string server)
    : server_(std::move(server)), queue_(std::make_unique<OperationQueue>(1)) {}

DnsTxtLookup::~DnsTxtLookup() {
    cancel();
    queue_.reset();  // waits for a query under way; its result finds no one
}

void DnsTxtLookup::start(const std::string& name, double timeoutSeconds, Completion completion) {
    cancel();
    const std::uint64_t generation = ++generation_;
    completion_ = std::move(completion);
    WeakRef<DnsTxtLookup> weak(this);
    guard_ = RunLoop::main().performAfterDelay(timeoutSeconds, [weak, generation] {
        if (auto self = weak.lock())
            self->finish(generation, std::nullopt, dnsError(DnsErrorCode::TimedOut, "The TXT lookup timed out"));
    });
    queue_->addOperation([weak, generation, name, server = server_](Operation&) {
        Ref<Error> error;
        auto items = DnsTxtQuery::run(name, server, &error);
        RunLoop::main().dispatchAsync([weak, generation, items = std::move(items), error]() mutable {
            if (auto self = weak.lock()) self->finish(generation, std::move(items), error);
        });
    });
}

void DnsTxtLookup::cancel() {
    ++generation_;
    completion_ = nullptr;
    if (guard_) guard_->invalidate();
    guard_ = nullptr;
}

void DnsTxtLookup::finish(std::uint64_t generation, std::optional<std::vector<std::string>> items, Ref<Error> error) {
    if (generation != generation_ || !completion_) return;
    Completion completion = std::move(completion_);
    completion_ = nullptr;
    if (guard_) guard_->invalidate();
    guard_ = nullptr;
    ++generation_;
    completion(std::move(items), std::move(error));
}

}  // namespace mixlo
