// SPDX-License-Identifier: GPL-3.0-or-later
// QOTimePitchDirect on the render thread: copies finished output out,
// restarts the worker at player jumps, keeps the heard position. No lock, no
// allocation, no waiting for the worker.
#include <algorithm>

#include "Classes/Decks/QOTimePitchDirect.h"
#include "Classes/MXAudioUnits/MXAudioBufferList.h"
#include "platform/dsp/BufferOps.h"

namespace mixlo {

namespace {

// A slice of `end` frames fades out to silence at its end.
void fadeOutBefore(AudioBufferList* list, std::uint32_t end) {
    const MXAudioBufferListChannels channels(list, 2);
    BufferOps::fadeOut(channels.data, channels.count, end);
}

}  // namespace

void QOTimePitchDirect::resetToFilePosition(std::int64_t frame, bool invalidatingRenderBufferInmediatly) {
    resettingFilePos_.store(frame);
    resettingFrame_.store(-1, std::memory_order_relaxed);
    if (playerPosition_) jumpsSeen_ = playerPosition_->jumpCount();
    jumpsAtReset_.store(jumpsSeen_, std::memory_order_relaxed);
    m_shouldStopWorking.store(false);
    resetRequests_.fetch_add(1, std::memory_order_acq_rel);
    if (invalidatingRenderBufferInmediatly) {
        resetRenderBuffer();
        wakeWorker();
    } else {
        m_shouldResetRenderThread.store(true);
    }
}

void QOTimePitchDirect::resetRenderBuffer() {
    catchUpWindow_ = skipLeft_ = lateFrames_ = 0;
    m_currentFrameOffset = 0;
    m_renderBufferNumFrames = 0;
    m_numFramesUsedForCurrentRenderBuffer = 0;
    outputStarted_ = false;
    fallbackPosition_ = static_cast<double>(resettingFilePos_.load());
    timeStampsInOutputBufferUsedByRenderBuffer_[0] = fallbackPosition_;
    m_shouldResetRenderThread.store(false);
    updateHeardPosition();
}

void QOTimePitchDirect::stopWorking() { m_shouldStopWorking.store(true); }

bool QOTimePitchDirect::hasOutputReady() const {
    return m_renderBufferNumFrames > m_currentFrameOffset ||
           (m_threadWorkDone.load(std::memory_order_acquire) && !resetPending());
}

void QOTimePitchDirect::countDryCycle() {
    if (outputStarted_ && !m_shouldStopWorking.load(std::memory_order_relaxed))
        dryCycles_.store(dryCycles_.load(std::memory_order_relaxed) + 1, std::memory_order_relaxed);
}

void QOTimePitchDirect::wakeWorker() {
    workRequested_.store(1);
    workRequested_.notify_one();
}

void QOTimePitchDirect::updateHeardPosition() {
    const std::uint32_t u = m_numFramesUsedForCurrentRenderBuffer;
    double position = fallbackPosition_;
    if (u > 0) {
        const float f = m_renderBufferNumFrames > 0
                            ? static_cast<float>(m_currentFrameOffset) / static_cast<float>(m_renderBufferNumFrames)
                            : 0.0f;
        position =
            timeStampsInOutputBufferUsedByRenderBuffer_[static_cast<std::uint32_t>(f * static_cast<float>(u - 1))];
    }
    heardPosition_.store(position, std::memory_order_relaxed);
}

bool QOTimePitchDirect::restartAtPlayerJump(AudioBufferList* buffer, std::uint32_t numFrames) {
    if (!playerPosition_) return false;
    const std::uint64_t jumps = playerPosition_->jumpCount();
    if (jumps == jumpsSeen_) return false;
    jumpsSeen_ = jumps;
    const std::int64_t target = playerPosition_->lastJumpTarget();

    // The switch-over: what this cycle still plays of the output made
    // before the jump fades out, the rest of that output is dropped.
    const std::uint32_t a = std::min(m_renderBufferNumFrames - m_currentFrameOffset, numFrames);
    MXAudioBufferListCopy(renderList_, buffer, m_currentFrameOffset, 0, a);
    if (a < numFrames) zeroFrames(buffer, a, numFrames - a);
    fadeOutBefore(buffer, a);

    resettingFilePos_.store(target);
    const bool priming = !m_shouldStopWorking.load();
    if (priming) {
        // The worker primes at the target; a stopping worker is left to stop,
        // and the heard position (the target) is where the deck goes on.
        resettingFrame_.store(target, std::memory_order_relaxed);
        jumpsAtReset_.store(jumps, std::memory_order_relaxed);
        resetRequests_.fetch_add(1, std::memory_order_acq_rel);
        wakeWorker();
    }
    resetRenderBuffer();
    if (priming) catchUpWindow_ = skipLeft_ = kMaxCatchUpFrames;
    return true;
}

void QOTimePitchDirect::countSilentFrames(std::uint32_t frames) {
    if (catchUpWindow_ > 0) lateFrames_ += frames;
}

void QOTimePitchDirect::countPlayedFrames(std::uint32_t frames) {
    if (catchUpWindow_ > 0) catchUpWindow_ -= frames;
}

std::uint32_t QOTimePitchDirect::catchUpAfterJump(std::uint32_t frames, std::uint32_t rest) {
    if (catchUpWindow_ <= 0 || frames == 0 || lateFrames_ <= 0) return 0;
    // The first output after a priming is short. One that ends before this
    // cycle does, once the part already due is skipped, is skipped whole:
    // the cycle stays silent (counted), and the next output is cut instead.
    const std::int64_t due = std::min(lateFrames_, skipLeft_);
    if (static_cast<std::int64_t>(frames) < due + rest && static_cast<std::int64_t>(frames) <= skipLeft_) {
        lateFrames_ -= frames;
        skipLeft_ -= frames;
        return frames;
    }
    const auto skip = static_cast<std::uint32_t>(std::min<std::int64_t>(due, frames));
    skipLeft_ -= skip;
    lateFrames_ -= skip;
    // Late by more than may be skipped: the rest is heard late, no more is caught up.
    if (lateFrames_ > 0) catchUpWindow_ = 0;
    lateFrames_ = 0;
    if (skip > 0 && skip < frames) {
        // Cut in the middle of the new audio: it fades in from there.
        const MXAudioBufferListChannels channels(renderList_, 2);
        BufferOps::rampGain(channels.data, channels.count, skip, std::min(BufferOps::kFadeFrames, frames - skip), 0.0f,
                            1.0f);
    }
    return skip;
}

std::int32_t QOTimePitchDirect::processBuffer(AudioBufferList* buffer, std::uint32_t numFrames, std::uint32_t*,
                                              const AudioTimeStamp*, std::uint32_t*) {
    const std::uint32_t n = numFrames;
    if (n != 0) m_currentBufferSize.store(n);
    if (restartAtPlayerJump(buffer, n)) return 0;

    const std::uint32_t a = std::min(m_renderBufferNumFrames - m_currentFrameOffset, n);
    MXAudioBufferListCopy(renderList_, buffer, m_currentFrameOffset, 0, a);
    m_currentFrameOffset += a;

    const bool ready = m_threadWorkDone.load(std::memory_order_acquire) && !resetPending();
    const std::uint32_t rest = n - a;

    if (m_shouldResetRenderThread.load() && (ready || m_renderBufferNumFrames - m_currentFrameOffset < 128)) {
        if (rest > 0) zeroFrames(buffer, a, rest);
        // Fade the end of this cycle out; the new position fades in next.
        fadeOutBefore(buffer, n);
        resetRenderBuffer();
        return 0;
    }
    countPlayedFrames(a);
    if (rest < 1) {
        updateHeardPosition();
        return 0;
    }
    if (ready) {
        m_threadWorkDone.store(false, std::memory_order_relaxed);
        const std::uint32_t frames = m_outputBufferNumFrames;
        const std::uint32_t stamps = m_numFramesUsedForCurrentOutputBuffer;
        if (stamps == 0 && m_numFramesUsedForCurrentRenderBuffer > 0)
            fallbackPosition_ = timeStampsInOutputBufferUsedByRenderBuffer_[m_numFramesUsedForCurrentRenderBuffer - 1];
        MXAudioBufferListCopy(outputList_, renderList_, 0, 0, frames);
        std::copy_n(timeStampsInOutputBuffer_.get(), stamps, timeStampsInOutputBufferUsedByRenderBuffer_.get());
        m_renderBufferNumFrames = frames;
        m_numFramesUsedForCurrentRenderBuffer = stamps;
        m_currentFrameOffset = catchUpAfterJump(frames, rest);
        wakeWorker();
        const std::uint32_t b = std::min(frames - m_currentFrameOffset, rest);
        MXAudioBufferListCopy(renderList_, buffer, m_currentFrameOffset, a, b);
        m_currentFrameOffset += b;
        countPlayedFrames(b);
        if (a + b < n) {
            countSilentFrames(n - a - b);
            countDryCycle();
            zeroFrames(buffer, a + b, n - a - b);
        }
        if (b > 0) outputStarted_ = true;
        updateHeardPosition();
        return 0;
    }
    // Underrun: silence until the worker catches up.
    countSilentFrames(rest);
    countDryCycle();
    wakeWorker();
    zeroFrames(buffer, a, rest);
    updateHeardPosition();
    return 0;
}

}  // namespace mixlo
