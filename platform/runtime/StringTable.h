// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

#include <optional>
#include <string>
#include <string_view>

#include "platform/runtime/Value.h"

namespace mixlo {

// The text for a key in a named string table ("<table>.strings" in the
// resources folder: UTF-8 lines `"key" = "value";`, with comments), or the
// key itself when there is none.
std::string localizedString(std::string_view key, std::string_view table = "Localizable");
// The same text, or none when the table has no entry for the key.
std::optional<std::string> localizedStringIfPresent(std::string_view key, std::string_view table = "Localizable");
// The text for a key in the strings file at a given path, or none.
std::optional<std::string> localizedStringInFile(std::string_view key, const std::string& stringsPath);

// The resources folder (MIXLO_RESOURCES overrides the built-in location).
std::string resourcesFolder();

// A value of the application's information dictionary, "<resources>/ApplicationInfo.plist";
// nil when the file or the key is missing. Read afresh on every call.
Value applicationInfoValue(std::string_view key);

}  // namespace mixlo
