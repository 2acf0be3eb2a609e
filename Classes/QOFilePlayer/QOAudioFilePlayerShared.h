// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

// What the player's main-thread, render-thread and feeder files share: the
// open file and the pending-jump word. Included by those files only.

#include <algorithm>
#include <cstdint>

#include "Classes/QOFilePlayer/QOAudioFilePlayer.h"

namespace mixlo {

struct QOAudioFilePlayer::Source {
    Url url;
    Ref<MXFileReader> reader;
    Ref<MXAudioFileTraverser> traverser;
    Ref<QOAudioBuffer> buffer;
    std::int64_t frameCount = 0;
    // Feeder side: the file frames at the ring's newest end and oldest frame.
    std::int64_t forwardEnd = 0;
    std::int64_t reverseEnd = 0;
    bool enteredThread = false;

    ~Source() {
        if (enteredThread && reader) reader->exitThread();
    }
};

// The pending-jump word. Bits 0-39 hold the target frame, bit 40 is set
// when the main thread asked for the jump, bits 41-62 count the writes to
// the word. When no jump is pending the word is the complement of the count
// (negative; -1 is "none" with no writes). Every write bumps the count, so a
// compare-and-swap from a word read earlier fails whenever anything was
// written since, even the same target again.
namespace PlayerJumpWord {

inline constexpr int kJumpFrameBits = 40;
inline constexpr std::int64_t kJumpFrameMask = (std::int64_t{1} << kJumpFrameBits) - 1;
inline constexpr std::int64_t kJumpByMainThread = std::int64_t{1} << kJumpFrameBits;
inline constexpr int kJumpWritesShift = kJumpFrameBits + 1;
inline constexpr std::int64_t kJumpWritesMask = (std::int64_t{1} << (63 - kJumpWritesShift)) - 1;

inline bool jumpPending(std::int64_t word) { return word >= 0; }
inline std::int64_t jumpTarget(std::int64_t word) { return word & kJumpFrameMask; }
inline bool jumpByMainThread(std::int64_t word) { return jumpPending(word) && (word & kJumpByMainThread) != 0; }
inline std::int64_t nextJumpWrites(std::int64_t word) {
    const std::int64_t writes = ((word >= 0 ? word : ~word) >> kJumpWritesShift) & kJumpWritesMask;
    return ((writes + 1) & kJumpWritesMask) << kJumpWritesShift;
}
inline std::int64_t pendingJumpWord(std::int64_t after, std::int64_t frame, bool byMainThread) {
    return nextJumpWrites(after) | (byMainThread ? kJumpByMainThread : 0) |
           std::clamp<std::int64_t>(frame, 0, kJumpFrameMask);
}
inline std::int64_t noJumpWord(std::int64_t after) { return ~nextJumpWrites(after); }

}  // namespace PlayerJumpWord

}  // namespace mixlo
