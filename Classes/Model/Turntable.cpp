// SPDX-License-Identifier: GPL-3.0-or-later
#include "Classes/Model/Turntable.h"

#include <cmath>

#include "Classes/Keys/DefaultsKeys.h"
#include "Classes/Model/TurntableView.h"
#include "Classes/Model/TurntableViewState.h"
#include "platform/runtime/Observation.h"
#include "platform/runtime/RunLoop.h"
#include "platform/runtime/UserDefaults.h"

namespace mixlo {

namespace {

// The loop lengths that have an "autoLoop<n>BeatIntervalActive" key.
struct AutoLoopKey {
    float beats;
    const char* key;
};
constexpr AutoLoopKey autoLoopKeys[] = {
    {0.0625f, "autoLoop00625BeatIntervalActive"}, {0.125f, "autoLoop0125BeatIntervalActive"},
    {0.25f, "autoLoop025BeatIntervalActive"},     {0.5f, "autoLoop05BeatIntervalActive"},
    {1.0f, "autoLoop1BeatIntervalActive"},        {2.0f, "autoLoop2BeatIntervalActive"},
    {4.0f, "autoLoop4BeatIntervalActive"},        {8.0f, "autoLoop8BeatIntervalActive"},
    {16.0f, "autoLoop16BeatIntervalActive"},      {32.0f, "autoLoop32BeatIntervalActive"},
};

const char* autoLoopKeyFor(float beats) {
    for (const auto& k : autoLoopKeys)
        if (k.beats == beats) return k.key;
    return nullptr;
}

constexpr float defaultTempoRange = 0.1f;
constexpr double rampInterval = 1.0 / 100.0;
constexpr double spinDuration = 1.0;
constexpr float spinStartFactor = 3.0f;

float tempoRange() {
    float range = UserDefaults::standard().floatForKey(kMXTempoSliderRange);
    return range > 0.0f ? range : defaultTempoRange;
}

}  // namespace

MIXLO_DEFINE_CLASS(Turntable, ModelComponent) {
    builder.mainThreadOnly();
    using T = Turntable;
    builder.property("turntableNumber", &T::turntableNumber);
    builder.property("song", &T::song);
    builder.property("songTrack", &T::songTrack, &T::setSongTrack).dependsOn({"song"});
    builder.property("aboutToLoadNewSong", &T::aboutToLoadNewSong);
    builder.property("loading", &T::loading, &T::setLoading);
    builder.property("loadingAnimating", &T::loadingAnimating, &T::setLoadingAnimating);
    builder.property("songState", &T::songState, &T::setSongState);

    builder.property("effects", &T::effects);
    builder.property("fx1", &T::fx1);
    builder.property("fx2", &T::fx2);
    builder.property("fx3", &T::fx3);
    builder.property("optionalFx", &T::optionalFx);
    builder.property("instantFX", &T::instantFX);
    builder.property("fxActive", &T::fxActive)
        .dependsOn({"fx1.enabled", "fx2.enabled", "fx3.enabled", "optionalFx.enabled", "instantFX.enabled"});
    builder.property("lowPassEnabled", &T::lowPassEnabled).dependsOn({"effects.filter.currentValue"});
    builder.property("highPassEnabled", &T::highPassEnabled).dependsOn({"effects.filter.currentValue"});
    builder.property("recorder", &T::recorder);
    builder.property("view", &T::view);
    builder.property("display", &T::display);
    builder.property("turntableBPMTapper", &T::turntableBPMTapper);
    builder.property("video", [](T& t) { return Value(t.video()); });

    builder.property("isPlaying", &T::isPlaying, &T::setIsPlaying);
    builder.property("playingIsTemporary", &T::playingIsTemporary, &T::setPlayingIsTemporary);
    builder.property("isTraditionalCueSettable", &T::isTraditionalCueSettable, &T::setIsTraditionalCueSettable);
    builder.property("isTraditionalCueOn", &T::isTraditionalCueOn, &T::setIsTraditionalCueOn);
    builder.property("isHandOnTurntable", &T::isHandOnTurntable, &T::setIsHandOnTurntable);
    builder.property("autoRepeat", &T::autoRepeat, &T::setAutoRepeat);

    builder.property("currentAudioTime", [](T& t) { return Value(t.currentAudioTime()); });
    builder.property("startPosition", &T::startPosition, &T::setStartPosition);
    builder.property("positionOffset", &T::positionOffset, &T::setPositionOffset);
    builder.property("reverse", &T::reverse, &T::setReverse);
    builder.property("spinInDirectionReverse", &T::spinReverse);
    builder.property("spinStopWhenDone", &T::spinStopWhenDone);
    builder.property("isNeedleDragged", &T::isNeedleDragged, &T::setIsNeedleDragged);
    builder.property("needlePosition", &T::needlePosition, &T::setNeedlePosition);

    builder.property("looping", &T::looping, &T::setLooping);
    builder.property("loopingEnabledInView", &T::looping);
    builder.property("autoLoopBeatInterval", &T::autoLoopBeatInterval, &T::setAutoLoopBeatInterval);
    builder.property("autoLoopBeatIntervalInView", &T::autoLoopBeatInterval);
    for (const auto& k : autoLoopKeys) {
        float beats = k.beats;
        builder.property(k.key, [beats](T& t) { return Value(t.autoLoopBeatIntervalActive(beats)); });
    }
    builder.property("skippingBeatInterval", &T::skippingBeatInterval, &T::setSkippingBeatInterval);
    builder.property("slicerLoopMode", &T::slicerLoopMode, &T::setSlicerLoopMode);
    builder.property("slicer4ActiveSlice", &T::slicer4ActiveSlice, &T::setSlicer4ActiveSlice);
    builder.property("slicer8ActiveSlice", &T::slicer8ActiveSlice, &T::setSlicer8ActiveSlice);

    builder.property("deckSlip", &T::deckSlip, &T::setDeckSlip);
    builder.property("waveSlip", &T::waveSlip, &T::setWaveSlip).dependsOn({"view.state.waveSlip"});
    builder.property("slipMode", &T::slipMode, &T::setSlipMode);
    builder.property("isSlipping", &T::isSlipping, &T::setIsSlipping);
    builder.property("currentSlipModeTime", &T::currentSlipModeTime, &T::setCurrentSlipModeTime);

    builder.property("masterSpeed", &T::masterSpeed).dependsOn({"effects.tempo.currentValue"});
    builder.property("temporarySpeed", &T::temporarySpeed, &T::setTemporarySpeed);
    builder.property("scratchingMode", &T::scratchingMode, &T::setScratchingModeConsistentPitch);
    builder.property("temporaryMasterSpeedMode", &T::temporaryMasterSpeedMode, &T::setTemporaryMasterSpeedMode);
    builder.property("temporaryMasterSpeed", &T::temporaryMasterSpeed, &T::setTemporaryMasterSpeed);
    builder.property("preservesPitch", &T::preservesPitch, &T::setPreservesPitch);
    builder.property("jogSeekMode", &T::jogSeekMode, &T::setJogSeekMode);
    builder.property("jogPitchBendMode", &T::jogPitchBendMode, &T::setJogPitchBendMode);
    builder.property("turntableSpeed", &T::turntableSpeed)
        .dependsOn({"isPlaying", "reverse", "effects.tempo.currentValue"});
    builder.property("displayBPM", &T::displayBPM).dependsOn({"song.bpm", "effects.tempo.currentValue"});
    builder.property("displayKeyIndex", &T::displayKeyIndex).dependsOn({"song.keyIndex", "effects.pitch.currentValue"});

    builder.property("syncMode", &T::syncMode, &T::setSyncMode);
    builder.property("canSync", &T::canSync, &T::setCanSync);
    builder.property("isSyncMaster", &T::isSyncMaster, &T::setIsSyncMaster);

    builder.property("leftMeter", &T::leftMeter, &T::setLeftMeter);
    builder.property("rightMeter", &T::rightMeter, &T::setRightMeter);
    builder.property("monoMeter", &T::monoMeter).dependsOn({"leftMeter", "rightMeter"});
    builder.property("leftClipping", &T::leftClipping, &T::setLeftClipping);
    builder.property("rightClipping", &T::rightClipping, &T::setRightClipping);

    builder.property("scratchingRateDelegate", &T::scratchingRateDelegate, &T::setScratchingRateDelegate);
    builder.property("shouldShowDetailWaveForm", &T::shouldShowDetailWaveForm).dependsOn({"isHandOnTurntable"});
}

Turntable::Turntable(std::int32_t turntableNumber)
    : turntableNumber_(turntableNumber),
      song_(make<Song>()),
      effects_(make<ObservableDictionary>()),
      fx_{make<FX>(), make<FX>(), make<FX>()},
      optionalFx_(make<FX>()),
      instantFX_(make<FX>()),
      recorder_(make<Recorder>()),
      view_(make<TurntableView>()),
      display_(make<TurntableDisplay>()),
      bpmTapper_(make<TurntableBPMTapper>()) {
    float range = tempoRange();
    effects_->setObject(Value(make<Effect>(1.0f - range, 1.0f + range, 1.0f)), "tempo");
    effects_->setObject(Value(make<Effect>(-12.0f, 12.0f, 0.0f)), "pitch");
    effects_->setObject(Value(make<Effect>(-24.0f, 24.0f, 0.0f)), "lowEQ");
    effects_->setObject(Value(make<Effect>(-24.0f, 24.0f, 0.0f)), "midEQ");
    effects_->setObject(Value(make<Effect>(-24.0f, 24.0f, 0.0f)), "highEQ");
    effects_->setObject(Value(make<Effect>(-12.0f, 12.0f, 0.0f)), "gain");
    effects_->setObject(Value(make<Effect>(-1.0f, 1.0f, 0.0f)), "pan");
    effects_->setObject(Value(make<Effect>(0.0f, 1.0f, 0.5f)), "filter");
    // The engine follows temporarySpeed, so tempo changes must reach it.
    tempoObservation_ =
        effect("tempo")->observe("currentValue", ObservingNone, [this](const Change&) { updateTemporarySpeed(); });
}

Turntable::~Turntable() {
    stopRamp();
    stopSpin();
    if (auto* o = static_cast<Observation*>(tempoObservation_.get())) o->invalidate();
}

Ref<TurntableVideo> Turntable::video() {
    if (!video_) video_ = make<TurntableVideo>(this);
    return video_;
}

Ref<Effect> Turntable::effect(std::string_view name) const { return effects_->objectForKey(name).objectAs<Effect>(); }

Ref<FX> Turntable::fxNumber(std::int32_t number) const {
    if (number < 1 || number > static_cast<std::int32_t>(fx_.size())) return nullptr;
    return fx_[static_cast<std::size_t>(number - 1)];
}

bool Turntable::fxActive() const {
    for (const auto& fx : fx_)
        if (fx->enabled()) return true;
    return optionalFx_->enabled() || instantFX_->enabled();
}

bool Turntable::lowPassEnabled() const {
    Ref<Effect> filter = effect("filter");
    return filter->currentValue() < filter->defaultValue();
}

bool Turntable::highPassEnabled() const {
    Ref<Effect> filter = effect("filter");
    return filter->currentValue() > filter->defaultValue();
}

// Loading

Value Turntable::songTrack() const { return Value(song_->track()); }

void Turntable::setSongTrack(const Value& track) {
    Ref<Object> object(track.orNil().object());
    if (!object) {
        unload();
        return;
    }
    installSong(Song::initWithTrack(object));
    if (TrackAttributes* attributes = song_->trackAttributes())
        attributes->setObject(Value(std::int32_t(2)), "_Marked_");
}

void Turntable::unload() { installSong(make<Song>()); }

void Turntable::installSong(Ref<Song> song) {
    setAndNotify(aboutToLoadNewSong_, true, "aboutToLoadNewSong");
    resetForLoad();
    setAndNotify(song_, std::move(song), "song");
    display()->setTitle(displayTitleForTrack(song_->trackAttributes()));
    setAndNotify(aboutToLoadNewSong_, false, "aboutToLoadNewSong");
}

void Turntable::resetForLoad() {
    setLooping(false);
    Ref<ObservableDictionary> userInfo = sharedUserInfo_.lock();
    if (userInfo && userInfo->objectForKey(kMXModelBlockReset).boolValue()) {
        effect("pitch")->reset();
        return;
    }
    if (UserDefaults::standard().boolForKey(kMXAutoReset)) resetAll();
}

void Turntable::resetAll() {
    for (const Ref<FX>& fx : {fx_[0], fx_[1], fx_[2], optionalFx_, instantFX_}) {
        fx->setEnabled(false);
        fx->setWetDryValue(1.0f);
    }
    for (const auto& [name, value] : effects_->dictionary())
        if (Ref<Effect> e = value.objectAs<Effect>()) e->reset();
    applyTempoRange();
    setLooping(false);
    setReverse(false);
    setPreservesPitch(false);
}

void Turntable::applyTempoRange() {
    float range = tempoRange();
    effect("tempo")->setRange(1.0f - range, 1.0f + range);
}

// Transport

void Turntable::setIsPlaying(bool v) {
    if (!v) {
        stopRamp();
        stopSpin();
    }
    setAndNotify(isPlaying_, v, "isPlaying");
    updateTemporarySpeed();
}

void Turntable::setIsPlayingRamped(bool v) {
    UserDefaults& defaults = UserDefaults::standard();
    float seconds = 0.0f;
    if (v)
        seconds = defaults.floatForKey(kMXTurntableStartDelay);
    else if (defaults.boolForKey(kMXTurntableStopDelayEnabled))
        seconds = defaults.floatForKey(kMXTurntableStopDelay);
    setIsPlayingRamped(v, seconds);
}

void Turntable::setIsPlayingRamped(bool v, float withDurationInSecs) {
    if (!(withDurationInSecs > 0.0f)) {
        stopRamp();
        setIsPlaying(v);
        return;
    }
    if (!v && !isPlaying_) return;
    startRamp(v, withDurationInSecs);
}

void Turntable::startRamp(bool playing, float seconds) {
    float from = rampTimer_ ? rampFactor_ : (playing ? 0.0f : 1.0f);
    stopRamp();
    rampFrom_ = from;
    rampTo_ = playing ? 1.0f : 0.0f;
    rampFactor_ = from;
    rampDuration_ = seconds;
    rampStart_ = RunLoop::main().clock().now();
    rampTimer_ = Timer::scheduledTimer(rampInterval, true, [this](Timer&) {
        double t = (RunLoop::main().clock().now() - rampStart_) / rampDuration_;
        if (t >= 1.0) {
            bool stopping = rampTo_ == 0.0f;
            stopRamp();
            if (stopping) setIsPlaying(false);
            updateTemporarySpeed();
            return;
        }
        rampFactor_ = rampFrom_ + static_cast<float>(t) * (rampTo_ - rampFrom_);
        updateTemporarySpeed();
    });
    if (playing && !isPlaying_) {
        setAndNotify(isPlaying_, true, "isPlaying");
    }
    updateTemporarySpeed();
}

void Turntable::stopRamp() {
    if (!rampTimer_) return;
    rampTimer_->invalidate();
    rampTimer_ = nullptr;
    rampFactor_ = 1.0f;
}

// Position

float Turntable::currentAudioTime() {
    return audioTimeDelegate_ ? audioTimeDelegate_->currentAbsoluteTimeForTurntable(*this) : 0.0f;
}

AudioTimeReading Turntable::audioTimeAtHostTime(std::uint64_t hostTimeNs) {
    return audioTimeDelegate_ ? audioTimeDelegate_->audioTimeAtHostTime(*this, hostTimeNs) : AudioTimeReading{};
}

void Turntable::setStartPosition(float seconds) {
    if (!(seconds >= 0.0f) || seconds > song_->duration()) return;
    if (looping_) {
        float now = currentAudioTime();
        auto inside = [this](float t) { return t >= song_->loopStart() && t <= song_->loopEnd(); };
        if (inside(now) && !inside(seconds)) setLooping(false);
    }
    setAndNotify(startPosition_, seconds, "startPosition");
}

void Turntable::setPositionOffset(float seconds) {
    if (seconds == 0.0f || seconds != seconds) return;
    setAndNotify(positionOffset_, seconds, "positionOffset");
}

void Turntable::setReverse(bool v) {
    setAndNotify(reverse_, v, "reverse");
    updateTemporarySpeed();
}

bool Turntable::waveSlip() const { return view_->state()->waveSlip(); }

void Turntable::setWaveSlip(bool v) { view_->state()->setWaveSlip(v); }

void Turntable::spinInDirectionReverse(bool reverse, bool stopWhenDone) {
    willChangeValueForKey("spinInDirectionReverse");
    spinReverse_ = reverse;
    setAndNotify(spinStopWhenDone_, stopWhenDone, "spinStopWhenDone");
    didChangeValueForKey("spinInDirectionReverse");
    if (!isPlaying_) return;
    stopRamp();
    stopSpin();
    const float speed = masterSpeed();
    spinFrom_ = reverse ? -spinStartFactor * speed : spinStartFactor * speed;
    spinTo_ = reverse ? 0.0f : speed;
    spinSpeed_ = spinFrom_;
    spinStart_ = RunLoop::main().clock().now();
    spinTimer_ = Timer::scheduledTimer(rampInterval, true, [this](Timer&) {
        const double t = (RunLoop::main().clock().now() - spinStart_) / spinDuration;
        // Steps summed in floating point may fall a hair short of the end.
        if (t >= 1.0 - 1e-6) {
            stopSpin();
            if (spinStopWhenDone_) setIsPlaying(false);
            updateTemporarySpeed();
            return;
        }
        spinSpeed_ = spinFrom_ + static_cast<float>(t) * (spinTo_ - spinFrom_);
        updateTemporarySpeed();
    });
    updateTemporarySpeed();
}

void Turntable::stopSpin() {
    if (!spinTimer_) return;
    spinTimer_->invalidate();
    spinTimer_ = nullptr;
}

// Tone arm

float Turntable::synchronizedNeedlePositionRespectingVinylAngleForAudioPosition(float seconds) {
    float duration = song_->duration();
    if (duration < 10.0f) return seconds;
    constexpr float degreesPerSecond = 200.0f;
    constexpr float secondsPerTurn = 360.0f / degreesPerSecond;
    float now = currentAudioTime();
    float turns = std::ceil((seconds - now) * degreesPerSecond / 360.0f);
    float result = now + turns * secondsPerTurn;
    if (result >= duration) result = duration - 0.1f;
    return std::max(result, 0.0f);
}

float Turntable::adjustedStartPositionRepsectingSongBoundsForNewStartPosition(float seconds) const {
    float duration = song_->duration();
    float margin = duration > 3.0f ? 3.0f : duration > 1.0f ? 1.0f : 0.0f;
    if (!reverse_ && seconds > duration - margin) return duration - margin;
    if (reverse_ && seconds < margin) return margin;
    return seconds;
}

void Turntable::setNeedlePosition(float seconds) {
    setAndNotify(needlePosition_, synchronizedNeedlePositionRespectingVinylAngleForAudioPosition(seconds),
                 "needlePosition");
}

void Turntable::setSynchronizedNeedlePositionRespectingVinylAngle(float seconds) {
    setStartPosition(synchronizedNeedlePositionRespectingVinylAngleForAudioPosition(
        adjustedStartPositionRepsectingSongBoundsForNewStartPosition(seconds)));
}

// Loops

void Turntable::setLooping(bool v) {
    if (v && song_->loopEnd() - song_->loopStart() <= 0.001f) return;
    willChangeValueForKey("loopingEnabledInView");
    setAndNotify(looping_, v, "looping");
    song_->setLooping(v);
    didChangeValueForKey("loopingEnabledInView");
}

void Turntable::setAutoLoopBeatInterval(float beats) {
    if (!(beats >= 0.0625f)) return;
    const char* oldKey = autoLoopKeyFor(autoLoopBeatInterval_);
    const char* newKey = autoLoopKeyFor(beats);
    willChangeValueForKey("autoLoopBeatIntervalInView");
    if (oldKey) willChangeValueForKey(oldKey);
    if (newKey && newKey != oldKey) willChangeValueForKey(newKey);
    setAndNotify(autoLoopBeatInterval_, beats, "autoLoopBeatInterval");
    if (newKey && newKey != oldKey) didChangeValueForKey(newKey);
    if (oldKey) didChangeValueForKey(oldKey);
    didChangeValueForKey("autoLoopBeatIntervalInView");
}

void Turntable::setSkippingBeatInterval(float beats) {
    if (!(beats >= 0.125f && beats <= 32.0f)) return;
    setAndNotify(skippingBeatInterval_, beats, "skippingBeatInterval");
}

// Speed

float Turntable::masterSpeed() const { return effect("tempo")->currentValue(); }

void Turntable::updateTemporarySpeed() {
    float speed;
    if (scratchingMode_) {
        speed = scratchSpeed_;
    } else if (spinTimer_) {
        speed = spinSpeed_;
    } else {
        speed = (temporaryMasterSpeedMode_ && isPlaying_) ? temporaryMasterSpeed_ : masterSpeed();
        if (reverse_) speed = -speed;
        if (rampTimer_) speed *= rampFactor_;
    }
    setIfChanged(temporarySpeed_, speed, "temporarySpeed");
}

void Turntable::setTemporarySpeed(float speed) {
    scratchSpeed_ = speed;
    updateTemporarySpeed();
}

void Turntable::setScratchingModeConsistentPitch(bool v) {
    if (v && !scratchingMode_) scratchSpeed_ = temporarySpeed_;  // no jump on entering
    setAndNotify(scratchingMode_, v, "scratchingMode");
    updateTemporarySpeed();
}

void Turntable::setTemporaryMasterSpeedMode(bool v) {
    setAndNotify(temporaryMasterSpeedMode_, v, "temporaryMasterSpeedMode");
    updateTemporarySpeed();
}

void Turntable::setTemporaryMasterSpeed(float speed) {
    setAndNotify(temporaryMasterSpeed_, speed, "temporaryMasterSpeed");
    updateTemporarySpeed();
}

void Turntable::setRelativeSpeed(float factor) { effect("tempo")->setCurrentValue(relativeBaseSpeed_ * factor); }

void Turntable::resetRelativeBaseSpeed() { relativeBaseSpeed_ = masterSpeed(); }

float Turntable::turntableSpeed() const {
    if (!isPlaying_) return 0.0f;
    return reverse_ ? -masterSpeed() : masterSpeed();
}

float Turntable::displayBPM() const { return song_->bpm() * masterSpeed(); }

std::int32_t Turntable::displayKeyIndex() const {
    std::int32_t key = song_->keyIndex();
    if (key < 0) return -1;
    auto shift = static_cast<std::int32_t>(std::lround(effect("pitch")->currentValue()));
    std::int32_t root = ((key / 2 + shift) % 12 + 12) % 12;
    return root * 2 + key % 2;
}

}  // namespace mixlo
