// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

#include <atomic>
#include <cstdint>
#include <memory>
#include <optional>
#include <thread>

#include "Classes/Decks/PlaybackRateSource.h"
#include "Classes/Decks/QOTimePitchDirect.h"
#include "Classes/MXAudioUnits/MXAbstractProcessingUnit.h"
#include "Classes/QOFilePlayer/QOAudioFilePlayer.h"
#include "platform/dsp/rate/VarispeedResampler.h"
#include "platform/runtime/ClassInfo.h"
#include "platform/runtime/SequenceLocked.h"

namespace mixlo {

// The deck's varispeed unit: plays the deck's file player at the deck's
// rate, tempo and pitch together (negative rates play backwards), or, with
// key lock, through the time-pitch unit, which keeps the pitch.
//
// Key lock is used while pitch preservation is on, or the pitch effect is on
// with a shift, and the rate is forward and no rate delegate drives the deck.
// The time-pitch unit is made the first time it is needed (when the device
// supports it). Switching to it: the unit needs time to prime, so the
// resampler reads kHandOverFrames ahead from the player and plays them while
// the unit primes at the frame where it will take over (the player put
// there); at that frame the unit's first audio fades in while the
// resampler's fades out, so no slice falls silent and no audio is skipped or
// repeated. A player without that much ready, or a unit not primed in time,
// falls back to a fade out, then silence until the unit's first audio.
// Switching back: the unit is told to stop and rendered until its worker has
// stopped, then the player is lined up with the position the unit last
// played, so no audio is skipped or repeated.
//
// Keys bound by the controller: "rate" (the deck's "temporarySpeed", through
// QOAudioTurntable), "preservesPitch", "pitchSemitones", "enablePitch",
// "rateDelegate" (an object implementing PlaybackRateSource, or nil).
//
// Threads: setters on the main thread; processBuffer on the render thread.
class MXTResampler : public MXAbstractProcessingUnit {
    MIXLO_OBJECT(MXTResampler)
public:
    MXTResampler(const StreamFormat& format, std::uint32_t maxFramesToRender, bool keyLockSupported = true);
    ~MXTResampler() override;

    // The deck's player, also made the unit's input.
    void setFilePlayer(const Ref<QOAudioFilePlayer>& player);
    const Ref<QOAudioFilePlayer>& filePlayer() const { return player_; }

    // Frames read ahead for the hand-over to key lock; the unit takes over
    // kHandOverTail frames before their end (the resampler's kernel and its
    // fade reach past the frame where it hands over).
    static constexpr std::uint32_t kHandOverFrames = 8192;
    static constexpr std::uint32_t kHandOverTail = 512;

    float rate() const { return m_rate.load(std::memory_order_relaxed); }
    void setRate(float rate);
    bool preservesPitch() const { return preservesPitch_.load(std::memory_order_relaxed); }
    void setPreservesPitch(bool preservesPitch);
    float pitchSemitones() const { return pitchSemitones_.load(std::memory_order_relaxed); }
    void setPitchSemitones(float semitones);
    bool enablePitch() const { return enablePitch_.load(std::memory_order_relaxed); }
    void setEnablePitch(bool enable);
    Ref<Object> rateDelegate() const { return rateDelegateObject_; }
    void setRateDelegate(const Ref<Object>& delegate);

    // The file position heard now: frames (fractional while the rate is not
    // 1), and in seconds for the key that shows it; the rate being played.
    double heardFrame() const { return heardFrame_.load(std::memory_order_acquire); }
    float currentTimeInSeconds() const { return static_cast<float>(secondsFromFrames(heardFrame())); }
    float currentRate() const { return currentRate_.load(std::memory_order_acquire); }
    // The heard frame together with the host time at which it is heard (the
    // end of the last slice rendered), the file frames it moves per frame
    // (0 while the player stands) and the host time a device frame takes
    // over its nominal length, published by each render call as one.
    struct HeardTime {
        double frame = 0;
        std::uint64_t hostTime = 0;  // hostTimeNanoseconds()
        double rate = 0;
        double rateScalar = 1.0;
    };
    // Empty until a render call that knew its host time has published one.
    std::optional<HeardTime> heardTime() const;
    // The time-pitch unit is playing (or still finishing).
    bool isKeyLockActive() const { return keyLockActive_.load(std::memory_order_acquire); }
    QOTimePitchDirect* timePitchUnit() const { return timePitch_.get(); }

