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
    QOAudioFilePlayer* player = nullptr;
    std::int64_t anchorStream = 0;

    void readFrames(std::int64_t first, std::uint32_t count, float* const* channels) override {
        if (!player || count == 0) {
            BufferOps::zero(channels, 2, 0, count);
            return;
        }
        const std::int64_t end = first + count;
        if (first == anchorStream - 1 && end > anchorStream) {
            // A fresh window playing forward from the anchor: the one frame
            // before it only feeds the interpolator. Reading it backward would
            // miss whenever the player has just been positioned there, and the
            // miss would send the feeder to rebuild the ring behind the play
            // position, dropping the frames about to be played. The first
            // frame played stands in for it.
            float* rest[2] = {channels[0] + 1, channels[1] + 1};
            player->readForward(rest, count - 1);
            for (int c = 0; c < 2; ++c) channels[c][0] = channels[c][1];
            anchorStream = end;
        } else if (first == anchorStream) {
            player->readForward(channels, count);
            anchorStream = end;
        } else if (end == anchorStream) {
            player->readBackward(channels, count);
            anchorStream = first;
        } else if (first > anchorStream) {
            player->jumpByFrames(first - anchorStream);
            player->readForward(channels, count);
            anchorStream = end;
        } else {
            player->jumpByFrames(end - anchorStream);
            player->readBackward(channels, count);
            anchorStream = first;
        }
    }

    // The file frame of a stream position.
    double fileFrame(double stream) const {
        return static_cast<double>(player->currentFrame()) + (stream - static_cast<double>(anchorStream));
    }
};

