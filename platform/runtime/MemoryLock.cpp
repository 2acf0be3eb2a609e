// SPDX-License-Identifier: GPL-3.0-or-later
#include "platform/runtime/MemoryLock.h"

#include <sys/mman.h>
#include <sys/resource.h>
#include <unistd.h>

#include <cerrno>
#include <cstring>

#include "platform/runtime/Log.h"

namespace mixlo {

namespace {

bool lockOnce() {
    rlimit limit{};
    if (getrlimit(RLIMIT_MEMLOCK, &limit) != 0) {
        log("Warning: memory not locked: cannot read the memory-lock limit (%s)", std::strerror(errno));
        return false;
    }
    if (limit.rlim_cur != RLIM_INFINITY && geteuid() != 0) {
        log("Warning: memory not locked: the memory-lock limit is %d kB (real-time threads may wait on page faults)",
            static_cast<long long>(limit.rlim_cur / 1024));
        return false;
    }
    if (mlockall(MCL_CURRENT | MCL_FUTURE) != 0) {
        log("Warning: memory not locked: %s (real-time threads may wait on page faults)", std::strerror(errno));
        return false;
    }
    return true;
}

}  // namespace

bool MemoryLock::lockProcessMemory() {
    static const bool locked = lockOnce();
    return locked;
}

}  // namespace mixlo
