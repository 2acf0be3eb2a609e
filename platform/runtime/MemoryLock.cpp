// SPDX-License-Identifier: GPL-3.0-or-later
#include "platform/runtime/MemoryLock.h"

#include <dlfcn.h>
#include <link.h>
#include <sys/mman.h>
#include <sys/resource.h>
#include <unistd.h>

#include <atomic>
#include <cerrno>
#include <cstdint>
#include <cstring>

#include "platform/runtime/Log.h"

namespace mixlo {

namespace {

// Commits and locks the loaded segments of one object (the program or a shared library).
void lockSegments(const dl_phdr_info& object) {
    const auto page = static_cast<std::uintptr_t>(::sysconf(_SC_PAGESIZE));
    for (int i = 0; i < object.dlpi_phnum; ++i) {
        const ElfW(Phdr)& segment = object.dlpi_phdr[i];
        if (segment.p_type != PT_LOAD || segment.p_memsz == 0) continue;
        const std::uintptr_t start = (object.dlpi_addr + segment.p_vaddr) & ~(page - 1);
        const std::uintptr_t end = object.dlpi_addr + segment.p_vaddr + segment.p_memsz;
        // Without MLOCK_ONFAULT, locking a range maps every page of it now.
        ::mlock(reinterpret_cast<const void*>(start), end - start);
    }
}

bool contains(const dl_phdr_info& object, std::uintptr_t address) {
    for (int i = 0; i < object.dlpi_phnum; ++i) {
        const ElfW(Phdr)& segment = object.dlpi_phdr[i];
        if (segment.p_type != PT_LOAD) continue;
        const std::uintptr_t start = object.dlpi_addr + segment.p_vaddr;
        if (address >= start && address - start < segment.p_memsz) return true;
    }
    return false;
}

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
    if (mlockall(MCL_CURRENT | MCL_FUTURE | MCL_ONFAULT) != 0) {
        log("Warning: memory not locked: %s (real-time threads may wait on page faults)", std::strerror(errno));
        return false;
    }
    // The program itself (the engine's code among it) comes first in the list of loaded objects.
    dl_iterate_phdr(
        [](dl_phdr_info* object, std::size_t, void*) {
            lockSegments(*object);
            return 1;
        },
        nullptr);
    return true;
}

std::atomic<bool> gLocked{false};

}  // namespace

bool MemoryLock::lockProcessMemory() {
    static const bool locked = lockOnce();
    gLocked.store(locked, std::memory_order_release);
    return locked;
}

bool MemoryLock::lockLibraryContaining(const void* address) {
    if (!gLocked.load(std::memory_order_acquire)) return false;
    struct Search {
        std::uintptr_t address;
        bool found = false;
    } search{reinterpret_cast<std::uintptr_t>(address)};
    dl_iterate_phdr(
        [](dl_phdr_info* object, std::size_t, void* data) {
            auto* s = static_cast<Search*>(data);
            if (!contains(*object, s->address)) return 0;
            lockSegments(*object);
            s->found = true;
            return 1;
        },
        &search);
    return search.found;
}

[[gnu::noinline]] void MemoryLock::prefaultStack(std::size_t bytes) {
    constexpr std::size_t kMax = kRealTimeStackBytes;
    constexpr std::size_t kPage = 4096;
    unsigned char pages[kMax];
    volatile unsigned char* const top = pages + kMax - 1;
    const std::size_t n = bytes < kMax ? bytes : kMax;
    // From the top down, as the stack grows: one store per page.
    for (std::size_t at = 0; at < n; at += kPage) top[-static_cast<std::ptrdiff_t>(at)] = 0;
}

}  // namespace mixlo
