// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

#include <optional>
#include <string>
#include <string_view>

#include "platform/runtime/Error.h"
#include "platform/runtime/Value.h"

namespace mixlo {

inline constexpr const char* kPVMediaExportErrorDomain = "PVMediaExportErrorDomain";

enum PVMediaExportErrorCode : std::int64_t {
    PVMediaExportErrorNoFolder = 1,
    PVMediaExportErrorBadName = 2,
    PVMediaExportErrorNoFreeName = 3,
};

// Where exports are written before the user hands them on: one folder of
// this process, made on first use with mode 0700 under $XDG_RUNTIME_DIR
// (else the caches folder) and removed with its files when the process exits.
class PVMediaExportFolder {
public:
    // The folder's path, or nothing (with the error) when it cannot be made.
    static std::optional<std::string> path(Ref<Error>* error = nullptr);
    // The URL of "<fileName>.<extension>" in the folder. A name that is not
    // one plain path component ("", ".", "..", a "/" or NUL in it) is refused.
    static std::optional<Url> fileURL(std::string_view fileName, std::string_view extension,
                                      Ref<Error>* error = nullptr);
    // Copies an exported file into a folder the user chose, under the first
    // free name of "<name>.<ext>", "<name> 2.<ext>", "<name> 3.<ext>", ...
    // Nothing there is replaced or followed: a name taken by any entry, a
    // link included, is skipped. The new file's path, or nothing with the error.
    static std::optional<std::string> saveCopy(const std::string& exportedPath, const std::string& folder,
                                               Ref<Error>* error = nullptr);
};

}  // namespace mixlo
