// SPDX-License-Identifier: GPL-3.0-or-later
// QOAudioFilePlayer on its feeder thread: fills the ring ahead of the play
// position, serves jumps the ring does not hold, drops history it needs the
// room of. It may wait for the render side; the render side never waits for it.
#include <algorithm>
#include <chrono>
#include <limits>
#include <thread>

#include "Classes/QOFilePlayer/QOAudioFilePlayer.h"
#include "Classes/QOFilePlayer/QOAudioFilePlayerShared.h"
#include "platform/dsp/BufferOps.h"
#include "platform/runtime/NotificationCenter.h"
#include "platform/runtime/RunLoop.h"

namespace mixlo {

using namespace PlayerJumpWord;

namespace {

// A playing deck's render side serves a jump its ring holds at its next
// call; the feeder serves it instead when the render side has not read for
// this long (nothing pulls the player).
constexpr auto kRenderIdle = std::chrono::milliseconds(50);
constexpr auto kRenderIdlePaused = std::chrono::milliseconds(1);
constexpr auto kRenderIdlePoll = std::chrono::microseconds(500);

}  // namespace

void QOAudioFilePlayer::waitForRenderReads() const {
    std::atomic_thread_fence(std::memory_order_seq_cst);
    const std::uint64_t reads = renderReads_.load(std::memory_order_seq_cst);
    if (reads % 2 == 0) return;
    // A render call ends without waiting for anything; this thread gives way
    // until it has.
    for (int i = 0; renderReads_.load(std::memory_order_acquire) == reads; ++i) {
        if (i < 64)
            std::this_thread::yield();
        else
            std::this_thread::sleep_for(std::chrono::microseconds(20));
    }
}

void QOAudioFilePlayer::postPendingNotifications() {
    if (playbackFinished_.exchange(false, std::memory_order_acq_rel)) {
        NotificationCenter::defaultCenter().postOnMainThread(kMXPlayerDidFinishPlayback, this);
        RunLoop::main().dispatchAsync([self = Ref<QOAudioFilePlayer>(this)] {
            self->willChangeValueForKey("playing");
            self->didChangeValueForKey("playing");
        });
    }
}

// With the ring shut (the render side does not move the play position).
void QOAudioFilePlayer::recomputeEnds(Source& source) {
    source.forwardEnd = source.buffer->nextFileReadPositionIsReverse(false);
    source.reverseEnd = source.buffer->nextFileReadPositionIsReverse(true);
}

// A jump the ring holds is the render side's to serve at its next call, so a
// playing deck never finds the ring shut for it; the feeder serves it only
// when the render side is not reading (a paused deck). Any other jump it
// serves with the ring shut: until the ring holds the target the render side
// has nothing to play anyway.
void QOAudioFilePlayer::serveJumpOnFeeder(Source& source, bool isReverse) {
    std::int64_t jump = requestedJump_.load(std::memory_order_acquire);
    if (source.buffer->holdsFilePosition(jumpTarget(jump), isReverse)) {
        const std::uint64_t reads = renderReads_.load(std::memory_order_acquire);
        // Whether the player plays is read at every poll: a start usually
        // comes just after its jump (a pad pressed, a cue then play), and a
        // deck that has started is the render side's to serve.
        const auto idle = [this] { return playing_.load(std::memory_order_acquire) ? kRenderIdle : kRenderIdlePaused; };
        for (auto waited = std::chrono::microseconds(0); waited < idle(); waited += kRenderIdlePoll) {
            std::this_thread::sleep_for(kRenderIdlePoll);
            // The render side is reading (and serves it), or the request
            // changed: the next pass looks again.
            if (renderReads_.load(std::memory_order_acquire) != reads ||
                requestedJump_.load(std::memory_order_acquire) != jump)
                return;
        }
    }
    ringShut_.store(true, std::memory_order_seq_cst);
    if (std::function<void()>* hook = ringShutHook_.load(std::memory_order_acquire)) (*hook)();
    waitForRenderReads();
    jump = requestedJump_.load(std::memory_order_acquire);
    if (jumpPending(jump)) {
        // The position moves before the request is cleared: readers of the
        // time see the target throughout, never the old position between.
        source.buffer->resetBufferWithFilePosition(jumpTarget(jump), isReverse);
        renderPosition_.store(jumpTarget(jump), std::memory_order_release);
        // A newer request stays pending for the next pass.
        requestedJump_.compare_exchange_strong(jump, noJumpWord(jump), std::memory_order_acq_rel);
    }
    recomputeEnds(source);
    ringShut_.store(false, std::memory_order_release);
}

// Drops history only when the next write needs the room. The new end is
// published first; the room is reused only once every render call that may
// have read the old end has ended. A render call that began later and had
// moved the play position back past the new end finds nothing held there and
// asks for the ring to be rebuilt (as a jump out of the ring does).
void QOAudioFilePlayer::dropHistory(Source& source, bool isReverse, std::uint32_t maxDrop) {
    const std::uint32_t dropped = source.buffer->truncateCacheIsReverse(isReverse, maxDrop);
    if (dropped == 0) return;
    if (isReverse)
        source.forwardEnd -= dropped;
    else
        source.reverseEnd += dropped;
    if (std::function<void()>* hook = historyDroppedHook_.load(std::memory_order_acquire)) (*hook)();
    waitForRenderReads();
}

void QOAudioFilePlayer::threadWillGoToSleep() { framesWrittenSinceSleep_ = 0; }

void QOAudioFilePlayer::readIntoStaging(Source& source, float* const* staging, std::int64_t start, std::uint32_t n,
                                        bool forward) {
    AudioBufferList list;
    list.numberBuffers = 2;
    for (std::uint32_t c = 0; c < 2; ++c) {
        list.buffers[c].numberChannels = 1;
        list.buffers[c].data = staging[c];
        list.buffers[c].dataByteSize = n * sizeof(float);
    }
    source.traverser->setReadsForward(forward);
    if (source.traverser->currentFrame() != start) source.traverser->setCurrentFrame(start);
    std::uint32_t got = n;
    if (!source.traverser->readAudioIntoBuffer(&list, &got)) got = 0;
    if (got < n) BufferOps::zero(staging, 2, got, n - got);
}

// The loop's start went (the ring was rebuilt inside the loop, or history
// was dropped before the loop was set): it is written back in file order
// just before the oldest frame held, while the render side plays on ahead.
void QOAudioFilePlayer::writeLoopStart(Source& source, const KeptLoop& loop, std::int64_t position) {
    if (source.buffer->numFramesAvailableToWriteIsReverse(false) < kMaxWriteFrames) {
        // Frames past the loop end make way; a few are kept for a loop that
        // is switched off just before its end.
        const std::int64_t keepTo = std::max<std::int64_t>(loop.end, position + 2 * kMaxWriteFrames);
        if (source.forwardEnd > keepTo) {
            const std::uint32_t dropped = source.buffer->truncateNewestFromFilePosition(keepTo);
            source.forwardEnd -= dropped;
            // The room may be reused only once no render call can still be
            // reading the frames dropped.
            if (dropped > 0) waitForRenderReads();
        }
    }
    std::uint32_t n =
        static_cast<std::uint32_t>(std::min<std::int64_t>(kMaxWriteFrames, source.reverseEnd - loop.start));
    float* const* staging = source.buffer->writePointerWithNumFramesAvailableToWrite(&n, true);
    if (n == 0) return;
    const std::int64_t start = source.reverseEnd - n;
    readIntoStaging(source, staging, start, n, true);
    source.buffer->didWriteNumFrames(n, true);
    source.reverseEnd = start;
    framesWrittenSinceSleep_ += n;
}

void QOAudioFilePlayer::handlePrepareNextAudioBuffer() {
    postPendingNotifications();
    std::lock_guard feeder(sourceMutex_);
    Source* source = source_.get();
    if (!source) return;
    if (!source->enteredThread) {
        source->reader->enterThread();
        source->enteredThread = true;
    }
    const bool reverse = isReverse_.load(std::memory_order_relaxed);
    if (jumpPending(requestedJump_.load(std::memory_order_acquire))) serveJumpOnFeeder(*source, reverse);
    const std::int64_t position = source->buffer->currentFilePositionOfReadOffset();
    const KeptLoop loop = reverse ? KeptLoop{} : loopToKeep(*source, position);
    // The frames just ahead come first; then a loop start the ring lacks.
    const std::int64_t aheadNeeded = std::min<std::int64_t>(loop.end, position + 2 * kMaxWriteFrames);
    if (loop.active() && source->reverseEnd > loop.start && source->forwardEnd >= aheadNeeded) {
        writeLoopStart(*source, loop, position);
        return;
    }
    if (source->buffer->numFramesAvailableToWriteIsReverse(reverse) < kMaxWriteFrames) {
        // Only frames before a kept loop's start go.
        const std::int64_t beforeLoop = std::max<std::int64_t>(0, loop.start - source->reverseEnd);
        dropHistory(*source, reverse,
                    loop.active() ? static_cast<std::uint32_t>(
                                        std::min<std::int64_t>(beforeLoop, std::numeric_limits<std::uint32_t>::max()))
                                  : std::numeric_limits<std::uint32_t>::max());
    }

    std::uint32_t n = kMaxWriteFrames;
    float* const* staging = source->buffer->writePointerWithNumFramesAvailableToWrite(&n, reverse);
    if (n == 0) return;
    const std::int64_t start = reverse ? std::max<std::int64_t>(0, source->reverseEnd - n) : source->forwardEnd;
    const std::int64_t end = reverse ? source->reverseEnd : std::min<std::int64_t>(source->frameCount, start + n);
    if (end <= start) return;
    n = static_cast<std::uint32_t>(end - start);
    readIntoStaging(*source, staging, start, n, !reverse);
    source->buffer->didWriteNumFrames(n, reverse);
    if (reverse)
        source->reverseEnd = start;
    else
        source->forwardEnd = end;
    framesWrittenSinceSleep_ += n;
}

bool QOAudioFilePlayer::wantsToSleep() {
    std::lock_guard feeder(sourceMutex_);
    Source* source = source_.get();
    if (!source) return true;
    if (jumpPending(requestedJump_.load(std::memory_order_acquire))) return false;
    const bool reverse = isReverse_.load(std::memory_order_relaxed);
    if (!reverse) {
        // A kept loop held whole, the play position inside it: nothing more
        // is needed until the loop changes.
        const KeptLoop loop = loopToKeep(*source, source->buffer->currentFilePositionOfReadOffset());
        if (loop.active() && source->reverseEnd <= loop.start && loop.end <= source->forwardEnd) return true;
        if (loop.active() && source->reverseEnd > loop.start) return false;
    }
    const bool fileEnd = reverse ? source->reverseEnd <= 0 : source->forwardEnd >= source->frameCount;
    if (fileEnd) return true;
    if (source->buffer->numFramesAvailableToWriteIsReverse(reverse) < kMaxWriteFrames) return true;
    return framesWrittenSinceSleep_ > kMaxFramesWrittenBeforeSleep;
}

}  // namespace mixlo
