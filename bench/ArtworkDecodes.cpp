// SPDX-License-Identifier: GPL-3.0-or-later
#include "bench/ArtworkDecodes.h"

#include <atomic>

namespace {

thread_local std::uint64_t onThisThread = 0;
std::atomic<std::uint64_t> inAll{0};

}  // namespace

extern "C" void mixlo_artwork_decode_started() {
    ++onThisThread;
    inAll.fetch_add(1, std::memory_order_relaxed);
}

namespace mixlo::bench {

std::uint64_t artworkDecodesOnThisThread() { return onThisThread; }
std::uint64_t artworkDecodesInAll() { return inAll.load(std::memory_order_relaxed); }

}  // namespace mixlo::bench
