// SPDX-License-Identifier: GPL-3.0-or-later
#include "platform/runtime/PathText.h"

#include "platform/runtime/Utf8.h"

namespace mixlo {

namespace {

int hexDigit(char c) {
    if (c >= '0' && c <= '9') return c - '0';
    if (c >= 'A' && c <= 'F') return c - 'A' + 10;
    if (c >= 'a' && c <= 'f') return c - 'a' + 10;
    return -1;
}

}  // namespace

std::string storedTextForPath(std::string_view path) {
    static constexpr char kHex[] = "0123456789ABCDEF";
    std::string out;
    out.reserve(path.size());
    std::size_t at = 0;
    while (at < path.size()) {
        const auto byte = static_cast<unsigned char>(path[at]);
        const std::size_t length = byte == '%' ? 0 : utf8SequenceLength(path.substr(at));
        if (length > 0) {
            out.append(path.substr(at, length));
            at += length;
            continue;
        }
        out += '%';
        out += kHex[byte >> 4];
        out += kHex[byte & 0xF];
        ++at;
    }
    return out;
}

std::string pathForStoredText(std::string_view text) {
    std::string out;
    out.reserve(text.size());
    for (std::size_t at = 0; at < text.size(); ++at) {
        if (text[at] == '%' && at + 2 < text.size() && hexDigit(text[at + 1]) >= 0 && hexDigit(text[at + 2]) >= 0) {
            out += static_cast<char>(hexDigit(text[at + 1]) << 4 | hexDigit(text[at + 2]));
            at += 2;
            continue;
        }
        out += text[at];
    }
    return out;
}

}  // namespace mixlo
