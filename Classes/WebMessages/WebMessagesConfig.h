// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

#include <cstddef>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include "platform/runtime/Error.h"

namespace mixlo {

inline constexpr const char* kWebMessagesConfigErrorDomain = "mixlo.webmessages.config";
enum class WebMessagesConfigError : std::int64_t {
    Missing = 1,    // no file: the features are simply off
    Unsafe = 2,     // not a regular file of the user, or writable by others
    TooLarge = 3,   // past kMaxBytes
    Malformed = 4,  // not JSON, or a key of the wrong type or form
};

// Where the web messages and the web panel are fetched from. Nothing is
// compiled in: without this file both features stay off and nothing is sent.
struct WebMessagesConfig {
    static constexpr std::size_t kMaxBytes = 16 * 1024;

    std::string notificationService;      // https base, no query; empty: no web messages
    std::string panelRecord;              // DNS name of the TXT record; empty: no web panel
    std::vector<std::string> panelHosts;  // host or host:port a panel page may come from
    std::string caFile;                   // empty: the system's authorities
    std::string dnsServer;                // "IPv4:port"; empty: the system's resolvers

    // MIXLO_WEB_MESSAGES_CONFIG, else "<config>/WebMessages.json".
    static std::string path();
    // The file at `path`: a regular file owned by the user, not group- or
    // other-writable, at most kMaxBytes, strict types. None with *error set otherwise.
    static std::optional<WebMessagesConfig> readFile(const std::string& path, Ref<Error>* error = nullptr);
    static std::optional<WebMessagesConfig> parse(std::string_view json, Ref<Error>* error = nullptr);

    // The process's configuration, read once; a file that is there but
    // refused logs one warning. reloadShared() reads it again (tests).
    static const std::optional<WebMessagesConfig>& shared();
    static void reloadShared();
};

}  // namespace mixlo
