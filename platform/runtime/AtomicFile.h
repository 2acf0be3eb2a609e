#pragma once

#include <string>

#include "platform/runtime/Error.h"
#include "platform/runtime/Value.h"

namespace mixlo {

inline constexpr const char* kFileErrorDomain = "FileErrorDomain";

// Writes a whole file atomically: a temporary file beside it, fsync, rename.
// Readers see the old file or the new one, never a part.
bool writeFileAtomically(const std::string& path, const Data& data, Ref<Error>* error = nullptr);
bool readWholeFile(const std::string& path, Data& out, Ref<Error>* error = nullptr);
// Moves a damaged file aside as "<path>.damaged"; returns the new path.
std::string moveAsideDamagedFile(const std::string& path);

}  // namespace mixlo
