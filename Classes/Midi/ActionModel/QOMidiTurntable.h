// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

#include <array>
#include <map>
#include <optional>
#include <string>

#include "Classes/Decks/Scratching/QOScratchingController.h"
#include "Classes/Midi/ActionModel/QOMidiActionObject.h"
#include "Classes/Model/Turntable.h"
#include "platform/runtime/Observation.h"

namespace mixlo {

// The deck actions of one deck in one action model ("turntable1.", "turntable2.").
// Its sources follow the action groups: core transport, cue points, helpers
// and repeat timers, equaliser and strip actions, jog switches, jog wheels,
// effect slots, held playback moves, loading, and cue pads with out points.
class QOMidiTurntable : public QOMidiActionObject {
    MIXLO_OBJECT(QOMidiTurntable)
public:
    QOMidiTurntable(QOMidiModel* parent, Ref<Turntable> turntable);
    ~QOMidiTurntable() override;

    void detachFromModel() override;

    Ref<Turntable> turntable() const { return turntable_; }
    std::int32_t turntableNumber() const;

    // Core actions.
    void setPlayPause(std::int32_t v);
    void setCuePositionOrJumpConsideringPlayState1(std::int32_t v);
    void setCuePlay1(std::int32_t v);
    void setCueAndPause(std::int32_t v, int slot);
    void setReverse(std::int32_t v);
    void setSpeed(float v);
    void setSpeedRelative(float v);
    void setBpmSync(std::int32_t v);
    void setMatchKey(std::int32_t v);

    // Jog switches.
    std::int32_t jogMode() const { return jogMode_; }
    bool jogSeekMode() const;
    bool jogSeekPitchBendMode() const { return jogSeekPitchBendMode_; }
    void setJogSeekMode(std::int32_t v);
    void setDeckSlip(std::int32_t v);
    void setWaveSlip(std::int32_t v);

    // Jog wheels: touch and movements, each a scratch event.
    bool scratchingMode() const { return scratchingMode_; }
    void setScratchingMode(QOScratchingEvent& e);
    void setScratchingMove(QOScratchingEvent& e);
    void setScratchingNoTouchMove(QOScratchingEvent& e);
    void setScratchingWheelMove(QOScratchingEvent& e);
    void setPitchBendMove(QOScratchingEvent& e);
    void setJogSeekMove(QOScratchingEvent& e);
    // Made on first use, of the class the model's "scratchingControllerClass" names.
    Ref<QOScratchingController> scratchingController();

    // Helpers shared by the actions.
    void enterSlipMode();
    void exitSlipMode();
    float closestOnsetMaxDelta();
    void skipWithDelta(float seconds);
    void setKillValue(std::int32_t v, const std::string& forEffect);
    void effectPlusMinus(std::int32_t v, const std::string& effectKey, float delta);
    bool holdingSlicePause() const;

    // Cue points: slot 0 the song start, 1…8 the cue points, 9 the song end.
    static std::string keyPathForCuePoint(int slot);
    float cuePointResetPositionForCuePointNumber(int slot) const;
    void jumpToCuePoint(int slot, bool shiftLoopRegion = true);
    void jumpToCuePointConsideringPlayState(int slot, bool keyDown, bool shiftLoopRegion = true);
    void setCuePoint(int slot, std::int32_t keyDownValue);
    void setCuePoint(int slot);
    bool holdingCuePauseExcept(int slot) const;
    void startTemporaryPlayback();

    // Loops.
    static float roundLoopDurationMultiple(float beats);  // at least 1/16 beat
    void changeAutoLoopBeatInterval(float beats);
    void setAutoLoopWithBeatInterval(float beats, std::int32_t keyDownValue, bool toggle = true);
    void setBounceLoopWithBeatInterval(float beats, std::int32_t keyDownValue);
    void setLoopIn(std::int32_t v);
    void setLoopOut(std::int32_t v);
    void setReloop(std::int32_t v);
    void setLoopingActive(std::int32_t v);
    void setAutoLoopOnOff(std::int32_t v);
    void setBounceLoopEnabled(std::int32_t v);
    void setBounceLoopRotary(float v);

    // Beat slices and the slicer.
    void setBeatSliceForNumber(int number, std::int32_t v);
    void setSlicerBase(int base, int slice, std::int32_t v);
    bool holdingSlice() const;

    // The equaliser and strip actions.
    void setRecordSample(std::int32_t v);

    // Effect slots and the momentary effects of the instant slot.
    void setFxEnabledPad(std::int32_t v, FX& fx);
    void setFxBounceEcho(std::int32_t v);
    void setFxBounceEchoExtreme(std::int32_t v);
    void setFxBounceFilter(std::int32_t v, bool isHighPass);

