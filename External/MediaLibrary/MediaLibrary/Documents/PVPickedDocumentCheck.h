// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

#include <optional>
#include <string>
#include <string_view>

#include "platform/runtime/Error.h"

namespace mixlo {

inline constexpr const char* kPVPickedDocumentErrorDomain = "PVPickedDocumentErrorDomain";

enum PVPickedDocumentError : std::int64_t {
    PVPickedDocumentErrorNotFound = 1,         // nothing there, a link loop, or a name with a NUL byte
    PVPickedDocumentErrorNotARegularFile = 2,  // a folder, a FIFO, a device, a socket
    PVPickedDocumentErrorUnreadable = 3,
    PVPickedDocumentErrorUnsupportedType = 4,  // not an extension the documents list opens
    PVPickedDocumentErrorContentMismatch = 5,  // the first bytes are not what the extension says
};

// A file the user picked to open, checked before anything loads or lists
// it: the path resolved through its links, a regular file that can be read
// (opened without blocking, so a FIFO never hangs the caller), with one of
// the extensions the documents list opens (MP3, MPEG-4 and M4A/M4V, AIFF and
// AIFC, CAF, WAVE, Ogg, FLAC) and first bytes of that format. Answers the
// resolved path, or nothing and the error. Any thread.
std::optional<std::string> acceptPickedDocument(const std::string& path, Ref<Error>* error);
// Whether a file of this name has one of those extensions (what a chooser lists).
bool isPickableDocumentName(std::string_view name);

}  // namespace mixlo
