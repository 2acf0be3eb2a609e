// SPDX-License-Identifier: GPL-3.0-or-later
#include "platform/net/JsonReply.h"

namespace mixlo {

namespace {

// The deepest nesting of brackets outside strings, stopping past `limit`.
int nestingDepth(std::string_view body, int limit) {
    int depth = 0, deepest = 0;
    bool inString = false, escaped = false;
    for (char c : body) {
        if (inString) {
            if (escaped)
                escaped = false;
            else if (c == '\\')
                escaped = true;
            else if (c == '"')
                inString = false;
            continue;
        }
        if (c == '"') {
            inString = true;
        } else if (c == '[' || c == '{') {
            deepest = std::max(deepest, ++depth);
            if (deepest > limit) return deepest;
        } else if (c == ']' || c == '}') {
            --depth;
        }
    }
    return deepest;
}

}  // namespace

std::optional<nlohmann::json> parseJsonReply(std::string_view body, Ref<Error>* error) {
    if (nestingDepth(body, kJsonMaxDepth) > kJsonMaxDepth) {
        setError(error, Error::make(kJsonErrorDomain, kJsonTooDeep, "The reply nests deeper than allowed"));
        return std::nullopt;
    }
    // No JSON text holds a NUL byte, and the parser would take one for the end
    // of its input and accept a truncated reply.
    if (body.find('\0') != std::string_view::npos) {
        setError(error, Error::make(kJsonErrorDomain, kJsonNotJson, "The reply is not JSON"));
        return std::nullopt;
    }
    auto value = nlohmann::json::parse(body.begin(), body.end(), nullptr, /*allow_exceptions=*/false);
    if (value.is_discarded()) {
        setError(error, Error::make(kJsonErrorDomain, kJsonNotJson, "The reply is not JSON"));
        return std::nullopt;
    }
    return value;
}

}  // namespace mixlo
