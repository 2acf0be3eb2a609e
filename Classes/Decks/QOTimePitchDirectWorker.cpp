// SPDX-License-Identifier: GPL-3.0-or-later
// QOTimePitchDirect on its worker thread: pulls the player, runs the
// stretcher, stamps every output frame with the file frame it came from and
// hands the next output buffer over to the render side.
#include <algorithm>
#include <chrono>
#include <cmath>
#include <thread>
#include <utility>

#include "Classes/Decks/QOTimePitchDirect.h"
#include "Classes/MXAudioUnits/MXAudioBufferList.h"
#include "platform/dsp/BufferOps.h"
#include "platform/runtime/Log.h"
#include "platform/runtime/ThreadScheduling.h"

namespace mixlo {

namespace {

// Render-process flags passed when pulling the player.
constexpr std::uint32_t kPullRenderProcessFlags = 8;
// A fixed priority above the feeders' 7 (their rings hold seconds, the
// worker's output milliseconds) and below every audio render thread, which
// wakes the worker and must not lose its CPU to it in the middle of a slice:
// JACK runs its clients one below the server (9 with jackd's default of 10),
// the null device its thread at 70.
constexpr int kWorkerPriority = 8;
// Stack the worker touches before its first work, so that the stretcher's
// deepest calls find it mapped.
constexpr std::size_t kPrefaultedStackBytes = 256 * 1024;
// Input frames of silence the warm-up stretches: several blocks past the
// first, so that every buffer of the stretcher has been written once.
constexpr std::uint32_t kWarmUpFrames = 8192;

void setFrames(AudioBufferList* list, std::uint32_t frames) {
    MXAudioBufferListSetDataByteSize(list, frames * static_cast<std::uint32_t>(sizeof(float)));
}

float* channel(AudioBufferList* list, int c) { return static_cast<float*>(list->buffers[c].data); }

bool allFinite(AudioBufferList* list, std::uint32_t from, std::uint32_t count) {
    const MXAudioBufferListChannels channels(list, 2);
    return BufferOps::allFinite(channels.data, channels.count, from, count);
}

}  // namespace

bool QOTimePitchDirect::playerJumpedSinceReset() const {
    return playerPosition_ && playerPosition_->jumpCount() != jumpsAtServedReset_;
}

bool QOTimePitchDirect::stopOrResetRequested() const {
    return m_shouldStopWorking.load() || resetPending() || quit_.load();
}

void QOTimePitchDirect::tellSchedulerThisThreadIsGoingToDoALongProcess() {
    if (!ThreadScheduling::setFixedPriority(kWorkerPriority)) log("Couldn't set feeder thread's extended policy");
}

void QOTimePitchDirect::prefaultWorkerMemory() {
    volatile unsigned char stack[kPrefaultedStackBytes];
    for (std::size_t i = 0; i < kPrefaultedStackBytes; i += 4096) stack[i] = 0;
    static_cast<void>(stack[0]);

    // The stretcher allocates at construction but writes its buffers only
    // when it runs: silence through it at two rates, then a reset.
    const float* in[2] = {channel(pullList_, 0), channel(pullList_, 1)};
    float* out[2] = {channel(tmpOutputList_, 0), channel(tmpOutputList_, 1)};
    for (const auto& [stretch, pitch] : {std::pair{1.0 / kMinRate, 1.0}, std::pair{1.0 / kMaxRate, 1.06}}) {
        stretcher_.setStretchAndPitch(stretch, pitch);
        stretcher_.reset();
        std::uint32_t fed = 0;
        for (bool first = true; fed < kWarmUpFrames; first = false) {
            const std::uint32_t n =
                std::min(first ? stretcher_.framesNeededForFirstBlock() : stretcher_.framesNeeded(), kBufferFrames);
            stretcher_.processBlock(in, n, out, kBufferFrames);
            fed += n;
        }
    }
    stretcher_.setStretchAndPitch(1.0, 1.0);
    stretcher_.reset();
}

void QOTimePitchDirect::updateRateForcingSettingOfRate(bool force) {
    const float requestedRate = m_newRate.load();
    const float requestedPitch = m_newPitch.load();
    if (requestedRate == m_rate && requestedPitch == m_pitch) {
        if (force) stretcher_.setStretchAndPitch(1.0 / m_rate, m_pitch);
        return;
    }
    // Big tempo jumps are spread over blocks.
    if (std::fabs(requestedRate - m_rate) <= kMaxRateStep)
        m_rate = requestedRate;
    else
        m_rate += requestedRate > m_rate ? kMaxRateStep : -kMaxRateStep;
    m_pitch = requestedPitch;
    stretcher_.setStretchAndPitch(1.0 / m_rate, m_pitch);
}

std::uint32_t QOTimePitchDirect::pullInput(std::uint32_t n, bool checkForJump) {
    n = std::min(n, kBufferFrames);
    setFrames(pullList_, n);
    double t = playerPosition_ ? static_cast<double>(playerPosition_->currentFrame()) : 0.0;
    std::uint32_t k = 0;
    std::uint32_t wait = 1;
    while (k < n) {
        const std::uint32_t m = std::min(n - k, kPullFrames);
        if (checkForJump && playerJumpedSinceReset()) break;
        setFrames(tmpList_, m);
        std::uint32_t renderProcessFlags = kPullRenderProcessFlags;
        MXAbstractProcessingUnit::pullInput(tmpList_, m, &m_ioActionFlags, nullptr, &renderProcessFlags);
        // A player that has nothing yet (its feeder is behind) gets a few
        // short waits before its silence is taken as it is.
        if ((m_ioActionFlags & kRenderActionOutputIsSilence) && wait < 5) {
            std::this_thread::sleep_for(std::chrono::duration<double>(secondsFromFrames(wait * kPullFrames)));
            ++wait;
            continue;
        }
        const double t1 = playerPosition_ ? static_cast<double>(playerPosition_->currentFrame()) : t;
        // A player whose feeder fell behind in the middle of the pull (after a
        // far cue, say) fills the rest with zeros and moves on only by what
        // it played: those zeros are no part of the file, and stretched they
        // would put everything after them late. Keep what came and ask for
        // the rest after a short wait, as for a silent pull.
        std::uint32_t got = m;
        if (playerPosition_ && t1 >= t && t1 - t < m && wait < 5) got = static_cast<std::uint32_t>(t1 - t);
        MXAudioBufferListCopy(tmpList_, pullList_, 0, k, got);
        if (got > 0) QOQueueWithCArrayImpl::putIncrementalNrOfElements(static_cast<int>(got), t, t1, &stampQueue_);
        k += got;
        t = t1;
        if (got < m) {
            std::this_thread::sleep_for(std::chrono::duration<double>(secondsFromFrames(wait * kPullFrames)));
            ++wait;
        }
    }
    return k;
}

bool QOTimePitchDirect::doPreProcess(std::int64_t frame) {
    // The stretcher starts afresh at the reset's target, even where a pass
    // before has pulled past it.
    if (frame >= 0 && playerPosition_) playerPosition_->moveTo(frame);
    updateRateForcingSettingOfRate(true);
    const std::uint32_t n = pullInput(stretcher_.framesNeededForFirstBlock(), false);
    const float* in[2] = {channel(pullList_, 0), channel(pullList_, 1)};
    float* out[2] = {channel(outputList_, 0), channel(outputList_, 1)};
    const std::uint32_t frames = stretcher_.processBlock(in, n, out, kBufferFrames);
    setFrames(outputList_, frames);

    // Fade in: the new audio starts from silence.
    BufferOps::fadeIn(out, 2, frames);

    const auto used =
        static_cast<std::uint32_t>(std::clamp<std::int64_t>(stretcher_.consumedInputFrames(), 0, kStampCapacity));
    QOQueueWithCArrayImpl::popInArrayNrOfElements(timeStampsInOutputBuffer_.get(), static_cast<int>(used),
                                                  &stampQueue_);
    m_numFramesUsedForCurrentOutputBuffer = used;
    m_outputBufferNumFrames = frames;

    if (allFinite(outputList_, 0, frames)) return true;
    zeroFrames(outputList_, 0, frames);
    return false;
}

void QOTimePitchDirect::publish(std::uint32_t frames, std::uint32_t stamps) {
    m_numFramesUsedForCurrentOutputBuffer = stamps;
    m_outputBufferNumFrames = frames;
}

void QOTimePitchDirect::produceNextOutput() {
    // Each pass prepares at least 1.5 times the last render call and at
    // least kMinAheadFrames, within the output buffer (one block may go past
    // the target): the render side plays this while the worker makes the
    // next, so the worker always has that long to wake and run a block.
    const auto target = std::min<std::uint32_t>(
        std::max<std::uint32_t>(m_currentBufferSize.load() * 3 / 2, kMinAheadFrames), kBufferFrames / 2);
    std::uint32_t p = 0;
    std::uint32_t s = 0;
    float* tmpOut[2] = {channel(tmpOutputList_, 0), channel(tmpOutputList_, 1)};
    while (p < target) {
        if (stopOrResetRequested()) break;
        updateRateForcingSettingOfRate(false);
        const std::uint32_t n = stretcher_.framesNeeded();
        m_ioActionFlags = 0;
        const std::uint32_t pulled = pullInput(n, true);
        if (playerJumpedSinceReset()) {
            // What was made before the jump is handed over; the render side
            // notices the jump at its next cycle and restarts the worker there.
            break;
        }
        const std::int64_t c0 = stretcher_.consumedInputFrames();
        const float* in[2] = {channel(pullList_, 0), channel(pullList_, 1)};
        stretcher_.takeBlockInput(in, pulled);
        bool interrupted = false;
        for (std::uint32_t calls = stretcher_.numberOfProcessCalls(); calls > 0; --calls) {
            if (stopOrResetRequested()) {
                interrupted = true;
                break;
            }
            stretcher_.processCall();
        }
        if (interrupted) break;
        const std::uint32_t r = stretcher_.fetchOutput(tmpOut, kBufferFrames - p);
        std::int64_t d64 = stretcher_.consumedInputFrames() - c0;
        std::uint32_t d = d64 < 0 ? 1 : static_cast<std::uint32_t>(std::min<std::int64_t>(d64, kStampCapacity - s));
        QOQueueWithCArrayImpl::popInArrayNrOfElements(timeStampsInTempOutputBuffer_.get(), static_cast<int>(d),
                                                      &stampQueue_);
        if (!allFinite(tmpOutputList_, 0, r)) {
            // A stretcher that made non-finite samples stays broken: play
            // silence for them and start it afresh with the next pass.
            zeroFrames(tmpOutputList_, 0, r);
            stretcherPoisoned_ = true;
        }
        if (stopOrResetRequested()) break;
        setFrames(tmpOutputList_, r);
        MXAudioBufferListCopy(tmpOutputList_, outputList_, 0, p, r);
        std::copy_n(timeStampsInTempOutputBuffer_.get(), d, timeStampsInOutputBuffer_.get() + s);
        p += r;
        s += d;
        if (stretcherPoisoned_) break;
    }
    setFrames(outputList_, p);
    publish(p, s);
}

void QOTimePitchDirect::doThreadProcessingWork() {
    tellSchedulerThisThreadIsGoingToDoALongProcess();
    prefaultWorkerMemory();
    // Nothing to do before the first reset.
    workRequested_.wait(0);
    while (!quit_.load()) {
        m_threadWorking.store(true);
        workRequested_.store(0);
        const std::uint32_t resetRequest = resetRequests_.load(std::memory_order_acquire);
        if (m_shouldStopWorking.load()) {
            // Stopped: hand over nothing rather than the last output again.
            publish(0, 0);
        } else if (resetRequest != resetServed_.load() || stretcherPoisoned_) {
            stretcher_.reset();
            QOQueueWithCArrayImpl::resetQueue(&stampQueue_);
            m_ioActionFlags = 0;
            const bool freshReset = resetRequest != resetServed_.load();
            jumpsAtServedReset_ = jumpsAtReset_.load(std::memory_order_relaxed);
            stretcherPoisoned_ = !doPreProcess(freshReset ? resettingFrame_.load(std::memory_order_relaxed) : -1);
            if (stretcherPoisoned_) log("nan or INF in preprocess output data");
            resetServed_.store(resetRequest, std::memory_order_release);
        } else if (!m_threadWorkDone.load(std::memory_order_acquire)) {
            produceNextOutput();
            if (resetPending()) continue;  // a jump came in: prime for it at once
        }
        // Otherwise the render side has not taken the last output yet (it
        // woke the worker while it was still making it): making the next
        // over it would drop it, under the render side's copy.
        m_threadWorkDone.store(true, std::memory_order_release);
        m_threadWorking.store(false);
        workRequested_.wait(0);
    }
    m_threadWorking.store(false);
}

}  // namespace mixlo