    std::int32_t processBuffer(AudioBufferList* buffer, std::uint32_t numFrames, std::uint32_t* actionFlags,
                               const AudioTimeStamp* timeStamp, std::uint32_t* renderProcessFlags) override;
    void reset() override;

private:
    class PlayerSource;
    class PlayerPositionAdapter;
    bool wantsKeyLock(double rate) const;
    void ensureTimePitchUnit();
    void renderVarispeed(AudioBufferList* buffer, std::uint32_t numFrames, double rate);
    void switchToKeyLock(AudioBufferList* buffer, std::uint32_t numFrames, double rate);
    // The hand-over: the resampler plays the frames read ahead until the
    // unit takes over; abandoned when key lock is no longer wanted before.
    void renderHandOver(AudioBufferList* buffer, std::uint32_t numFrames, std::uint32_t* actionFlags,
                        const AudioTimeStamp* timeStamp, std::uint32_t* renderProcessFlags, double rate);
    void abandonHandOver(AudioBufferList* buffer, std::uint32_t numFrames, double rate);
    void renderKeyLock(AudioBufferList* buffer, std::uint32_t numFrames, std::uint32_t* actionFlags,
                       const AudioTimeStamp* timeStamp, std::uint32_t* renderProcessFlags, double rate);
    void switchFromKeyLock(AudioBufferList* buffer, std::uint32_t numFrames, std::uint32_t* actionFlags,
                           const AudioTimeStamp* timeStamp, std::uint32_t* renderProcessFlags);
    // The file frame heard next, worked out now (render side).
    double liveHeardFrame() const;
    void runSlipClock(std::uint32_t numFrames);
    void publishHeardTime(const AudioTimeStamp* timeStamp, std::uint32_t numFrames, double rate);
    // Waits (main thread) until a render running now has finished.
    void waitForRenderToPass(const Ref<Object>& retired);

    bool keyLockSupported_;
    Ref<QOAudioFilePlayer> player_;
    std::unique_ptr<PlayerSource> source_;
    std::unique_ptr<PlayerPositionAdapter> positionAdapter_;
    VarispeedResampler varispeed_;
    Ref<QOTimePitchDirect> timePitch_;  // made on the main thread, then kept

    std::atomic<float> m_rate{1.0f};
    std::atomic<bool> preservesPitch_{false};
    std::atomic<float> pitchSemitones_{0.0f};
    std::atomic<bool> enablePitch_{false};
    Ref<Object> rateDelegateObject_;
    // Delegates are swapped by the main thread; the render side reads the pointer.
    std::atomic<PlaybackRateSource*> rateDelegate_{nullptr};

    std::atomic<double> heardFrame_{0.0};
    std::atomic<float> currentRate_{1.0f};
    SequenceLocked<HeardTime> heardTime_;
    std::atomic<bool> keyLockActive_{false};
    // Render side.
    bool switchingOut_ = false;
    bool handingOver_ = false;
    // Frames of the hand-over's cross-fade played so far.
    std::uint32_t crossed_ = 0;
    // The player's jump count when the hand-over began: a cue meanwhile ends it.
    std::uint64_t handOverJumps_ = 0;
    // The unit's frames in the slice where it takes over.
    AudioBufferList* unitSlice_;
    bool fadeInNext_ = false;
    bool rateDelegateActive_ = false;
    bool slipSeen_ = false;
    // Odd while a render call runs.
    std::atomic<std::uint64_t> renderEpoch_{0};
};

}  // namespace mixlo
