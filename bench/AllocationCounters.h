// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

// Allocation counts of a benchmark program that links AllocationCounters.cpp.

namespace mixlo::bench {

// Calls of operator new (every form) so far.
long long newCallsSoFar();
// The same, made on the calling thread only.
long long newCallsOnThisThreadSoFar();
// Calls of malloc, calloc, realloc and the aligned forms so far; always 0
// under a sanitizer, which keeps malloc for itself.
long long mallocCallsSoFar();
#if defined(__SANITIZE_ADDRESS__) || defined(__SANITIZE_THREAD__)
inline constexpr bool kCountsMalloc = false;
#else
inline constexpr bool kCountsMalloc = true;
#endif

}  // namespace mixlo::bench
