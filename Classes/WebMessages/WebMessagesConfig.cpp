// SPDX-License-Identifier: GPL-3.0-or-later
#include "Classes/WebMessages/WebMessagesConfig.h"

#include <arpa/inet.h>
#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cerrno>
#include <cstdlib>
#include <cstring>

#include "platform/net/JsonReply.h"
#include "platform/net/UrlEncoding.h"
#include "platform/runtime/AppFolders.h"
#include "platform/runtime/Log.h"

namespace mixlo {
namespace {

Ref<Error> configError(WebMessagesConfigError code, const std::string& message) {
    return Error::make(kWebMessagesConfigErrorDomain, static_cast<std::int64_t>(code), message);
}

bool isHostCharacter(char c) {
    return (c >= 'a' && c <= 'z') || (c >= 'A' && c <= 'Z') || (c >= '0' && c <= '9') || c == '-' || c == '.';
}

bool isHostName(std::string_view name, std::size_t limit, bool serviceLabels = false) {
    if (name.empty() || name.size() > limit || name.front() == '.' || name.front() == '-') return false;
    for (char c : name)
        if (!isHostCharacter(c) && !(serviceLabels && c == '_')) return false;
    return true;
}

bool isPort(std::string_view text) {
    if (text.empty() || text.size() > 5) return false;
    int port = 0;
    for (char c : text) {
        if (c < '0' || c > '9') return false;
        port = port * 10 + (c - '0');
    }
    return port > 0 && port <= 65535;
}

bool isHostAndPort(std::string_view text) {
    const std::size_t colon = text.find(':');
    if (colon == std::string_view::npos) return isHostName(text, 253);
    return isHostName(text.substr(0, colon), 253) && isPort(text.substr(colon + 1));
}

bool isDnsServer(const std::string& text) {
    const std::size_t colon = text.rfind(':');
    if (colon == std::string::npos || !isPort(std::string_view(text).substr(colon + 1))) return false;
    in_addr address{};
    return inet_pton(AF_INET, text.substr(0, colon).c_str(), &address) == 1;
}

std::string lowerCase(std::string text) {
    for (char& c : text)
        if (c >= 'A' && c <= 'Z') c = static_cast<char>(c - 'A' + 'a');
    return text;
}

std::optional<WebMessagesConfig> sharedConfig;
bool sharedRead = false;

}  // namespace

std::string WebMessagesConfig::path() {
    if (const char* fromEnvironment = std::getenv("MIXLO_WEB_MESSAGES_CONFIG"); fromEnvironment && *fromEnvironment)
        return fromEnvironment;
    return AppFolders::config() + "/WebMessages.json";
}

std::optional<WebMessagesConfig> WebMessagesConfig::parse(std::string_view json, Ref<Error>* error) {
    Ref<Error> jsonError;
    const auto root = parseJsonReply(json, &jsonError);
    if (!root) {
        setError(error,
                 configError(WebMessagesConfigError::Malformed, "not JSON: " + jsonError->localizedDescription()));
        return std::nullopt;
    }
    if (!root->is_object()) {
        setError(error, configError(WebMessagesConfigError::Malformed, "the root is not an object"));
        return std::nullopt;
    }
    auto bad = [&](const std::string& key) {
        setError(error, configError(WebMessagesConfigError::Malformed, "\"" + key + "\" is not valid"));
        return std::nullopt;
    };
    WebMessagesConfig config;
    for (const auto& [key, value] : root->items()) {
        if (key == "panelHosts") {
            if (!value.is_array() || value.size() > 64) return bad(key);
            for (const auto& host : value) {
                if (!host.is_string() || !isHostAndPort(host.get<std::string>())) return bad(key);
                config.panelHosts.push_back(lowerCase(host.get<std::string>()));
            }
            continue;
        }
        if (!value.is_string()) return bad(key);
        const std::string text = value.get<std::string>();
        if (key == "notificationService") {
            if (!isHttpsBase(text)) return bad(key);
            config.notificationService = text;
            while (!config.notificationService.empty() && config.notificationService.back() == '/')
                config.notificationService.pop_back();
        } else if (key == "panelRecord") {
            if (!isHostName(text, 253, true)) return bad(key);
            config.panelRecord = text;
        } else if (key == "caFile") {
            if (text.empty() || text.front() != '/' || text.size() > 4096) return bad(key);
            config.caFile = text;
        } else if (key == "dnsServer") {
            if (!isDnsServer(text)) return bad(key);
            config.dnsServer = text;
        } else {
            setError(error, configError(WebMessagesConfigError::Malformed, "unknown key \"" + key + "\""));
            return std::nullopt;
        }
    }
    return config;
}

std::optional<WebMessagesConfig> WebMessagesConfig::readFile(const std::string& path, Ref<Error>* error) {
    // Non-blocking, so a FIFO planted at the path cannot stall the launch.
    const int fd = ::open(path.c_str(), O_RDONLY | O_CLOEXEC | O_NONBLOCK | O_NOCTTY);
    if (fd < 0) {
        setError(error, configError(errno == ENOENT ? WebMessagesConfigError::Missing : WebMessagesConfigError::Unsafe,
                                    path + ": " + std::strerror(errno)));
        return std::nullopt;
    }
    struct stat info {};
    std::string bytes;
    Ref<Error> failure;
    if (::fstat(fd, &info) != 0 || !S_ISREG(info.st_mode) || info.st_uid != ::geteuid() ||
        (info.st_mode & (S_IWGRP | S_IWOTH)) != 0) {
        failure = configError(WebMessagesConfigError::Unsafe,
                              path + ": not a regular file of this user, or writable by others");
    } else if (info.st_size > static_cast<off_t>(kMaxBytes)) {
        failure = configError(WebMessagesConfigError::TooLarge, path + ": larger than 16 KiB");
    } else {
        bytes.resize(kMaxBytes + 1);
        std::size_t have = 0;
        while (have < bytes.size()) {
            const ssize_t got = ::read(fd, bytes.data() + have, bytes.size() - have);
            if (got < 0 && errno == EINTR) continue;
            if (got <= 0) break;
            have += static_cast<std::size_t>(got);
        }
        bytes.resize(have);
        if (have > kMaxBytes) failure = configError(WebMessagesConfigError::TooLarge, path + ": larger than 16 KiB");
    }
    ::close(fd);
    if (failure) {
        setError(error, failure);
        return std::nullopt;
    }
    Ref<Error> parseError;
    auto config = parse(bytes, &parseError);
    if (!config)
        parseError = configError(WebMessagesConfigError::Malformed, path + ": " + parseError->localizedDescription());
    if (!config) setError(error, parseError);
    return config;
}

const std::optional<WebMessagesConfig>& WebMessagesConfig::shared() {
    if (!sharedRead) reloadShared();
    return sharedConfig;
}

void WebMessagesConfig::reloadShared() {
    sharedRead = true;
    Ref<Error> error;
    sharedConfig = readFile(path(), &error);
    if (!sharedConfig && error->code() != static_cast<std::int64_t>(WebMessagesConfigError::Missing))
        log("Warning: web messages and panels are off: %@", error->localizedDescription());
}

}  // namespace mixlo