    // Temporary playback moves: backwards, slow motion and short slice loops
    // while held. Held moves are counted; the last release ends scratch mode.
    void setReverseHold(std::int32_t v);
    void setSlowmo(std::int32_t v);
    void setSliceBeatInterval(float beats, std::int32_t v);
    std::int32_t sliceToolScratchingModeCounter() const { return sliceToolScratchingModeCounter_; }
    std::int32_t sliceToolTransparentLoopModeCounter() const { return sliceToolTransparentLoopModeCounter_; }

    // Cue pads, out points and cue regions (1 to 3), and censor.
    bool isCuePointSet(int slot);
    void setCueOrJumpIfAlreadySet(int slot, bool keyDown);
    void clearCuePoints(int slot);
    void clearOutPoints(int number);
    static std::string keyPathForOutPoint(int number);
    bool isCueRegionCorrespondingToLoopRegion(int number);
    void setCueOutLoop(int number);
    void setCensor(std::int32_t v);

private:
    using Keys = ActionKeys<QOMidiTurntable>;
    static void describeCoreActions(Keys& keys);
    static void describeCueActions(Keys& keys);
    static void describeEQActions(Keys& keys);
    static void describeJogActions(Keys& keys);
    static void describeScratchActions(Keys& keys);
    bool ownModelIsApplicationModel() const;
    bool acceptsEventTime(const QOScratchingEvent& e);
    bool addCounts(double counts);
    std::optional<double> countsOrPosition(const QOScratchingEvent& e);
    void onJogSeekStep();
    void stopSeeking();
    static void describePitchActions(Keys& keys);
    static void describeLoopActions(Keys& keys);
    static void describeSlicerActions(Keys& keys);
    static void describeEffectActions(Keys& keys);
    static void describeVideoActions(Keys& keys);
    static void describeMediaLibraryActions(Keys& keys);
    static void describeOutPointActions(Keys& keys);
    static void describeAnalysisActions(Keys& keys);
    static void describeLoadingActions(Keys& keys);
    void land(float position, float offset, float wrapPoint);
    void setRegion(float start, float end);
    void skip(std::int32_t v, float direction);
    void beatShift(std::int32_t v, float delta);
    void setPitchBend(std::int32_t v, const std::string& tag);
    void onPitchBendStep(const std::string& tag);
    void onEffectStep(Timer& timer, const std::string& key, float delta);
    float cueValue(int slot);
    void setCueValue(int slot, float value);

    Ref<Turntable> turntable_;
    bool playPressedWhileCuePause_ = false;
    std::array<bool, 10> holdingCuePause_{};
    bool playingBeforeJumpToCueConsideringPlayState_ = false;
    std::map<std::string, double, std::less<>> effectKillDates_;  // run-loop clock
    std::int32_t jogMode_ = 0;
    bool jogSeekPitchBendMode_ = false;
    bool isPlaying_ = false;  // the deck played when a sample recording started
    bool recordStartedDeck_ = false;
    bool holdBeatSlicePause_ = false;
    bool bounceLoopInitiatedPlaying_ = false;
    std::array<bool, 8> holdingSlicePause_{};
    std::array<bool, 8> holdingSlice_{};
    std::array<float, 8> lastSlicePos_{};
    bool beatSliceWasPlaying_ = false;
    float lastBeatSlicePos_ = 0.0f;
    bool loopInSet_ = false;
    float cachedAutoLoopInterval_ = 0.0f;
    float lastAutoLoopBeatInterval_ = 0.0f;
    int loopStartAlignment_ = 0;
    bool bounceLoopPadEnabled_ = false;
    float lastBounceLoopPos_ = 0.0f;
    Ref<Timer> pitchBendTimer_;
    std::string pitchBendTag_;
    float pitchBendAdjustmentSpeed_ = 0.0f;
    float lastFxWetDryValue_ = 0.0f;
    bool bounceEchoWasPlaying_ = false;
    std::int32_t sliceToolScratchingModeCounter_ = 0;
    std::int32_t sliceToolTransparentLoopModeCounter_ = 0;
    bool reverseCensorWasPlaying_ = false;
    bool censorWasPlaying_ = false;
    bool wasPreservingPitch_ = false;
    Ref<Observation> loadingObservation_;
    bool scratchingMode_ = false;
    double scratchingLastTimeStamp_ = 0.0;
    double scratchingTickCounter_ = 0.0;
    double scratchingTickLast_ = 0.0;
    Ref<Timer> seekingTimer_;
    Ref<QOScratchingController> scratchingController_;
    Ref<Observation> jogSeekPitchBendObservation_;
};

}  // namespace mixlo
