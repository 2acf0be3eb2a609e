// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

#include <optional>
#include <string>
#include <string_view>

#include "platform/runtime/Error.h"

namespace mixlo {

// "<artist> - <name>.mp4" as a plain file name: "/", NUL, control characters
// and bytes that are not UTF-8 become "_", leading dots go, and the name stays
// within 200 bytes, cut between code points. The store chooses these texts, so
// none of them may name a folder or a hidden file.
std::string purchasedFileName(std::string_view artist, std::string_view name);

// Puts `bytes` into "<musicFolder>/Purchased" as `fileName`, or "<stem> 2.mp4",
// "<stem> 3.mp4"… when taken: written to a fresh ".partial-XXXXXX" (0600,
// exclusive) and renamed without replacing anything. A "Purchased" that is a
// link is refused. Returns the final path; on failure nothing is left behind.
std::optional<std::string> installPurchasedFile(const std::string& musicFolder, const std::string& fileName,
                                                std::string_view bytes, Ref<Error>* error);

// Writes `text` as "<folder>/<name>" (folder 0700, file 0600), never over an existing file.
bool writeNewPrivateFile(const std::string& folder, const std::string& name, std::string_view text, Ref<Error>* error);

}  // namespace mixlo
