// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

#include <array>
#include <cstdint>

#include "Classes/Model/Effect.h"
#include "Classes/Model/FX.h"
#include "Classes/Model/ModelComponent.h"
#include "Classes/Model/ObservableDictionary.h"
#include "Classes/Model/Recorder.h"
#include "Classes/Model/Song.h"
#include "Classes/Model/TurntableBPMTapper.h"
#include "Classes/Model/TurntableDisplay.h"
#include "Classes/Model/TurntableVideo.h"
#include "Classes/Model/TurntableView.h"

namespace mixlo {

// A load's user-information flag: keep the deck's settings as they are.
inline constexpr const char* kMXModelBlockReset = "MXModelBlockReset";

class Timer;
class Turntable;

// What the audio side hears of a deck at a host time.
struct AudioTimeReading {
    double time = 0;  // song seconds
    // The host seconds one second of the audio device's frames takes: the
    // sound follows the device's clock, which may drift from the host's.
    double rateScalar = 1.0;
    // The sound stands still although the deck may have been told to play:
    // a press is heard a cycle or two after it is made.
    bool standing = false;
};

// The source of a deck's audio position (the deck's player on the audio side).
class TurntableAudioTimeDelegate {
public:
    virtual ~TurntableAudioTimeDelegate() = default;
    virtual float currentAbsoluteTimeForTurntable(Turntable& turntable) = 0;
    // The song time heard at a host time (hostTimeNanoseconds()) near now,
    // from one consistent reading of the audio side; a source without such
    // a reading answers its current time, on the host's clock.
    virtual AudioTimeReading audioTimeAtHostTime(Turntable& turntable, std::uint64_t) {
        return {currentAbsoluteTimeForTurntable(turntable)};
    }
};

// One deck of the model: its song, parameters ("effects"), effect slots,
// transport, loop, slip, speed and sync state, meters and view state.
//
// The engine follows one speed key, "temporarySpeed": the scratch or ramp
// override while one runs, else the temporary master speed while that mode
// is on and the deck plays, else the master speed (the tempo value); the
// latter two negated while the deck plays in reverse.
class Turntable : public ModelComponent {
    MIXLO_OBJECT(Turntable)
public:
    explicit Turntable(std::int32_t turntableNumber = 1);
    ~Turntable() override;

    std::int32_t turntableNumber() const { return turntableNumber_; }

    // Song and loading.
    Ref<Song> song() const { return song_; }
    Value songTrack() const;  // the song's track object, nil when nothing is loaded
    // Installs a new song made from the track after announcing "aboutToLoadNewSong"
    // and resetting the deck; marks the track "_Marked_" = 2. Nil unloads.
    void setSongTrack(const Value& track);
    void unload();
    bool aboutToLoadNewSong() const { return aboutToLoadNewSong_; }
    bool loading() const { return loading_; }
    void setLoading(bool v) { setAndNotify(loading_, v, "loading"); }
    bool loadingAnimating() const { return loadingAnimating_; }
    void setLoadingAnimating(bool v) { setAndNotify(loadingAnimating_, v, "loadingAnimating"); }
    // Loaded, protected and duration of the song, stored when a song is loaded.
    Dictionary songState() const { return songState_; }
    void setSongState(const Dictionary& v) { setAndNotify(songState_, v, "songState"); }

    // Parameters and slots.
    Ref<ObservableDictionary> effects() const { return effects_; }
    Ref<Effect> effect(std::string_view name) const;
    Ref<FX> fx1() const { return fx_[0]; }
    Ref<FX> fx2() const { return fx_[1]; }
    Ref<FX> fx3() const { return fx_[2]; }
    Ref<FX> optionalFx() const { return optionalFx_; }
    Ref<FX> instantFX() const { return instantFX_; }
    Ref<FX> fxNumber(std::int32_t number) const;  // 1-based (fx1...fx3); nil outside
    bool fxActive() const;
    bool lowPassEnabled() const;
    bool highPassEnabled() const;

    Ref<Recorder> recorder() const { return recorder_; }
    Ref<TurntableView> view() const { return view_; }
    Ref<TurntableDisplay> display() const { return display_; }
    Ref<TurntableBPMTapper> turntableBPMTapper() const { return bpmTapper_; }
    Ref<TurntableVideo> video();  // made on first use

