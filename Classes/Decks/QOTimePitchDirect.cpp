// SPDX-License-Identifier: GPL-3.0-or-later
#include "Classes/Decks/QOTimePitchDirect.h"

#include <algorithm>
#include <chrono>
#include <cmath>
#include <limits>

#include "Classes/MXAudioUnits/MXAudioBufferList.h"
#include "Classes/MXAudioUnits/MXAudioBufferUtilities.h"
#include "platform/dsp/BufferOps.h"
#include "platform/runtime/ThreadScheduling.h"
#include "platform/runtime/Log.h"

namespace mixlo {

namespace {

// Render-process flags passed when pulling the player.
constexpr std::uint32_t kPullRenderProcessFlags = 8;
// The lowest fixed priority: above every time-shared thread, below any
// real-time audio thread.
constexpr int kWorkerPriority = 1;

void setFrames(AudioBufferList* list, std::uint32_t frames) {
    MXAudioBufferListSetDataByteSize(list, frames * static_cast<std::uint32_t>(sizeof(float)));
}

float* channel(AudioBufferList* list, int c) {
    return static_cast<float*>(list->buffers[c].data);
}

void zeroFrames(AudioBufferList* list, std::uint32_t from, std::uint32_t count) {
    const MXAudioBufferListChannels channels(list, 2);
    BufferOps::zero(channels.data, channels.count, from, count);
}

bool allFinite(AudioBufferList* list, std::uint32_t from, std::uint32_t count) {
    const MXAudioBufferListChannels channels(list, 2);
    return BufferOps::allFinite(channels.data, channels.count, from, count);
}

// A slice of `end` frames fades out to silence at its end.
void fadeOutBefore(AudioBufferList* list, std::uint32_t end) {
    const MXAudioBufferListChannels channels(list, 2);
    BufferOps::fadeOut(channels.data, channels.count, end);
}

}  // namespace

QOTimePitchDirect::QOTimePitchDirect(const StreamFormat& format, std::uint32_t maxFramesToRender,
                                     TimeStretcher::Engine engine)
    : MXAbstractProcessingUnit(format, maxFramesToRender),
      stretcher_(engine),
      pullList_(MXAudioBufferUtilities::allocateCanonicalBufferWithNumFrames(kBufferFrames)),
      outputList_(MXAudioBufferUtilities::allocateCanonicalBufferWithNumFrames(kBufferFrames)),
      renderList_(MXAudioBufferUtilities::allocateCanonicalBufferWithNumFrames(kBufferFrames)),
      tmpOutputList_(MXAudioBufferUtilities::allocateCanonicalBufferWithNumFrames(kBufferFrames)),
      tmpList_(MXAudioBufferUtilities::allocateCanonicalBufferWithNumFrames(1024)),
      timeStampsInOutputBuffer_(std::make_unique<double[]>(kStampCapacity)),
      timeStampsInTempOutputBuffer_(std::make_unique<double[]>(kStampCapacity)),
      timeStampsInOutputBufferUsedByRenderBuffer_(std::make_unique<double[]>(kStampCapacity)) {
    QOQueueWithCArrayImpl::resetQueue(&stampQueue_);
    stretcher_.setStretchAndPitch(1.0, 1.0);
    worker_ = std::thread([this] { doThreadProcessingWork(); });
}

QOTimePitchDirect::~QOTimePitchDirect() {
    quit_.store(true);
    wakeWorker();
    worker_.join();
    for (AudioBufferList* list : {pullList_, outputList_, renderList_, tmpOutputList_, tmpList_})
        MXAudioBufferUtilities::deallocateCanonicalBuffer(list);
}

// MARK: Settings

void QOTimePitchDirect::setRate(float rate) {
    if (rate >= kMinRate && rate <= kMaxRate) newRate_.store(rate);
}

void QOTimePitchDirect::setPitchSemitones(float semitones) {
    const float factor = std::pow(2.0f, semitones / 12.0f);
    (pitchEnabled_.load() ? newPitch_ : cachedPitch_).store(factor);
}

void QOTimePitchDirect::setEnablePitch(bool enable) {
    if (!enable && pitchEnabled_.load()) {
        cachedPitch_.store(newPitch_.load());
        newPitch_.store(1.0f);
    } else if (enable && !pitchEnabled_.load()) {
        newPitch_.store(cachedPitch_.load());
    }
    pitchEnabled_.store(enable);
}

bool QOTimePitchDirect::pitchActiveAndChanged() const {
    return pitchEnabled_.load() && newPitch_.load() != 1.0f;
}

// MARK: Resets and state

void QOTimePitchDirect::resetToFilePosition(std::int64_t frame, bool invalidatingRenderBufferInmediatly) {
    resettingFilePos_.store(frame);
    resettingFrame_.store(-1, std::memory_order_relaxed);
    if (playerPosition_) jumpsSeen_ = playerPosition_->jumpCount();
    jumpsAtReset_.store(jumpsSeen_, std::memory_order_relaxed);
    shouldStopWorking_.store(false);
    resetRequests_.fetch_add(1, std::memory_order_acq_rel);
    if (invalidatingRenderBufferInmediatly) {
        resetRenderBuffer();
        wakeWorker();
    } else {
        shouldResetRenderThread_.store(true);
    }
}

void QOTimePitchDirect::resetRenderBuffer() {
    currentFrameOffset_ = 0;
    renderBufferNumFrames_ = 0;
    numFramesUsedForCurrentRenderBuffer_ = 0;
    fallbackPosition_ = static_cast<double>(resettingFilePos_.load());
    timeStampsInOutputBufferUsedByRenderBuffer_[0] = fallbackPosition_;
    shouldResetRenderThread_.store(false);
    updateHeardPosition();
}

void QOTimePitchDirect::stopWorking() {
    shouldStopWorking_.store(true);
}

bool QOTimePitchDirect::isThreadWorking() const {
    return threadWorking_.load() || workRequested_.load() != 0;
}

bool QOTimePitchDirect::playerJumpedSinceReset() const {
    return playerPosition_ && playerPosition_->jumpCount() != jumpsAtServedReset_;
}

bool QOTimePitchDirect::resetPending() const {
    return resetRequests_.load(std::memory_order_acquire) != resetServed_.load(std::memory_order_acquire);
}

bool QOTimePitchDirect::stopOrResetRequested() const {
    return shouldStopWorking_.load() || resetPending() || quit_.load();
}

// MARK: Worker

void QOTimePitchDirect::tellSchedulerThisThreadIsGoingToDoALongProcess() {
    if (!ThreadScheduling::setFixedPriority(kWorkerPriority)) log("Couldn't set feeder thread's extended policy");
}

void QOTimePitchDirect::updateRateForcingSettingOfRate(bool force) {
    const float requestedRate = newRate_.load();
    const float requestedPitch = newPitch_.load();
    if (requestedRate == rate_ && requestedPitch == pitch_) {
        if (force) stretcher_.setStretchAndPitch(1.0 / rate_, pitch_);
        return;
    }
    // Big tempo jumps are spread over blocks.
    if (std::fabs(requestedRate - rate_) <= kMaxRateStep) rate_ = requestedRate;
    else rate_ += requestedRate > rate_ ? kMaxRateStep : -kMaxRateStep;
    pitch_ = requestedPitch;
    stretcher_.setStretchAndPitch(1.0 / rate_, pitch_);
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
        MXAbstractProcessingUnit::pullInput(tmpList_, m, &ioActionFlags_, nullptr, &renderProcessFlags);
        // A player that has nothing yet (its feeder is behind) gets a few
        // short waits before its silence is taken as it is.
        if ((ioActionFlags_ & kRenderActionOutputIsSilence) && wait < 5) {
            std::this_thread::sleep_for(std::chrono::duration<double>(secondsFromFrames(wait * kPullFrames)));
            ++wait;
            continue;
        }
        MXAudioBufferListCopy(tmpList_, pullList_, 0, k, m);
        const double t1 = playerPosition_ ? static_cast<double>(playerPosition_->currentFrame()) : t;
        QOQueueWithCArrayImpl::putIncrementalNrOfElements(static_cast<int>(m), t, t1, &stampQueue_);
        k += m;
        t = t1;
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

    const auto used = static_cast<std::uint32_t>(std::clamp<std::int64_t>(stretcher_.consumedInputFrames(), 0, kStampCapacity));
    QOQueueWithCArrayImpl::popInArrayNrOfElements(timeStampsInOutputBuffer_.get(), static_cast<int>(used), &stampQueue_);
    numFramesUsedForCurrentOutputBuffer_ = used;
    outputBufferNumFrames_ = frames;

    if (allFinite(outputList_, 0, frames)) return true;
    zeroFrames(outputList_, 0, frames);
    return false;
}

void QOTimePitchDirect::publish(std::uint32_t frames, std::uint32_t stamps) {
    numFramesUsedForCurrentOutputBuffer_ = stamps;
    outputBufferNumFrames_ = frames;
}

void QOTimePitchDirect::produceNextOutput() {
    // Each pass prepares at least 1.5 times the last render call, within
    // the output buffer (one block may go past the target).
    const auto target = std::min<std::uint32_t>(currentBufferSize_.load() * 3 / 2, kBufferFrames / 2);
    std::uint32_t p = 0;
    std::uint32_t s = 0;
    float* tmpOut[2] = {channel(tmpOutputList_, 0), channel(tmpOutputList_, 1)};
    while (p < target) {
        if (stopOrResetRequested()) break;
        updateRateForcingSettingOfRate(false);
        const std::uint32_t n = stretcher_.framesNeeded();
        ioActionFlags_ = 0;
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
        QOQueueWithCArrayImpl::popInArrayNrOfElements(timeStampsInTempOutputBuffer_.get(), static_cast<int>(d), &stampQueue_);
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
    // Nothing to do before the first reset.
    workRequested_.wait(0);
    while (!quit_.load()) {
        threadWorking_.store(true);
        workRequested_.store(0);
        const std::uint32_t resetRequest = resetRequests_.load(std::memory_order_acquire);
        if (shouldStopWorking_.load()) {
            // Stopped: hand over nothing rather than the last output again.
            publish(0, 0);
        } else if (resetRequest != resetServed_.load() || stretcherPoisoned_) {
            stretcher_.reset();
            QOQueueWithCArrayImpl::resetQueue(&stampQueue_);
            ioActionFlags_ = 0;
            const bool freshReset = resetRequest != resetServed_.load();
            jumpsAtServedReset_ = jumpsAtReset_.load(std::memory_order_relaxed);
            stretcherPoisoned_ = !doPreProcess(freshReset ? resettingFrame_.load(std::memory_order_relaxed) : -1);
            if (stretcherPoisoned_) log("nan or INF in preprocess output data");
            resetServed_.store(resetRequest, std::memory_order_release);
        } else {
            produceNextOutput();
            if (resetPending()) continue;  // a jump came in: prime for it at once
        }
        threadWorkDone_.store(true, std::memory_order_release);
        threadWorking_.store(false);
        workRequested_.wait(0);
    }
    threadWorking_.store(false);
}

// MARK: Render side

void QOTimePitchDirect::wakeWorker() {
    workRequested_.store(1);
    workRequested_.notify_one();
}

void QOTimePitchDirect::updateHeardPosition() {
    const std::uint32_t u = numFramesUsedForCurrentRenderBuffer_;
    double position = fallbackPosition_;
    if (u > 0) {
        const float f = renderBufferNumFrames_ > 0 ? static_cast<float>(currentFrameOffset_) / static_cast<float>(renderBufferNumFrames_) : 0.0f;
        position = timeStampsInOutputBufferUsedByRenderBuffer_[static_cast<std::uint32_t>(f * static_cast<float>(u - 1))];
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
    const std::uint32_t a = std::min(renderBufferNumFrames_ - currentFrameOffset_, numFrames);
    MXAudioBufferListCopy(renderList_, buffer, currentFrameOffset_, 0, a);
    if (a < numFrames) zeroFrames(buffer, a, numFrames - a);
    fadeOutBefore(buffer, a);

    resettingFilePos_.store(target);
    if (!shouldStopWorking_.load()) {
        // The worker primes at the target; a stopping worker is left to stop,
        // and the heard position (the target) is where the deck goes on.
        resettingFrame_.store(target, std::memory_order_relaxed);
        jumpsAtReset_.store(jumps, std::memory_order_relaxed);
        resetRequests_.fetch_add(1, std::memory_order_acq_rel);
        wakeWorker();
    }
    resetRenderBuffer();
    return true;
}

std::int32_t QOTimePitchDirect::processBuffer(AudioBufferList* buffer, std::uint32_t numFrames, std::uint32_t*, const AudioTimeStamp*,
                                              std::uint32_t*) {
    const std::uint32_t n = numFrames;
    if (n != 0) currentBufferSize_.store(n);
    if (restartAtPlayerJump(buffer, n)) return 0;

    const std::uint32_t a = std::min(renderBufferNumFrames_ - currentFrameOffset_, n);
    MXAudioBufferListCopy(renderList_, buffer, currentFrameOffset_, 0, a);
    currentFrameOffset_ += a;

    const bool ready = threadWorkDone_.load(std::memory_order_acquire) && !resetPending();
    const std::uint32_t rest = n - a;

    if (shouldResetRenderThread_.load() && (ready || renderBufferNumFrames_ - currentFrameOffset_ < 128)) {
        if (rest > 0) zeroFrames(buffer, a, rest);
        // Fade the end of this cycle out; the new position fades in next.
        fadeOutBefore(buffer, n);
        resetRenderBuffer();
        return 0;
    }
    if (rest < 1) {
        updateHeardPosition();
        return 0;
    }
    if (ready) {
        threadWorkDone_.store(false, std::memory_order_relaxed);
        const std::uint32_t frames = outputBufferNumFrames_;
        const std::uint32_t stamps = numFramesUsedForCurrentOutputBuffer_;
        if (stamps == 0 && numFramesUsedForCurrentRenderBuffer_ > 0)
            fallbackPosition_ = timeStampsInOutputBufferUsedByRenderBuffer_[numFramesUsedForCurrentRenderBuffer_ - 1];
        MXAudioBufferListCopy(outputList_, renderList_, 0, 0, frames);
        std::copy_n(timeStampsInOutputBuffer_.get(), stamps, timeStampsInOutputBufferUsedByRenderBuffer_.get());
        renderBufferNumFrames_ = frames;
        numFramesUsedForCurrentRenderBuffer_ = stamps;
        currentFrameOffset_ = 0;
        wakeWorker();
        const std::uint32_t b = std::min(frames, rest);
        MXAudioBufferListCopy(renderList_, buffer, 0, a, b);
        currentFrameOffset_ = b;
        if (a + b < n) zeroFrames(buffer, a + b, n - a - b);
        updateHeardPosition();
        return 0;
    }
    // Underrun: silence until the worker catches up.
    wakeWorker();
    zeroFrames(buffer, a, rest);
    updateHeardPosition();
    return 0;
}

}  // namespace mixlo