class MXTResampler::PlayerPositionAdapter : public QOTimePitchDirect::PlayerPosition {
public:
    QOAudioFilePlayer* player = nullptr;
    std::int64_t currentFrame() override { return player ? player->currentFrame() : 0; }
    std::uint64_t jumpCount() override { return player ? player->jumpCount() : 0; }
    std::int64_t lastJumpTarget() override { return player ? player->lastJumpTarget() : 0; }
    void moveTo(std::int64_t frame) override {
        if (player) player->jumpToFrame(frame);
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
      m_keyLockSupported(keyLockSupported),
      m_source(std::make_unique<PlayerSource>()),
      m_positionAdapter(std::make_unique<PlayerPositionAdapter>()),
      m_varispeed(maxFramesToRender) {}

MXTResampler::~MXTResampler() = default;

void MXTResampler::setFilePlayer(const Ref<QOAudioFilePlayer>& player) {
    m_player = player;
    m_source->player = player.get();
    m_positionAdapter->player = player.get();
    setInputProcessor(player);
    if (m_timePitch) m_timePitch->setInputProcessor(player);
}

void MXTResampler::setRate(float rate) {
    if (!std::isfinite(rate)) return;
    m_rate.store(rate, std::memory_order_relaxed);
}

void MXTResampler::ensureTimePitchUnit() {
    if (m_timePitch || !m_keyLockSupported) return;
    if (!m_preservesPitch.load() && !(m_enablePitch.load() && m_pitchSemitones.load() != 0.0f)) return;
    auto unit = make<QOTimePitchDirect>(format(), maxFramesToRender());
    unit->setPlayerPosition(m_positionAdapter.get());
    unit->setInputProcessor(m_player);
    unit->setPitchSemitones(m_pitchSemitones.load());
    unit->setEnablePitch(m_enablePitch.load());
    m_timePitch = unit;
}

void MXTResampler::setPreservesPitch(bool preservesPitch) {
    m_preservesPitch.store(preservesPitch);
    ensureTimePitchUnit();
}

void MXTResampler::setPitchSemitones(float semitones) {
    if (!std::isfinite(semitones)) return;
    m_pitchSemitones.store(semitones);
    if (m_timePitch) m_timePitch->setPitchSemitones(semitones);
    ensureTimePitchUnit();
}

void MXTResampler::setEnablePitch(bool enable) {
    m_enablePitch.store(enable);
    if (m_timePitch) m_timePitch->setEnablePitch(enable);
    ensureTimePitchUnit();
}

void MXTResampler::setRateDelegate(const Ref<Object>& delegate) {
    auto* rateDelegate = dynamic_cast<MXTResamplerRateDelegate*>(delegate.get());
    m_rateDelegate.store(rateDelegate, std::memory_order_release);
    // The old delegate stays retained until the render side can no longer see it.
    Ref<Object> old = std::move(m_rateDelegateObject);
    m_rateDelegateObject = rateDelegate ? delegate : nullptr;
    if (old) waitForRenderToPass(old);
}

void MXTResampler::waitForRenderToPass(const Ref<Object>&) {
    const std::uint64_t epoch = m_renderEpoch.load(std::memory_order_acquire);
    if (epoch % 2 == 0) return;
    while (m_renderEpoch.load(std::memory_order_acquire) == epoch) std::this_thread::yield();
}

bool MXTResampler::wantsKeyLock(double rate) const {
    if (!m_timePitch || rate <= 0.0) return false;
    if (m_rateDelegateActive) return false;
    return m_preservesPitch.load(std::memory_order_relaxed) ||
           (m_enablePitch.load(std::memory_order_relaxed) && m_pitchSemitones.load(std::memory_order_relaxed) != 0.0f);
}

void MXTResampler::reset() {
    m_varispeed.setPosition(std::floor(m_varispeed.position()) + kStreamGap);
    m_source->anchorStream = static_cast<std::int64_t>(m_varispeed.position());
}

std::int32_t MXTResampler::processBuffer(AudioBufferList* buffer, std::uint32_t numFrames, std::uint32_t* actionFlags,
                                         const AudioTimeStamp* timeStamp, std::uint32_t* renderProcessFlags) {
    if (numFrames > maxFramesToRender()) return -1;
    m_renderEpoch.fetch_add(1, std::memory_order_acq_rel);
    double rate = m_rate.load(std::memory_order_relaxed);
    m_rateDelegateActive = false;
    if (MXTResamplerRateDelegate* delegate = m_rateDelegate.load(std::memory_order_acquire)) {
        double delegated = rate;
        if (delegate->rateForNextSlice(numFrames, m_varispeed.rate(), &delegated) && std::isfinite(delegated)) {
            rate = delegated;
            m_rateDelegateActive = true;
        }
    }

    if (m_player) {
        // Slip mode starts its clock at the player's position, which runs
        // ahead of what is heard (by the interpolator's window, and with key
        // lock by the worker's read-ahead): once, the clock is moved back to
        // the frame heard, so the return lands where the deck would be.
        const bool slip = m_player->slipMode();
        if (slip && !m_slipSeen) m_player->moveSlipClockTo(liveHeardFrame());
        m_slipSeen = slip;
    }

    // With key lock the unit plays behind the player: when the player has
    // stopped at the end of the file the unit still has the song's last
    // moments to play.
    const bool tail = m_player && m_keyLockActive.load(std::memory_order_relaxed) && !m_player->playing() &&
                      m_player->fileLoaded() && m_player->renderPosition() >= m_player->frameCount() &&
                      m_timePitch->heardFrame() < static_cast<double>(m_player->frameCount());
    if (!m_player || (!m_player->playing() && !tail)) {
        MXAudioBufferUtilities::bzeroBuffer(buffer);
        if (actionFlags) *actionFlags |= kRenderActionOutputIsSilence;
        if (m_player && !m_keyLockActive.load(std::memory_order_relaxed))
            m_heardFrame.store(static_cast<double>(m_player->currentFrame()), std::memory_order_release);
        m_renderEpoch.fetch_add(1, std::memory_order_acq_rel);
        return 0;
    }

    const bool keyLock = m_keyLockActive.load(std::memory_order_relaxed);
    const bool want = wantsKeyLock(rate);
    if (!keyLock && want)
        switchToKeyLock(buffer, numFrames, rate);
    else if (keyLock && (want && !m_switchingOut))
        renderKeyLock(buffer, numFrames, actionFlags, timeStamp, renderProcessFlags, rate);
    else if (keyLock)
        switchFromKeyLock(buffer, numFrames, actionFlags, timeStamp, renderProcessFlags);
    else
        renderVarispeed(buffer, numFrames, rate);
    m_renderEpoch.fetch_add(1, std::memory_order_acq_rel);
    return 0;
}

// Slip mode's clock runs by the time played at the deck's own rate,
// whatever is heard meanwhile (scratch, reverse, loops).
void MXTResampler::runSlipClock(std::uint32_t numFrames) {
    m_player->advanceSlipClock(std::fabs(static_cast<double>(m_rate.load(std::memory_order_relaxed))) * numFrames);
}

double MXTResampler::liveHeardFrame() const {
    if (m_keyLockActive.load(std::memory_order_relaxed)) return m_timePitch->heardFrame();
    return m_source->fileFrame(m_varispeed.position());
}

void MXTResampler::renderVarispeed(AudioBufferList* buffer, std::uint32_t numFrames, double rate) {
    float* out[2] = {buffer->channel(0), buffer->channel(buffer->numberBuffers > 1 ? 1 : 0)};
    m_varispeed.render(rate, out, numFrames, *m_source);
    if (m_fadeInNext) {
        fade(buffer, numFrames, true);
        m_fadeInNext = false;
    }
    runSlipClock(numFrames);
    m_currentRate.store(static_cast<float>(m_varispeed.rate()), std::memory_order_release);
    m_heardFrame.store(m_source->fileFrame(m_varispeed.position()), std::memory_order_release);
}

void MXTResampler::switchToKeyLock(AudioBufferList* buffer, std::uint32_t numFrames, double rate) {
    // The last resampled slice fades out; the unit starts from silence.
    renderVarispeed(buffer, numFrames, rate);
    fade(buffer, numFrames, false);
    // The unit starts at the frame the resampler would play next (the
    // nearest whole one), where it puts the player.
    m_player->jumpToFrame(std::llround(m_heardFrame.load(std::memory_order_acquire)));
    m_timePitch->setRate(static_cast<float>(std::clamp(rate, double{QOTimePitchDirect::kMinRate},
                                                       double{QOTimePitchDirect::kMaxRate})));
    m_timePitch->resetToFilePosition(m_player->currentFrame(), true);
    m_keyLockActive.store(true, std::memory_order_release);
    m_switchingOut = false;
}

void MXTResampler::renderKeyLock(AudioBufferList* buffer, std::uint32_t numFrames, std::uint32_t* actionFlags,
                                 const AudioTimeStamp* timeStamp, std::uint32_t* renderProcessFlags, double rate) {
    const float clamped = static_cast<float>(
        std::clamp(rate, double{QOTimePitchDirect::kMinRate}, double{QOTimePitchDirect::kMaxRate}));
    m_timePitch->setRate(clamped);
    m_timePitch->processBuffer(buffer, numFrames, actionFlags, timeStamp, renderProcessFlags);
    runSlipClock(numFrames);
    m_currentRate.store(clamped, std::memory_order_release);
    m_heardFrame.store(m_timePitch->heardFrame(), std::memory_order_release);
}

void MXTResampler::switchFromKeyLock(AudioBufferList* buffer, std::uint32_t numFrames, std::uint32_t* actionFlags,
                                     const AudioTimeStamp* timeStamp, std::uint32_t* renderProcessFlags) {
    if (!m_switchingOut) {
        m_timePitch->stopWorking();
        m_switchingOut = true;
    }
    m_timePitch->processBuffer(buffer, numFrames, actionFlags, timeStamp, renderProcessFlags);
    runSlipClock(numFrames);
    m_heardFrame.store(m_timePitch->heardFrame(), std::memory_order_release);
    if (m_timePitch->isThreadWorking()) return;
    // The worker has stopped: the resampler goes on from the position the
    // unit played last, fading in after this faded slice.
    fade(buffer, numFrames, false);
    m_player->jumpToFrame(std::llround(m_timePitch->heardFrame()));
    reset();
    m_fadeInNext = true;
    m_switchingOut = false;
    m_keyLockActive.store(false, std::memory_order_release);
}

}  // namespace mixlo
