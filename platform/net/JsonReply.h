// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

#include <nlohmann/json.hpp>
#include <optional>
#include <string_view>

#include "platform/runtime/Error.h"

namespace mixlo {

inline constexpr const char* kJsonErrorDomain = "mixlo.json";
enum JsonErrorCode { kJsonNotJson = 1, kJsonTooDeep = 2 };
inline constexpr int kJsonMaxDepth = 64;

// Parses a reply body from outside. Fails whole, with an error, when the body
// is not JSON (invalid UTF-8 and bare NUL bytes included) or nests arrays and
// objects deeper than kJsonMaxDepth: deeper values are never dropped silently.
std::optional<nlohmann::json> parseJsonReply(std::string_view body, Ref<Error>* error);

}  // namespace mixlo
