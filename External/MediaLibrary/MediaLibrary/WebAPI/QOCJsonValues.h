// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

#include <cstdint>
#include <nlohmann/json.hpp>
#include <optional>
#include <string>
#include <string_view>

namespace mixlo {

// The value under `key` after empty-value normalisation: null, strings blank
// after trimming and empty arrays or objects count as absent; strings come back trimmed.
std::optional<std::string> normalisedString(const nlohmann::json& object, const char* key);
const nlohmann::json* normalisedValue(const nlohmann::json& object, const char* key);
// A normalised number as a whole number (fractions cut off) or a boolean;
// nothing when absent or of another type.
std::optional<std::int64_t> normalisedInteger(const nlohmann::json& object, const char* key);
std::optional<double> normalisedNumber(const nlohmann::json& object, const char* key);
std::optional<bool> normalisedBool(const nlohmann::json& object, const char* key);

// A track, album, artist or playlist id the service could have made: 1 to 64
// of [0-9A-Za-z]. Ids are checked before they enter a request's path.
bool isSpotifyId(std::string_view text);

}  // namespace mixlo
