// SPDX-License-Identifier: GPL-3.0-or-later
#include <gtest/gtest.h>
#include <sys/resource.h>
#include <unistd.h>

#include <cmath>
#include <cstdio>
#include <cstring>
#include <fstream>
#include <string>
#include <thread>

#include "platform/runtime/MemoryLock.h"

namespace mixlo {
namespace {

long minorFaultsOfThisThread() {
    rusage usage{};
    getrusage(RUSAGE_THREAD, &usage);
    return usage.ru_minflt;
}

// Uses `bytes` of stack below the caller, as a deep render slice would.
[[gnu::noinline]] void useStack(std::size_t bytes) {
    unsigned char block[MemoryLock::kRealTimeStackBytes];
    volatile unsigned char* const top = block + sizeof block - 1;
    for (std::size_t at = 0; at < bytes && at < sizeof block; at += 512) top[-static_cast<std::ptrdiff_t>(at)] = 1;
}

// The faults a fresh thread takes using most of a slice's stack, with and without the stack made ready first.
long faultsUsingStack(bool prefault) {
    long faults = -1;
    std::thread([&] {
        if (prefault) MemoryLock::prefaultStack();
        const long before = minorFaultsOfThisThread();
        useStack(MemoryLock::kRealTimeStackBytes - 16 * 1024);
        faults = minorFaultsOfThisThread() - before;
    }).join();
    return faults;
}

TEST(MemoryLock, AReadyStackTakesNoFaultInItsSlices) {
    EXPECT_GT(faultsUsingStack(false), 8) << "the control: a fresh stack faults page by page";
    EXPECT_EQ(faultsUsingStack(true), 0);
}

// Size and resident kilobytes of the mappings whose header line in smaps
// names `name`, or (with `address`) of the one mapping holding it; whether
// every one of them is locked ("lo" among its flags; smaps' Locked figure is a
// proportional share, below the resident size for pages other processes map
// too), and whether any is locked only as it is touched ("lf").
struct Mapped {
    long sizeKiB = 0, residentKiB = 0;
    bool locked = true, onFault = false;
};
Mapped mapped(const std::string& name, const void* address = nullptr) {
    std::ifstream smaps("/proc/self/smaps");
    Mapped total;
    bool inside = false;
    for (std::string line; std::getline(smaps, line);) {
        // A mapping's header starts with its address range; its fields start with "Name:".
        if (line.find(' ') < line.find(':')) {
            unsigned long start = 0, end = 0;
            const auto at = reinterpret_cast<unsigned long>(address);
            inside = address ? std::sscanf(line.c_str(), "%lx-%lx", &start, &end) == 2 && at >= start && at < end
                             : line.find(name) != std::string::npos;
            continue;
        }
        if (!inside) continue;
        long kib = 0;
        if (std::sscanf(line.c_str(), "Size: %ld kB", &kib) == 1) total.sizeKiB += kib;
        if (std::sscanf(line.c_str(), "Rss: %ld kB", &kib) == 1) total.residentKiB += kib;
        if (line.rfind("VmFlags:", 0) == 0) {
            total.locked = total.locked && (line + " ").find(" lo ") != std::string::npos;
            total.onFault = total.onFault || (line + " ").find(" lf ") != std::string::npos;
        }
    }
    return total;
}

TEST(MemoryLock, LocksWhatIsTouchedAndTheLibrariesAskedForWithoutCommittingWholeStacks) {
    rlimit limit{};
    ASSERT_EQ(getrlimit(RLIMIT_MEMLOCK, &limit), 0);
    const bool permitted = geteuid() == 0 || limit.rlim_cur == RLIM_INFINITY;
    EXPECT_EQ(MemoryLock::lockProcessMemory(), permitted);
    if (!permitted) {
        EXPECT_FALSE(MemoryLock::lockLibraryContaining(reinterpret_cast<const void*>(&::sinf)));
        return;  // the refusal is all an unprivileged user under a finite limit can see
    }
    ASSERT_TRUE(MemoryLock::lockLibraryContaining(reinterpret_cast<const void*>(&::sinf)));
    // A thread started afterwards holds the stack it touched, not all of it.
    Mapped stack;
    std::thread([&] {
        useStack(64 * 1024);
        int here = 0;
        stack = mapped("", &here);
    }).join();
    EXPECT_GE(stack.sizeKiB, 1024);
    EXPECT_LT(stack.residentKiB, stack.sizeKiB / 2);
#ifndef __SANITIZE_ADDRESS__  // AddressSanitizer replaces mlock and mlockall with calls that do nothing
    // The maths library, asked for, is resident and locked in full.
    const Mapped libm = mapped("/libm.so");
    ASSERT_GT(libm.sizeKiB, 0);
    EXPECT_EQ(libm.residentKiB, libm.sizeKiB);
    EXPECT_TRUE(libm.locked);
    EXPECT_FALSE(libm.onFault) << "the library asked for is locked in full, not page by page";
    EXPECT_TRUE(stack.locked);
    EXPECT_TRUE(stack.onFault) << "a stack is locked as it is touched";
#endif
    EXPECT_FALSE(MemoryLock::lockLibraryContaining(nullptr));
}

}  // namespace
}  // namespace mixlo