    // Transport.
    bool isPlaying() const { return isPlaying_; }
    void setIsPlaying(bool v);  // NO stops at once, ending any ramp
    // Ramps with the user's start and stop delays.
    void setIsPlayingRamped(bool v);
    void setIsPlayingRamped(bool v, float withDurationInSecs);
    void togglePlayback() { setIsPlaying(!isPlaying_); }
    bool isRamping() const { return static_cast<bool>(rampTimer_); }
    bool playingIsTemporary() const { return playingIsTemporary_; }
    void setPlayingIsTemporary(bool v) { setAndNotify(playingIsTemporary_, v, "playingIsTemporary"); }
    bool isTraditionalCueSettable() const { return isTraditionalCueSettable_; }
    void setIsTraditionalCueSettable(bool v) { setAndNotify(isTraditionalCueSettable_, v, "isTraditionalCueSettable"); }
    bool isTraditionalCueOn() const { return isTraditionalCueOn_; }
    void setIsTraditionalCueOn(bool v) { setAndNotify(isTraditionalCueOn_, v, "isTraditionalCueOn"); }
    bool isHandOnTurntable() const { return isHandOnTurntable_; }
    void setIsHandOnTurntable(bool v) { setAndNotify(isHandOnTurntable_, v, "isHandOnTurntable"); }
    bool autoRepeat() const { return autoRepeat_; }
    void setAutoRepeat(bool v) { setAndNotify(autoRepeat_, v, "autoRepeat"); }

    // Position.
    void setAudioTimeDelegate(TurntableAudioTimeDelegate* delegate) { audioTimeDelegate_ = delegate; }  // not retained
    float currentAudioTime();
    // The song time heard at `hostTimeNs`, for work that must line up with
    // the sound (MIDI clock): two separate reads of the position and the
    // clock could be a slice apart.
    AudioTimeReading audioTimeAtHostTime(std::uint64_t hostTimeNs);
    float startPosition() const { return startPosition_; }
    // An absolute jump; ignored below 0 or beyond the duration; leaving the loop region ends looping.
    void setStartPosition(float seconds);
    float positionOffset() const { return positionOffset_; }
    // A relative jump; 0 moves nothing.
    void setPositionOffset(float seconds);
    bool reverse() const { return reverse_; }
    void setReverse(bool v);
    bool spinReverse() const { return spinReverse_; }
    bool spinStopWhenDone() const { return spinStopWhenDone_; }
    // A platter spin (announced as "spinInDirectionReverse"): backwards from
    // -3 x the deck's speed easing to a standstill, or forwards from +3 x
    // easing to its speed, over 1 s; then the deck stops when asked to, else
    // plays on normally. A stopped deck does not spin.
    void spinInDirectionReverse(bool reverse, bool stopWhenDone);
    bool isSpinning() const { return static_cast<bool>(spinTimer_); }
    void resetAll();

    // Tone arm.
    bool isNeedleDragged() const { return isNeedleDragged_; }
    void setIsNeedleDragged(bool v) { setAndNotify(isNeedleDragged_, v, "isNeedleDragged"); }
    float needlePosition() const { return needlePosition_; }
    void setNeedlePosition(float seconds);
    float synchronizedNeedlePositionRespectingVinylAngleForAudioPosition(float seconds);
    float adjustedStartPositionRepsectingSongBoundsForNewStartPosition(float seconds) const;
    void setSynchronizedNeedlePositionRespectingVinylAngle(float seconds);

