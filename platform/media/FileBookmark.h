// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

#include <optional>
#include <string>

#include "platform/runtime/Error.h"
#include "platform/runtime/Value.h"

namespace mixlo {

class MediaIndex;

inline constexpr const char* kFileBookmarkErrorDomain = "MixloFileBookmarkErrorDomain";
enum FileBookmarkError : std::int64_t { FileBookmarkNotAFile = 1, FileBookmarkDamaged = 2, FileBookmarkNotFound = 3 };

// A stored reference to a file that survives a move inside the watched
// folders: a binary property list {"MixloBookmark": 1, "path": the path's
// bytes, "device", "inode", "fileSize"}.
struct FileBookmark {
    // The bookmark of the regular file at `path`.
    static std::optional<Data> create(const std::string& path, Ref<Error>* error);
    // Where the file is now: the recorded path when a regular file is there;
    // else the indexed file with the recorded device and inode (a move
    // inside the watched folders); else "file not found". `*moved` tells
    // the second case.
    static std::optional<std::string> resolve(const Data& bookmark, MediaIndex* index, bool* moved, Ref<Error>* error);
    // The recorded path, without looking at the file system.
    static std::optional<std::string> recordedPath(const Data& bookmark, Ref<Error>* error);
};

}  // namespace mixlo
