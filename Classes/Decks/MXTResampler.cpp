// SPDX-License-Identifier: GPL-3.0-or-later
#include "Classes/Decks/MXTResampler.h"

#include <algorithm>
#include <cmath>

#include "Classes/MXAudioUnits/MXAudioBufferList.h"
#include "Classes/MXAudioUnits/MXAudioBufferUtilities.h"
#include "platform/dsp/BufferOps.h"

namespace mixlo {

namespace {

// A fresh stream coordinate lies this far past the old one, so the
// resampler's window never holds frames of the previous stretch.
constexpr double kStreamGap = 1 << 20;

void fade(AudioBufferList* buffer, std::uint32_t n, bool in) {
    const MXAudioBufferListChannels channels(buffer, 2);
    if (in)
        BufferOps::fadeIn(channels.data, channels.count, n);
    else
        BufferOps::fadeOut(channels.data, channels.count, n);
}

}  // namespace

// Streams the player to the varispeed resampler. The resampler counts
// frames in its own stream coordinate; the player's position in the file
// moves with it but also jumps (loops, cues, auto-repeat), so the adapter
// keeps the stream frame that matches the player's position (the anchor)
// and maps by the difference.
class MXTResampler::PlayerSource : public VarispeedSource {
public:
    QOAudioFilePlayer* player_ = nullptr;
    std::int64_t anchorStream_ = 0;

    PlayerSource() : store_(std::make_unique<float[]>(2 * std::size_t{kHandOverFrames})) {}

    // Reads kHandOverFrames frames ahead from the player; the resampler is
    // served those alone until endHandOver (the key-lock unit pulls the
    // player meanwhile). Answers the file frame of the first.
    std::int64_t beginHandOver() {
        handOverFile_ = player_->currentFrame();
        handOverStream_ = anchorStream_;
        float* dst[2] = {store_.get(), store_.get() + kHandOverFrames};
        player_->readForward(dst, kHandOverFrames);
        anchorStream_ += kHandOverFrames;
        handingOver_ = true;
        return handOverFile_;
    }
    void endHandOver() { handingOver_ = false; }
    // The stream coordinate of the first frame read ahead.
    std::int64_t handOverStream() const { return handOverStream_; }

    void readFrames(std::int64_t first, std::uint32_t count, float* const* channels) override {
        if (handingOver_) {
            for (std::uint32_t i = 0; i < count; ++i) {
                const std::int64_t k = first + i - handOverStream_;
                const bool held = k >= 0 && k < kHandOverFrames;
                channels[0][i] = held ? store_[static_cast<std::size_t>(k)] : 0.0f;
                channels[1][i] = held ? store_[kHandOverFrames + static_cast<std::size_t>(k)] : 0.0f;
            }
            return;
        }
        if (!player_ || count == 0) {
            BufferOps::zero(channels, 2, 0, count);
            return;
        }
        const std::int64_t end = first + count;
        if (first < anchorStream_ && end > anchorStream_) {
            // A fresh window playing forward from the anchor: the frames
            // before it only feed the kernel's history. Reading them backward
            // would miss whenever the player_ has just been positioned there,
            // and the miss would send the feeder to rebuild the ring behind
            // the play position, dropping the frames about to be played. The
            // stream starts at the anchor: silence before it.
            const auto before = static_cast<std::uint32_t>(anchorStream_ - first);
            BufferOps::zero(channels, 2, 0, before);
            float* rest[2] = {channels[0] + before, channels[1] + before};
            player_->readForward(rest, count - before);
            anchorStream_ = end;
        } else if (first == anchorStream_) {
            player_->readForward(channels, count);
            anchorStream_ = end;
        } else if (end == anchorStream_) {
            player_->readBackward(channels, count);
            anchorStream_ = first;
        } else if (first > anchorStream_) {
            player_->jumpByFrames(first - anchorStream_);
            player_->readForward(channels, count);
            anchorStream_ = end;
        } else {
            player_->jumpByFrames(end - anchorStream_);
            player_->readBackward(channels, count);
            anchorStream_ = first;
        }
    }

