// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

#include <string>
#include <string_view>

#include "platform/runtime/Value.h"

namespace mixlo {

// The text for a key in a named string table ("<table>.strings" in the
// resources folder: UTF-8 lines `"key" = "value";`, with comments), or the
// key itself when there is none.
std::string localizedString(std::string_view key, std::string_view table = "Localizable");

// The resources folder (MIXLO_RESOURCES overrides the built-in location).
std::string resourcesFolder();

// A value of the application's information dictionary, "<resources>/ApplicationInfo.plist";
// nil when the file or the key is missing. Read afresh on every call.
Value applicationInfoValue(std::string_view key);

}  // namespace mixlo