    // Loops and skipping.
    bool looping() const { return looping_; }
    void setLooping(bool v);
    float autoLoopBeatInterval() const { return autoLoopBeatInterval_; }
    void setAutoLoopBeatInterval(float beats);  // below 1/16 ignored
    bool autoLoopBeatIntervalActive(float beats) const { return autoLoopBeatInterval_ == beats; }
    float skippingBeatInterval() const { return skippingBeatInterval_; }
    void setSkippingBeatInterval(float beats);  // 0.125...32 only
    bool slicerLoopMode() const { return slicerLoopMode_; }
    void setSlicerLoopMode(bool v) { setAndNotify(slicerLoopMode_, v, "slicerLoopMode"); }
    std::int32_t slicer4ActiveSlice() const { return slicer4ActiveSlice_; }
    void setSlicer4ActiveSlice(std::int32_t v) { setIfChanged(slicer4ActiveSlice_, v, "slicer4ActiveSlice"); }
    std::int32_t slicer8ActiveSlice() const { return slicer8ActiveSlice_; }
    void setSlicer8ActiveSlice(std::int32_t v) { setIfChanged(slicer8ActiveSlice_, v, "slicer8ActiveSlice"); }

    // Slip.
    bool deckSlip() const { return deckSlip_; }
    void setDeckSlip(bool v) { setAndNotify(deckSlip_, v, "deckSlip"); }
    // One switch with the view state's of the current view mode.
    bool waveSlip() const;
    void setWaveSlip(bool v);
    bool slipMode() const { return slipMode_; }
    void setSlipMode(bool v) { setAndNotify(slipMode_, v, "slipMode"); }
    bool isSlipping() const { return isSlipping_; }
    void setIsSlipping(bool v) { setAndNotify(isSlipping_, v, "isSlipping"); }
    float currentSlipModeTime() const { return currentSlipModeTime_; }
    void setCurrentSlipModeTime(float v) { setAndNotify(currentSlipModeTime_, v, "currentSlipModeTime"); }

    // Speed.
    float masterSpeed() const;  // the tempo value
    float temporarySpeed() const { return temporarySpeed_; }
    // The scratch speed (absolute, negative plays backwards), heard while scratching mode is on.
    void setTemporarySpeed(float speed);
    bool scratchingMode() const { return scratchingMode_; }
    void setScratchingModeConsistentPitch(bool v);
    bool temporaryMasterSpeedMode() const { return temporaryMasterSpeedMode_; }
    void setTemporaryMasterSpeedMode(bool v);
    float temporaryMasterSpeed() const { return temporaryMasterSpeed_; }
    void setTemporaryMasterSpeed(float speed);
    // Sets the tempo to the base speed remembered at the last reset times the factor.
    void setRelativeSpeed(float factor);
    void resetRelativeBaseSpeed();
    bool preservesPitch() const { return preservesPitch_; }
    void setPreservesPitch(bool v) { setAndNotify(preservesPitch_, v, "preservesPitch"); }
    bool jogSeekMode() const { return jogSeekMode_; }
    void setJogSeekMode(bool v) { setAndNotify(jogSeekMode_, v, "jogSeekMode"); }
    bool jogPitchBendMode() const { return jogPitchBendMode_; }
    void setJogPitchBendMode(bool v) { setAndNotify(jogPitchBendMode_, v, "jogPitchBendMode"); }
    float turntableSpeed() const;
    float displayBPM() const;
    std::int32_t displayKeyIndex() const;

    // Sync.
    bool syncMode() const { return syncMode_; }
    void setSyncMode(bool v) { setAndNotify(syncMode_, v, "syncMode"); }
    bool canSync() const { return canSync_; }
    void setCanSync(bool v) { setAndNotify(canSync_, v, "canSync"); }
    bool isSyncMaster() const { return isSyncMaster_; }
    void setIsSyncMaster(bool v) { setAndNotify(isSyncMaster_, v, "isSyncMaster"); }

    // Meters (written by the engine; unchanged values notify nothing).
    float leftMeter() const { return leftMeter_; }
    void setLeftMeter(float v) { setIfChanged(leftMeter_, v, "leftMeter"); }
    float rightMeter() const { return rightMeter_; }
    void setRightMeter(float v) { setIfChanged(rightMeter_, v, "rightMeter"); }
    float monoMeter() const { return (leftMeter_ + rightMeter_) * 0.5f; }
    bool leftClipping() const { return leftClipping_; }
    void setLeftClipping(bool v) { setIfChanged(leftClipping_, v, "leftClipping"); }
    bool rightClipping() const { return rightClipping_; }
    void setRightClipping(bool v) { setIfChanged(rightClipping_, v, "rightClipping"); }

