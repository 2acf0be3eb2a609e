// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

#include <cstddef>
#include <limits>
#include <string>

#include "platform/runtime/Error.h"
#include "platform/runtime/Value.h"

namespace mixlo {

inline constexpr const char* kFileErrorDomain = "FileErrorDomain";

// Writes a whole file atomically: a temporary file beside it, fsync, rename.
// Readers see the old file or the new one, never a part. Temporaries of
// earlier writers that died before their rename are removed first.
bool writeFileAtomically(const std::string& path, const Data& data, Ref<Error>* error = nullptr);
// Creates `path` and writes the whole of `data` to it, synced. Nothing of that
// name may exist, not even a dangling link: then it fails with EEXIST. A file
// that could not be written whole is removed.
bool writeNewFile(const std::string& path, const Data& data, Ref<Error>* error = nullptr);
// A regular file only; one longer than `maxBytes` is refused (EFBIG) without reading past it.
bool readWholeFile(const std::string& path, Data& out, Ref<Error>* error = nullptr,
                   std::size_t maxBytes = std::numeric_limits<std::size_t>::max());
// File errors carry the errno value as code and platform status.
// Moves a damaged file aside as "<path>.damaged" (or "<path>.damaged.N" when
// that is taken, never replacing a file kept aside earlier); returns the new
// path, or an empty string when it could not be moved.
std::string moveAsideDamagedFile(const std::string& path);

}  // namespace mixlo