    // The file frame of a stream position.
    double fileFrame(double stream) const {
        if (handingOver_) return static_cast<double>(handOverFile_) + (stream - static_cast<double>(handOverStream_));
        return static_cast<double>(player_->currentFrame()) + (stream - static_cast<double>(anchorStream_));
    }

private:
    std::unique_ptr<float[]> store_;
    bool handingOver_ = false;
    std::int64_t handOverStream_ = 0;
    std::int64_t handOverFile_ = 0;
};

class MXTResampler::PlayerPositionAdapter : public QOTimePitchDirect::PlayerPosition {
public:
    QOAudioFilePlayer* player_ = nullptr;
    std::int64_t currentFrame() override { return player_ ? player_->currentFrame() : 0; }
    std::uint64_t jumpCount() override { return player_ ? player_->jumpCount() : 0; }
    std::int64_t lastJumpTarget() override { return player_ ? player_->lastJumpTarget() : 0; }
    void moveTo(std::int64_t frame) override {
        if (player_) player_->jumpToFrame(frame);
    }
};

MIXLO_DEFINE_CLASS(MXTResampler, MXAbstractProcessingUnit) {
    using R = MXTResampler;
    builder.property("rate", &R::rate, &R::setRate);
    builder.property("preservesPitch", &R::preservesPitch, &R::setPreservesPitch);
    builder.property("pitchSemitones", &R::pitchSemitones, &R::setPitchSemitones);
    builder.property("enablePitch", &R::enablePitch, &R::setEnablePitch);
    builder.property("rateDelegate", &R::rateDelegate, &R::setRateDelegate);
    builder.property("currentTimeInSeconds", &R::currentTimeInSeconds);
    builder.property("currentRate", &R::currentRate);
}

MXTResampler::MXTResampler(const StreamFormat& format, std::uint32_t maxFramesToRender, bool keyLockSupported)
    : MXAbstractProcessingUnit(format, maxFramesToRender),
      keyLockSupported_(keyLockSupported),
      source_(std::make_unique<PlayerSource>()),
      positionAdapter_(std::make_unique<PlayerPositionAdapter>()),
      varispeed_(maxFramesToRender),
      unitSlice_(MXAudioBufferUtilities::allocateCanonicalBufferWithNumFrames(maxFramesToRender)) {}

MXTResampler::~MXTResampler() { MXAudioBufferUtilities::deallocateCanonicalBuffer(unitSlice_); }

void MXTResampler::setFilePlayer(const Ref<QOAudioFilePlayer>& player) {
    player_ = player;
    source_->player_ = player.get();
    positionAdapter_->player_ = player.get();
    setInputProcessor(player);
    if (timePitch_) timePitch_->setInputProcessor(player);
}

void MXTResampler::setRate(float rate) {
    if (!std::isfinite(rate)) return;
    m_rate.store(rate, std::memory_order_relaxed);
}

void MXTResampler::ensureTimePitchUnit() {
    if (timePitch_ || !keyLockSupported_) return;
    if (!preservesPitch_.load() && !(enablePitch_.load() && pitchSemitones_.load() != 0.0f)) return;
    auto unit = make<QOTimePitchDirect>(format(), maxFramesToRender());
    unit->setPlayerPosition(positionAdapter_.get());
    unit->setInputProcessor(player_);
    unit->setPitchSemitones(pitchSemitones_.load());
    unit->setEnablePitch(enablePitch_.load());
    timePitch_ = unit;
}

void MXTResampler::setPreservesPitch(bool preservesPitch) {
    preservesPitch_.store(preservesPitch);
    ensureTimePitchUnit();
}

void MXTResampler::setPitchSemitones(float semitones) {
    if (!std::isfinite(semitones)) return;
    pitchSemitones_.store(semitones);
    if (timePitch_) timePitch_->setPitchSemitones(semitones);
    ensureTimePitchUnit();
}

void MXTResampler::setEnablePitch(bool enable) {
    enablePitch_.store(enable);
    if (timePitch_) timePitch_->setEnablePitch(enable);
    ensureTimePitchUnit();
}

void MXTResampler::setRateDelegate(const Ref<Object>& delegate) {
    auto* rateDelegate = dynamic_cast<PlaybackRateSource*>(delegate.get());
    rateDelegate_.store(rateDelegate, std::memory_order_release);
    // The old delegate stays retained until the render side can no longer see it.
    Ref<Object> old = std::move(rateDelegateObject_);
    rateDelegateObject_ = rateDelegate ? delegate : nullptr;
    if (old) waitForRenderToPass(old);
}

void MXTResampler::waitForRenderToPass(const Ref<Object>&) {
    const std::uint64_t epoch = renderEpoch_.load(std::memory_order_acquire);
    if (epoch % 2 == 0) return;
    while (renderEpoch_.load(std::memory_order_acquire) == epoch) std::this_thread::yield();
}

bool MXTResampler::wantsKeyLock(double rate) const {
    if (!timePitch_ || rate <= 0.0) return false;
    if (rateDelegateActive_) return false;
    return preservesPitch_.load(std::memory_order_relaxed) ||
           (enablePitch_.load(std::memory_order_relaxed) && pitchSemitones_.load(std::memory_order_relaxed) != 0.0f);
}

void MXTResampler::reset() {
    varispeed_.setPosition(std::floor(varispeed_.position()) + kStreamGap);
    source_->anchorStream_ = static_cast<std::int64_t>(varispeed_.position());
}

std::int32_t MXTResampler::processBuffer(AudioBufferList* buffer, std::uint32_t numFrames, std::uint32_t* actionFlags,
                                         const AudioTimeStamp* timeStamp, std::uint32_t* renderProcessFlags) {
    if (numFrames > maxFramesToRender()) return -1;
    renderEpoch_.fetch_add(1, std::memory_order_acq_rel);
    double rate = m_rate.load(std::memory_order_relaxed);
    rateDelegateActive_ = false;
    if (PlaybackRateSource* delegate = rateDelegate_.load(std::memory_order_acquire)) {
        double delegated = rate;
        if (delegate->rateForNextSlice(numFrames, varispeed_.rate(), &delegated) && std::isfinite(delegated)) {
            rate = delegated;
            rateDelegateActive_ = true;
        }
    }

    if (player_) {
        // Slip mode starts its clock at the player's position, which runs
        // ahead of what is heard (by the resampler's kernel reach, and with key
        // lock by the worker's read-ahead): once, the clock is moved back to
        // the frame heard, so the return lands where the deck would be.
        const bool slip = player_->slipMode();
        if (slip && !slipSeen_) player_->moveSlipClockTo(liveHeardFrame());
        slipSeen_ = slip;
    }

    // With key lock the unit plays behind the player: when the player has
    // stopped at the end of the file the unit still has the song's last
    // moments to play.
    const bool tail = player_ && keyLockActive_.load(std::memory_order_relaxed) && !player_->playing() &&
                      player_->fileLoaded() && player_->renderPosition() >= player_->frameCount() &&
                      timePitch_->heardFrame() < static_cast<double>(player_->frameCount());
    // A hand on the platter moves a standing deck too: while the rate
    // source drives it, the player is read at that rate whether it plays or not.
    const bool handDriven = rateDelegateActive_ && player_ && player_->fileLoaded();
    if (!player_ || (!player_->playing() && !tail && !handDriven)) {
        MXAudioBufferUtilities::bzeroBuffer(buffer);
        if (actionFlags) *actionFlags |= kRenderActionOutputIsSilence;
        if (player_ && !keyLockActive_.load(std::memory_order_relaxed))
            heardFrame_.store(static_cast<double>(player_->currentFrame()), std::memory_order_release);
        publishHeardTime(timeStamp, numFrames, 0.0);
        renderEpoch_.fetch_add(1, std::memory_order_acq_rel);
        return 0;
    }

    const bool keyLock = keyLockActive_.load(std::memory_order_relaxed);
    const bool want = wantsKeyLock(rate);
    if (handingOver_ && crossed_ > 0 && !(want && !switchingOut_)) {
        // The unit has started: it is stopped as any playing unit is.
        source_->endHandOver();
        handingOver_ = false;
    }
    if (!keyLock && want)
        switchToKeyLock(buffer, numFrames, rate);
    else if (handingOver_ && want && !switchingOut_)
        renderHandOver(buffer, numFrames, actionFlags, timeStamp, renderProcessFlags, rate);
    else if (handingOver_)
        abandonHandOver(buffer, numFrames, rate);
    else if (keyLock && (want && !switchingOut_))
        renderKeyLock(buffer, numFrames, actionFlags, timeStamp, renderProcessFlags, rate);
    else if (keyLock)
        switchFromKeyLock(buffer, numFrames, actionFlags, timeStamp, renderProcessFlags);
    else
        renderVarispeed(buffer, numFrames, rate);
    publishHeardTime(timeStamp, numFrames, currentRate_.load(std::memory_order_relaxed));
    renderEpoch_.fetch_add(1, std::memory_order_acq_rel);
    return 0;
}

// The frame heard after this slice is heard when the slice has played out.
void MXTResampler::publishHeardTime(const AudioTimeStamp* timeStamp, std::uint32_t numFrames, double rate) {
    const std::uint64_t start = timeStamp ? timeStamp->hostTime : 0;
    const double scalar = timeStamp && timeStamp->rateScalar > 0 ? timeStamp->rateScalar : 1.0;
    const std::uint64_t end =
        start ? start + static_cast<std::uint64_t>(std::llround(numFrames * 1e9 / kSessionSampleRate * scalar)) : 0;
    heardTime_.store({heardFrame_.load(std::memory_order_relaxed), end, rate, scalar});
}

std::optional<MXTResampler::HeardTime> MXTResampler::heardTime() const {
    const std::optional<HeardTime> heard = heardTime_.load();
    if (!heard || heard->hostTime == 0) return std::nullopt;
    return heard;
}

// Slip mode's clock runs by the time played at the deck's own rate,
// whatever is heard meanwhile (scratch, reverse, loops).
void MXTResampler::runSlipClock(std::uint32_t numFrames) {
    player_->advanceSlipClock(std::fabs(static_cast<double>(m_rate.load(std::memory_order_relaxed))) * numFrames);
}

double MXTResampler::liveHeardFrame() const {
    if (keyLockActive_.load(std::memory_order_relaxed) && !handingOver_) return timePitch_->heardFrame();
    return source_->fileFrame(varispeed_.position());
}

void MXTResampler::renderVarispeed(AudioBufferList* buffer, std::uint32_t numFrames, double rate) {
    float* out[2] = {buffer->channel(0), buffer->channel(buffer->numberBuffers > 1 ? 1 : 0)};
    varispeed_.render(rate, out, numFrames, *source_);
    if (fadeInNext_) {
        fade(buffer, numFrames, true);
        fadeInNext_ = false;
    }
    runSlipClock(numFrames);
    currentRate_.store(static_cast<float>(varispeed_.rate()), std::memory_order_release);
    heardFrame_.store(source_->fileFrame(varispeed_.position()), std::memory_order_release);
}

namespace {

double keyLockRate(double rate) {
    return std::clamp(rate, double{QOTimePitchDirect::kMinRate}, double{QOTimePitchDirect::kMaxRate});
}

}  // namespace

void MXTResampler::switchToKeyLock(AudioBufferList* buffer, std::uint32_t numFrames, double rate) {
    timePitch_->setRate(static_cast<float>(keyLockRate(rate)));
    keyLockActive_.store(true, std::memory_order_release);
    switchingOut_ = false;
    // This slice still plays resampled.
    renderVarispeed(buffer, numFrames, rate);
    // The frames read ahead must lie one after another in the file: not
    // across a loop's end or the file's.
    const bool straight = !player_->looping() && player_->currentFrame() + kHandOverFrames <= player_->frameCount();
    if (straight && player_->numFramesReady() >= kHandOverFrames) {
        // The unit primes at the frame where it will take over while the
        // resampler plays up to there.
        const std::int64_t first = source_->beginHandOver();
        player_->jumpToFrame(first + (kHandOverFrames - kHandOverTail));
        timePitch_->resetToFilePosition(player_->currentFrame(), true);
        handOverJumps_ = player_->jumpCount();
        handingOver_ = true;
        crossed_ = 0;
        return;
    }
    // The last resampled slice fades out; the unit starts from silence at
    // the frame the resampler would play next (the nearest whole one), where
    // it puts the player.
    fade(buffer, numFrames, false);
    player_->jumpToFrame(std::llround(heardFrame_.load(std::memory_order_acquire)));
    timePitch_->resetToFilePosition(player_->currentFrame(), true);
}

void MXTResampler::renderHandOver(AudioBufferList* buffer, std::uint32_t numFrames, std::uint32_t* actionFlags,
                                  const AudioTimeStamp* timeStamp, std::uint32_t* renderProcessFlags, double rate) {
    const double played = keyLockRate(rate);
    timePitch_->setRate(static_cast<float>(played));
    float* out[2] = {buffer->channel(0), buffer->channel(buffer->numberBuffers > 1 ? 1 : 0)};
    // The resampler's frames before the takeover.
    std::uint32_t before = 0;
    const bool jumped = player_->jumpCount() != handOverJumps_;
    if (crossed_ == 0 && jumped) {
        // A cue: the resampler's last frames fade out in this slice.
        before = numFrames;
        varispeed_.render(played, out, numFrames, *source_);
    } else if (crossed_ == 0) {
        const double ahead =
            static_cast<double>(source_->handOverStream() + (kHandOverFrames - kHandOverTail)) - varispeed_.position();
        before = ahead <= 0.0 ? 0 : static_cast<std::uint32_t>(std::min<double>(numFrames, std::ceil(ahead / played)));
        if (before > 0) varispeed_.render(played, out, before, *source_);
    }
    runSlipClock(numFrames);
    currentRate_.store(static_cast<float>(played), std::memory_order_release);
    if (before == numFrames && !jumped) {
        heardFrame_.store(source_->fileFrame(varispeed_.position()), std::memory_order_release);
        return;
    }
    const std::uint32_t rest = numFrames - before;
    if (crossed_ == 0 && (jumped || !timePitch_->hasOutputReady())) {
        // Not primed in time (the worker lost its CPU), or the player jumped
        // (a cue, which the unit restarts at): the resampler plays on a fade's
        // length past the takeover, fading out; the unit fades in when it has
        // primed.
        const std::uint32_t fading = std::min(rest, BufferOps::kFadeFrames);
        float* tail[2] = {out[0] + before, out[1] + before};
        if (fading > 0) varispeed_.render(played, tail, fading, *source_);
        BufferOps::fadeOut(out, 2, before + fading);
        BufferOps::zero(out, 2, before + fading, rest - fading);
        source_->endHandOver();
        handingOver_ = false;
        heardFrame_.store(timePitch_->heardFrame(), std::memory_order_release);
        return;
    }
    // The unit plays from the takeover on, its first frames fading in; the
    // resampler's fade out under them, gain for gain.
    MXAudioBufferListSetDataByteSize(unitSlice_, rest * static_cast<std::uint32_t>(sizeof(float)));
    timePitch_->processBuffer(unitSlice_, rest, actionFlags, timeStamp, renderProcessFlags);
    const float* unit[2] = {unitSlice_->channel(0), unitSlice_->channel(1)};
    const std::uint32_t fading = std::min(rest, BufferOps::kFadeFrames - crossed_);
    float* tail[2] = {out[0] + before, out[1] + before};
    if (fading > 0) {
        varispeed_.render(played, tail, fading, *source_);
        for (std::uint32_t i = 0; i < fading; ++i) {
            const float gain = 1.0f - static_cast<float>(crossed_ + i) / static_cast<float>(BufferOps::kFadeFrames - 1);
            for (int c = 0; c < 2; ++c) tail[c][i] = tail[c][i] * std::max(gain, 0.0f) + unit[c][i];
        }
    }
    for (int c = 0; c < 2; ++c) std::copy(unit[c] + fading, unit[c] + rest, tail[c] + fading);
    crossed_ += fading;
    if (crossed_ >= BufferOps::kFadeFrames) {
        source_->endHandOver();
        handingOver_ = false;
    }
    heardFrame_.store(timePitch_->heardFrame(), std::memory_order_release);
}

void MXTResampler::abandonHandOver(AudioBufferList* buffer, std::uint32_t numFrames, double rate) {
    if (!switchingOut_) {
        timePitch_->stopWorking();
        switchingOut_ = true;
    }
    // The resampler plays on from the frames read ahead until the worker has
    // stopped pulling the player, then goes back to the player from the
    // frame it plays next.
    renderVarispeed(buffer, numFrames, rate);
    if (timePitch_->isThreadWorking()) return;
    fade(buffer, numFrames, false);
    source_->endHandOver();
    player_->jumpToFrame(std::llround(heardFrame_.load(std::memory_order_acquire)));
    reset();
    fadeInNext_ = true;
    switchingOut_ = false;
    handingOver_ = false;
    keyLockActive_.store(false, std::memory_order_release);
}

void MXTResampler::renderKeyLock(AudioBufferList* buffer, std::uint32_t numFrames, std::uint32_t* actionFlags,
                                 const AudioTimeStamp* timeStamp, std::uint32_t* renderProcessFlags, double rate) {
    const auto clamped = static_cast<float>(keyLockRate(rate));
    timePitch_->setRate(clamped);
    timePitch_->processBuffer(buffer, numFrames, actionFlags, timeStamp, renderProcessFlags);
    runSlipClock(numFrames);
    currentRate_.store(clamped, std::memory_order_release);
    heardFrame_.store(timePitch_->heardFrame(), std::memory_order_release);
}

void MXTResampler::switchFromKeyLock(AudioBufferList* buffer, std::uint32_t numFrames, std::uint32_t* actionFlags,
                                     const AudioTimeStamp* timeStamp, std::uint32_t* renderProcessFlags) {
    if (!switchingOut_) {
        timePitch_->stopWorking();
        switchingOut_ = true;
    }
    timePitch_->processBuffer(buffer, numFrames, actionFlags, timeStamp, renderProcessFlags);
    runSlipClock(numFrames);
    heardFrame_.store(timePitch_->heardFrame(), std::memory_order_release);
    if (timePitch_->isThreadWorking()) return;
    // The worker has stopped: the resampler goes on from the position the
    // unit played last, fading in after this faded slice.
    fade(buffer, numFrames, false);
    player_->jumpToFrame(std::llround(timePitch_->heardFrame()));
    reset();
    fadeInNext_ = true;
    switchingOut_ = false;
    keyLockActive_.store(false, std::memory_order_release);
}

}  // namespace mixlo
