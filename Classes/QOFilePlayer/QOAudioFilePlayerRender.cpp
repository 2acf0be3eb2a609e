// SPDX-License-Identifier: GPL-3.0-or-later
// QOAudioFilePlayer on the render thread (the audio thread, or the key-lock
// unit's worker): reads from the ring, jumps of the stream's own, the slip
// clock. No lock, no allocation, no waiting.
#include <algorithm>
#include <atomic>

#include "Classes/QOFilePlayer/QOAudioFilePlayer.h"
#include "Classes/QOFilePlayer/QOAudioFilePlayerShared.h"
#include "platform/dsp/BufferOps.h"

namespace mixlo {

using namespace PlayerJumpWord;

namespace {

// The render side wakes the feeder when fewer frames than this are ready.
constexpr std::uint32_t kWakeThreshold = 2 * QOAudioFilePlayer::kMaxWriteFrames;

}  // namespace

void QOAudioFilePlayer::advanceSlipClock(double frames) {
    if (!slipMode_.load(std::memory_order_relaxed)) return;
    // The key-lock worker and the render thread may both run the clock.
    slipPosition_.fetch_add(frames, std::memory_order_relaxed);
}

void QOAudioFilePlayer::moveSlipClockTo(double frame) {
    if (!slipMode_.load(std::memory_order_acquire) || !std::isfinite(frame)) return;
    // After a jump made since slip mode went on (a slice, a held cue) the
    // heard frame says where the jump went, not where the deck would be.
    if (jumpCount_.load(std::memory_order_acquire) != slipStartJumpCount_.load(std::memory_order_acquire)) return;
    slipPosition_.store(std::max(0.0, frame), std::memory_order_release);
}

void QOAudioFilePlayer::countJump(std::int64_t frame) {
    lastJumpTarget_.store(frame, std::memory_order_release);
    jumpCount_.fetch_add(1, std::memory_order_acq_rel);
}

bool QOAudioFilePlayer::postRenderJump(std::int64_t seen, std::int64_t frame) {
    if (jumpByMainThread(seen)) return false;
    return requestedJump_.compare_exchange_strong(seen, pendingJumpWord(seen, frame, false), std::memory_order_acq_rel);
}

QOAudioFilePlayer::Source* QOAudioFilePlayer::beginRenderRead() {
    renderReads_.fetch_add(1, std::memory_order_seq_cst);
    // Whatever this call reads of the ring's ends and the source comes after
    // the count: a thread that changed them and then finds the count even
    // (or moved on) knows this call sees the change.
    std::atomic_thread_fence(std::memory_order_seq_cst);
    return renderSource_.load(std::memory_order_acquire);
}

void QOAudioFilePlayer::endRenderRead() { renderReads_.fetch_add(1, std::memory_order_release); }

void QOAudioFilePlayer::applyVolume(float* const* out, std::uint32_t n) const {
    BufferOps::scale(out, 2, 0, n, volume_.load(std::memory_order_relaxed));
}

bool QOAudioFilePlayer::jumpInRing(Source& source, std::int64_t frame, bool isReverse) {
    if (!source.buffer->moveReadOffsetToFilePosition(frame, isReverse)) return false;
    renderPosition_.store(frame, std::memory_order_release);
    return true;
}

// Serves a jump asked for by the main thread when its target is in the ring;
// false while one is pending that only the feeder can serve.
bool QOAudioFilePlayer::serveRequestedJump(Source& source, bool isReverse) {
    std::int64_t jump = requestedJump_.load(std::memory_order_acquire);
    if (!jumpPending(jump)) return true;
    if (!jumpInRing(source, jumpTarget(jump), isReverse)) return false;
    // A request that came in meanwhile stays pending for the next call.
    requestedJump_.compare_exchange_strong(jump, noJumpWord(jump), std::memory_order_acq_rel);
    return true;
}

void QOAudioFilePlayer::wakeIfLow(Source& source, bool isReverse) {
    if (jumpPending(requestedJump_.load(std::memory_order_relaxed)) || framesReady(source, isReverse) < kWakeThreshold)
        wakeupReadThreadAndBlock(false);
}

std::uint32_t QOAudioFilePlayer::renderForward(Source& source, float* const* out, std::uint32_t n) {
    isReverse_.store(false, std::memory_order_relaxed);
    if (!serveRequestedJump(source, false)) return 0;
    std::int64_t pos = source.buffer->currentFilePositionOfReadOffset();
    if (!source.buffer->isValid()) {
        // The feeder dropped the history this position had moved back into:
        // it rebuilds the ring here.
        postRenderJump(requestedJump_.load(std::memory_order_acquire), pos);
        return 0;
    }
    std::uint32_t produced = 0;
    const std::int64_t count = source.frameCount;
    // Back to the start of a loop (or of the file), sample-exactly when the
    // ring still holds it. Otherwise the feeder brings it: the rest of this
    // call is silent, and the stream goes on as far into the loop as that
    // silence lasted, so the loop keeps its length and phase.
    auto wrapTo = [&](std::int64_t start, std::int64_t end) {
        if (jumpInRing(source, start, false)) {
            pos = start;
            return true;
        }
        const std::int64_t target = start + static_cast<std::int64_t>(n - produced) % (end - start);
        if (postRenderJump(requestedJump_.load(std::memory_order_acquire), target)) countJump(target);
        return false;
    };
    while (produced < n) {
        if (pos >= count) {
            if (autoRepeat_.load(std::memory_order_relaxed) && count > 0) {
                if (!wrapTo(0, count)) break;
                continue;
            }
            playing_.store(false, std::memory_order_release);
            playbackFinished_.store(true, std::memory_order_release);
            break;
        }
        std::int64_t limit = std::min<std::int64_t>(n - produced, count - pos);
        const bool looping = looping_.load(std::memory_order_acquire);
        const std::int64_t loopStart = loopStartFrame_.load(std::memory_order_acquire);
        const std::int64_t loopEnd = loopEndFrame_.load(std::memory_order_acquire);
        const bool inLoop = looping && loopEnd > loopStart && pos < loopEnd && pos >= loopStart;
        if (inLoop) limit = std::min(limit, loopEnd - pos);
        float* dest[2] = {out[0] + produced, out[1] + produced};
        const std::uint32_t got = source.buffer->readNumFrames(static_cast<std::uint32_t>(limit), dest, false);
        produced += got;
        pos += got;
        if (got < limit) break;  // the feeder is behind: the rest is silence
        if (inLoop && pos == loopEnd && !wrapTo(loopStart, loopEnd)) break;
    }
    renderPosition_.store(pos, std::memory_order_release);
    return produced;
}

// The one forward read: the ring's frames from the play position (loops,
// end of file and auto-repeat applied), at the player's volume, zeros for
// what the ring does not hold yet. Answers the frames read from the file.
std::uint32_t QOAudioFilePlayer::playForward(float* const* channels, std::uint32_t count) {
    std::uint32_t produced = 0;
    Source* source = beginRenderRead();
    if (source && ringOpen()) {
        produced = renderForward(*source, channels, count);
        applyVolume(channels, produced);
        wakeIfLow(*source, false);
    }
    endRenderRead();
    BufferOps::zero(channels, 2, produced, count - produced);
    return produced;
}

void QOAudioFilePlayer::readForward(float* const* channels, std::uint32_t count) { playForward(channels, count); }

std::int32_t QOAudioFilePlayer::processBuffer(AudioBufferList* buffer, std::uint32_t numFrames,
                                              std::uint32_t* actionFlags, const AudioTimeStamp*, std::uint32_t*) {
    if (numFrames > maxFramesToRender()) return -1;
    float* out[2] = {buffer->channel(0), buffer->channel(buffer->numberBuffers > 1 ? 1 : 0)};
    std::uint32_t produced = 0;
    if (playing_.load(std::memory_order_acquire))
        produced = playForward(out, numFrames);
    else
        BufferOps::zero(out, 2, 0, numFrames);
    for (std::uint32_t b = 0; b < buffer->numberBuffers; ++b)
        buffer->buffers[b].dataByteSize = numFrames * sizeof(float);
    if (produced == 0 && actionFlags) *actionFlags |= kRenderActionOutputIsSilence;
    return 0;
}

// On a mixer bus the player plays itself at rate 1: it runs its own slip clock.
AudioStatus QOAudioFilePlayer::renderCallback(void* context, std::uint32_t* actionFlags,
                                              const AudioTimeStamp* timeStamp, std::uint32_t, std::uint32_t frames,
                                              AudioBufferList* data) {
    auto* self = static_cast<QOAudioFilePlayer*>(context);
    std::uint32_t flags = 0;
    const bool playing = self->playing();
    self->processBuffer(data, frames, actionFlags ? actionFlags : &flags, timeStamp, nullptr);
    if (playing && self->fileLoaded()) self->advanceSlipClock(frames);
    return kAudioNoErr;
}

void QOAudioFilePlayer::readBackward(float* const* channels, std::uint32_t count) {
    Source* source = beginRenderRead();
    if (!source || !ringOpen() || forwardOnly_) {
        endRenderRead();
        BufferOps::zero(channels, 2, 0, count);
        return;
    }
    isReverse_.store(true, std::memory_order_relaxed);
    std::int64_t pos = source->buffer->currentFilePositionOfReadOffset();
    std::int64_t jump = requestedJump_.load(std::memory_order_acquire);
    if (jumpPending(jump)) {
        if (jumpInRing(*source, jumpTarget(jump), true)) {
            pos = jumpTarget(jump);
            requestedJump_.compare_exchange_strong(jump, noJumpWord(jump), std::memory_order_acq_rel);
        } else {
            pos = -1;  // not there yet
        }
    }
    if (pos < 0) {
        BufferOps::zero(channels, 2, 0, count);
    } else {
        // Frames before the file start are silence.
        const auto real = static_cast<std::uint32_t>(std::min<std::int64_t>(count, pos));
        const std::uint32_t lead = count - real;
        float* dest[2] = {channels[0] + lead, channels[1] + lead};
        const std::uint32_t got = real ? source->buffer->readNumFrames(real, dest, true) : 0;
        if (got < real) {
            // Only the frames just before the position were there: move them
            // to the end and let the feeder bring the rest.
            BufferOps::copy(dest, 0, dest, real - got, 2, got);
            BufferOps::zero(dest, 2, 0, real - got);
            postRenderJump(requestedJump_.load(std::memory_order_acquire), pos - real);
        }
        BufferOps::zero(channels, 2, 0, lead);
        applyVolume(channels, count);
        renderPosition_.store(pos - real, std::memory_order_release);
        wakeIfLow(*source, true);
    }
    endRenderRead();
}

void QOAudioFilePlayer::jumpToFrame(std::int64_t frame) {
    const std::int64_t seen = requestedJump_.load(std::memory_order_acquire);
    if (jumpByMainThread(seen)) return;
    renderJump(seen, frame);
}

void QOAudioFilePlayer::jumpByFrames(std::int64_t frames) {
    // The request word first, then the position: a cue the feeder served
    // since the word was read makes the move fail (the word changed), one
    // served before is in the position.
    const std::int64_t seen = requestedJump_.load(std::memory_order_acquire);
    if (jumpByMainThread(seen)) return;
    const std::int64_t from = jumpPending(seen) ? jumpTarget(seen) : renderPosition_.load(std::memory_order_acquire);
    renderJump(seen, from + frames);
}

// A move of the stream's own, worked out from the request word `seen`: it
// never replaces a request written since.
void QOAudioFilePlayer::renderJump(std::int64_t seen, std::int64_t frame) {
    frame = std::max<std::int64_t>(0, frame);
    Source* source = beginRenderRead();
    // Inside the call only the main thread still writes the word (the
    // feeder serves a cue with the ring shut); it may have served one before.
    if (source && requestedJump_.load(std::memory_order_acquire) == seen) {
        if (ringOpen() && jumpInRing(*source, frame, isReverse_.load(std::memory_order_relaxed))) {
            if (jumpPending(seen))
                requestedJump_.compare_exchange_strong(seen, noJumpWord(seen), std::memory_order_acq_rel);
        } else if (postRenderJump(seen, frame)) {
            renderPosition_.store(frame, std::memory_order_release);
            wakeupReadThreadAndBlock(false);
        }
    }
    endRenderRead();
}

}  // namespace mixlo
