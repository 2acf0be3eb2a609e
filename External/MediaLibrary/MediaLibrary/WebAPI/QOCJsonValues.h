// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

#include <nlohmann/json.hpp>
#include <optional>
#include <string>

namespace mixlo {

// The value under `key` after empty-value normalisation: null, strings blank
// after trimming and empty arrays or objects count as absent; strings come back trimmed.
std::optional<std::string> normalisedString(const nlohmann::json& object, const char* key);
const nlohmann::json* normalisedValue(const nlohmann::json& object, const char* key);

}  // namespace mixlo
