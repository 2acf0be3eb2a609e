// SPDX-License-Identifier: GPL-3.0-or-later
#include "platform/dsp/rate/TimeStretcher.h"

#include <rubberband/RubberBandStretcher.h>

#include <algorithm>
#include <cmath>

namespace mixlo {

namespace {

constexpr std::uint32_t kScratchFrames = 4096;

RubberBand::RubberBandStretcher::Options optionsFor(TimeStretcher::Engine engine) {
    using RB = RubberBand::RubberBandStretcher;
    // The caller runs its own worker thread. The high-speed pitch method is
    // also the accurate one on the faster engine: the others put a 1122.5 Hz
    // target at 1127.7 Hz.
    RB::Options options = RB::OptionProcessRealTime | RB::OptionThreadingNever | RB::OptionPitchHighSpeed;
    switch (engine) {
    case TimeStretcher::Engine::Faster:
        return options | RB::OptionEngineFaster;
    case TimeStretcher::Engine::Finer:
        return options | RB::OptionEngineFiner;
    case TimeStretcher::Engine::FinerShort:
        return options | RB::OptionEngineFiner | RB::OptionWindowShort;
    }
    return options;
}

}  // namespace

TimeStretcher::TimeStretcher(double sampleRate, Engine engine)
    : engine_(engine),
      stretcher_(std::make_unique<RubberBand::RubberBandStretcher>(static_cast<std::size_t>(sampleRate), 2,
                                                                   optionsFor(engine), 1.0, 1.0)),
      scratchStore_(std::make_unique<float[]>(2 * kScratchFrames)) {
    scratch_[0] = scratchStore_.get();
    scratch_[1] = scratchStore_.get() + kScratchFrames;
    stretcher_->setMaxProcessSize(kMaxBlockFrames);
}

TimeStretcher::~TimeStretcher() = default;

void TimeStretcher::setStretchAndPitch(double stretch, double pitch) {
    if (stretch != stretch_) {
        stretcher_->setTimeRatio(stretch);
        stretch_ = stretch;
        if (needsPad_)
            inputPerOutput_ = 1.0 / stretch;  // nothing made yet: no old output to finish
        else
            scheduleRate(1.0 / stretch);
    }
    if (pitch != pitch_) {
        stretcher_->setPitchScale(pitch);
        pitch_ = pitch;
    }
}

void TimeStretcher::scheduleRate(double inputPerOutput) {
    // The output already inside the stretcher was made at the old stretch; the
    // new one shows after about the stretcher's delay.
    const std::int64_t at = emittedOutput_ + startDelay_;
    if (pendingCount_ > 0 && pending_[pendingCount_ - 1].atOutputFrame == at) {
        pending_[pendingCount_ - 1].inputPerOutput = inputPerOutput;
        return;
    }
    if (pendingCount_ == kMaxPendingRates) {
        // Too many changes in flight: let the oldest take effect now.
        inputPerOutput_ = pending_[0].inputPerOutput;
        std::copy(pending_ + 1, pending_ + pendingCount_, pending_);
        --pendingCount_;
    }
    pending_[pendingCount_++] = RateChange{at, inputPerOutput};
}

void TimeStretcher::reset() {
    stretcher_->reset();
    blockFrames_ = blockFed_ = 0;
    consumedInput_ = 0.0;
    emittedOutput_ = 0;
    inputPerOutput_ = 1.0 / stretch_;
    pendingCount_ = 0;
    needsPad_ = true;
    delayToDrop_ = 0;
}

void TimeStretcher::padIfNeeded() {
    if (!needsPad_) return;
    needsPad_ = false;
    // Rubber Band's real-time mode wants silence in front of the first real
    // frame and drops nothing itself: pad here and drop the delay from the
    // output, so that the output lines up with the input. Both depend on the
    // factors, hence done at the first input rather than at the reset.
    std::fill(scratch_[0], scratch_[0] + kScratchFrames, 0.0f);
    std::fill(scratch_[1], scratch_[1] + kScratchFrames, 0.0f);
    std::size_t pad = stretcher_->getPreferredStartPad();
    while (pad > 0) {
        const std::size_t n = std::min<std::size_t>(pad, kScratchFrames);
        stretcher_->process(scratch_, n, false);
        pad -= n;
    }
    startDelay_ = static_cast<std::uint32_t>(stretcher_->getStartDelay());
    delayToDrop_ = startDelay_;
}

std::uint32_t TimeStretcher::framesNeededForFirstBlock() const {
    std::size_t required = stretcher_->getSamplesRequired();
    std::size_t delay = startDelay_;
    if (needsPad_) {
        required -= std::min(required, stretcher_->getPreferredStartPad());
        delay = stretcher_->getStartDelay();
    }
    const double frames =
        std::max<double>(static_cast<double>(required), 128.0) + std::ceil(static_cast<double>(delay) / stretch_);
    return static_cast<std::uint32_t>(std::min(frames, static_cast<double>(kMaxBlockFrames)));
}

std::uint32_t TimeStretcher::framesNeeded() const {
    // The stretcher answers 0 when it still holds enough input; a block of
    // nothing would never make progress, so ask for at least a slice.
    const std::size_t required = stretcher_->getSamplesRequired();
    return static_cast<std::uint32_t>(std::clamp<std::size_t>(required, 128, kMaxBlockFrames));
}

void TimeStretcher::feed(const float* const* input, std::uint32_t offset, std::uint32_t n) {
    padIfNeeded();
    const float* slice[2] = {input[0] + offset, input[1] + offset};
    stretcher_->process(slice, n, false);
}

std::uint32_t TimeStretcher::processBlock(const float* const* input, std::uint32_t n, float* const* output,
                                          std::uint32_t maxOut) {
    takeBlockInput(input, n);
    for (std::uint32_t calls = numberOfProcessCalls(); calls > 0; --calls) processCall();
    return fetchOutput(output, maxOut);
}

void TimeStretcher::takeBlockInput(const float* const* input, std::uint32_t n) {
    blockInput_[0] = input[0];
    blockInput_[1] = input[1];
    blockFrames_ = std::min(n, kMaxBlockFrames);
    blockFed_ = 0;
}

std::uint32_t TimeStretcher::numberOfProcessCalls() const {
    return (blockFrames_ - blockFed_ + kCallFrames - 1) / kCallFrames;
}

void TimeStretcher::processCall() {
    if (blockFed_ >= blockFrames_) return;
    const std::uint32_t n = std::min(kCallFrames, blockFrames_ - blockFed_);
    feed(blockInput_, blockFed_, n);
    blockFed_ += n;
}

std::uint32_t TimeStretcher::fetchOutput(float* const* output, std::uint32_t maxOut) {
    while (delayToDrop_ > 0) {
        const int available = stretcher_->available();
        if (available <= 0) return 0;
        const std::size_t n =
            std::min<std::size_t>({static_cast<std::size_t>(available), delayToDrop_, kScratchFrames});
        delayToDrop_ -= static_cast<std::uint32_t>(stretcher_->retrieve(scratch_, n));
    }
    const int available = stretcher_->available();
    if (available <= 0) return 0;
    const std::size_t n = std::min<std::size_t>(static_cast<std::size_t>(available), maxOut);
    const auto got = static_cast<std::uint32_t>(stretcher_->retrieve(output, n));
    accountOutput(got);
    return got;
}

void TimeStretcher::accountOutput(std::uint32_t frames) {
    while (frames > 0) {
        if (pendingCount_ > 0 && pending_[0].atOutputFrame <= emittedOutput_) {
            inputPerOutput_ = pending_[0].inputPerOutput;
            std::copy(pending_ + 1, pending_ + pendingCount_, pending_);
            --pendingCount_;
            continue;
        }
        std::uint32_t span = frames;
        if (pendingCount_ > 0)
            span = static_cast<std::uint32_t>(std::min<std::int64_t>(span, pending_[0].atOutputFrame - emittedOutput_));
        consumedInput_ += span * inputPerOutput_;
        emittedOutput_ += span;
        frames -= span;
    }
}

}  // namespace mixlo
