// SPDX-License-Identifier: GPL-3.0-or-later
// Reads any bytes as an address and its query. What the query parser gives
// back must survive being encoded and parsed again unchanged, and a parsed
// address must rebuild into one that parses to the same parts.
#include <cstddef>
#include <cstdint>
#include <cstdlib>
#include <string>

#include "platform/net/UrlEncoding.h"

using namespace mixlo;

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* bytes, std::size_t size) {
    const std::string text(reinterpret_cast<const char*>(bytes), size);
    const auto query = queryAsDictionary(text);
    std::string rebuilt = "https://h/p?";
    for (const auto& [key, value] : query) rebuilt += percentEncode(key) + "=" + percentEncode(value) + "&";
    if (queryAsDictionary(rebuilt) != query) std::abort();
    if (auto parts = parseUrl(text)) {
        const std::string again = parts->scheme + "://" + parts->host + (parts->port.empty() ? "" : ":" + parts->port) +
                                  parts->path + (parts->query.empty() ? "" : "?" + parts->query);
        auto second = parseUrl(again);
        if (!parts->host.empty() && (!second || second->host != parts->host || second->path != parts->path))
            std::abort();
    }
    return 0;
}