    // Other engine-facing state.
    Ref<Object> scratchingRateDelegate() const { return scratchingRateDelegate_; }
    void setScratchingRateDelegate(Ref<Object> v) {
        setAndNotify(scratchingRateDelegate_, std::move(v), "scratchingRateDelegate");
    }
    // Whether the deck's strip zooms into the detail: while a hand (the
    // record, a zoomed strip or a controller's jog) holds the record.
    bool shouldShowDetailWaveForm() const { return isHandOnTurntable_; }

    // The model's shared flags, read when a song is loaded ("MXModelBlockReset").
    void setSharedUserInfo(ObservableDictionary* userInfo) { sharedUserInfo_ = userInfo; }

private:
    void installSong(Ref<Song> song);
    void resetForLoad();
    void updateTemporarySpeed();
    void startRamp(bool playing, float seconds);
    void stopRamp();
    void stopSpin();
    void applyTempoRange();

    std::int32_t turntableNumber_;
    Ref<Song> song_;
    Ref<ObservableDictionary> effects_;
    std::array<Ref<FX>, 3> fx_;
    Ref<FX> optionalFx_;
    Ref<FX> instantFX_;
    Ref<Recorder> recorder_;
    Ref<TurntableView> view_;
    Ref<TurntableDisplay> display_;
    Ref<TurntableBPMTapper> bpmTapper_;
    Ref<TurntableVideo> video_;
    Ref<Object> tempoObservation_;
    WeakRef<ObservableDictionary> sharedUserInfo_;

    bool aboutToLoadNewSong_ = false;
    bool loading_ = false;
    bool loadingAnimating_ = false;
    Dictionary songState_;
    bool isPlaying_ = false;
    bool playingIsTemporary_ = false;
    bool isTraditionalCueSettable_ = false;
    bool isTraditionalCueOn_ = false;
    bool isHandOnTurntable_ = false;
    bool autoRepeat_ = false;
    TurntableAudioTimeDelegate* audioTimeDelegate_ = nullptr;
    float startPosition_ = 0.0f;
    float positionOffset_ = 0.0f;
    bool reverse_ = false;
    bool spinReverse_ = false;
    bool spinStopWhenDone_ = false;
    bool isNeedleDragged_ = false;
    float needlePosition_ = 0.0f;
    bool looping_ = false;
    float autoLoopBeatInterval_ = 4.0f;
    float skippingBeatInterval_ = 4.0f;
    bool slicerLoopMode_ = false;
    std::int32_t slicer4ActiveSlice_ = 0;
    std::int32_t slicer8ActiveSlice_ = 0;
    bool deckSlip_ = false;
    bool slipMode_ = false;
    bool isSlipping_ = false;
    float currentSlipModeTime_ = 0.0f;
    float temporarySpeed_ = 1.0f;
    float scratchSpeed_ = 1.0f;
    bool scratchingMode_ = false;
    bool temporaryMasterSpeedMode_ = false;
    float temporaryMasterSpeed_ = 1.0f;
    float relativeBaseSpeed_ = 1.0f;
    bool preservesPitch_ = false;
    bool jogSeekMode_ = false;
    bool jogPitchBendMode_ = false;
    bool syncMode_ = false;
    bool canSync_ = false;
    bool isSyncMaster_ = false;
    float leftMeter_ = 0.0f;
    float rightMeter_ = 0.0f;
    bool leftClipping_ = false;
    bool rightClipping_ = false;
    Ref<Object> scratchingRateDelegate_;

    // A running start or stop ramp: the factor goes from rampFrom_ to rampTo_.
    Ref<Timer> rampTimer_;
    double rampStart_ = 0.0;
    double rampDuration_ = 0.0;
    float rampFrom_ = 0.0f;
    float rampTo_ = 0.0f;
    float rampFactor_ = 1.0f;

    // A running spin: the speed goes from spinFrom_ to spinTo_.
    Ref<Timer> spinTimer_;
    double spinStart_ = 0.0;
    float spinFrom_ = 0.0f;
    float spinTo_ = 0.0f;
    float spinSpeed_ = 0.0f;
};

}  // namespace mixlo
