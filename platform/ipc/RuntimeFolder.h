// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

#include <string>

#include "platform/runtime/Error.h"

namespace mixlo::ipc {

inline constexpr const char* kLinkErrorDomain = "MixloLinkErrorDomain";
enum LinkErrorCode { FolderUnsafe = 1, SocketUnsafe = 2, LinkBusy = 3, SystemCallFailed = 4 };

// Where the program's private sockets live: $MIXLO_RUNTIME_DIR; else
// $MIXLO_HOME/run, so a test profile keeps its own; else
// $XDG_RUNTIME_DIR/mixlo; else mixlo-<uid> in the system's temporary folder.
std::string runtimeFolderPath();

// Makes the folder (mode 0700) when it is missing, then opens it without
// following a link and checks what was opened: a folder of our uid with mode
// exactly 0700. Anything else is refused as it stands (nothing is chmodded or
// removed). Answers a close-on-exec descriptor, or -1 with *error set.
int openRuntimeFolder(const std::string& path, Ref<Error>* error);

// The path that reaches `name` inside an open folder through /proc, so a
// folder swapped after its check is never followed and a long folder path
// still fits a socket address.
std::string pathInFolder(int folderFd, const std::string& name);

}  // namespace mixlo::ipc
