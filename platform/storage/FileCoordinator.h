// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

#include <functional>
#include <string>

#include "platform/runtime/Error.h"

namespace mixlo {

// Coordinated access to a file that other processes read and replace: the
// body runs while this process holds an advisory lock (flock) on a hidden
// lock file beside it (".<name>.lock"), shared for reading and exclusive for
// writing. The lock file outlives every replacement of the file itself.
// Blocking; call it off the main thread.
struct FileCoordinator {
    enum class Access { Reading, Writing };
    // False (with *error) when the lock could not be taken; the body did not run.
    static bool coordinate(const std::string& path, Access access, const std::function<void()>& body,
                           Ref<Error>* error = nullptr);
};

}  // namespace mixlo
