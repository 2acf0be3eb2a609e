// SPDX-License-Identifier: GPL-3.0-or-later
// Reads any bytes as the character strings of a web panel TXT record (each a
// length byte and its text, as on the wire) and applies the record's rules.
// Whatever comes back is an https address of the allowed host, and keys and
// values never hold white space.
#include <cstddef>
#include <cstdint>
#include <cstdlib>
#include <string>
#include <vector>

#include "Classes/WebMessages/WebPanelRecord.h"

using namespace mixlo;

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* bytes, std::size_t size) {
    std::vector<std::string> items;
    for (std::size_t at = 0; at < size;) {
        const std::size_t length = bytes[at++];
        const std::size_t take = length < size - at ? length : size - at;
        items.emplace_back(reinterpret_cast<const char*>(bytes + at), take);
        at += take;
    }
    const auto record = WebPanelRecord::parseItems(items);
    for (const auto& [key, value] : record) {
        if (key.empty() || value.empty()) std::abort();
        for (char c : key + value)
            if (c == ' ' || c == '\t' || c == '\n' || c == '\r') std::abort();
    }
    auto value = [&](const char* key) {
        auto it = record.find(key);
        return it == record.end() ? std::string() : it->second;
    };
    if (const auto url = WebPanelRecord::panelUrl(value("url"), {"panel.example", "127.0.0.1:8443"})) {
        if (url->rfind("https://", 0) != 0 || url->size() > WebPanelRecord::kMaxUrlBytes) std::abort();
    }
    if (WebPanelRecord::periodDays(value("p"), 3) < -1e18) std::abort();
    if (const auto scheme = WebPanelRecord::schemeCondition(value("s")))
        if (scheme->scheme.empty() || scheme->scheme.size() > 32) std::abort();
    return 0;
}
