// SPDX-License-Identifier: GPL-3.0-or-later
// Transport, tempo, sync, key match, spins and the deck's view settings.
#include <algorithm>

#include "Classes/Audio/Sync/MXSyncController.h"
#include "Classes/Keys/DefaultsKeys.h"
#include "Classes/Keys/DeviceProfile.h"
#include "Classes/Midi/ActionModel/MXMidiModelUtilities.h"
#include "Classes/Midi/ActionModel/QOMidiModel.h"
#include "Classes/Midi/ActionModel/QOMidiTurntable.h"
#include "Classes/Model/CurrentModel.h"
#include "Classes/Model/Effect.h"
#include "Classes/Model/MXModel.h"
#include "Classes/Model/Song.h"
#include "Classes/Model/Turntable.h"
#include "Classes/Model/TurntableBPMTapper.h"
#include "Classes/Model/TurntableDisplay.h"
#include "Classes/Model/TurntableView.h"
#include "Classes/Model/TurntableViewState.h"
#include "platform/runtime/UserDefaults.h"

namespace mixlo {

namespace {
Ref<MXSyncController> sync() { return MXSyncController::sharedSyncController(); }
Ref<TurntableViewState> viewState(Turntable& t) { return t.view()->state(); }

template <class F>
std::function<void(QOMidiTurntable&, std::int32_t)> onPress(F f) {
    return [f](QOMidiTurntable& t, std::int32_t v) {
        if (v == 127) f(t, *t.turntable());
    };
}

// Non-negative remainder.
int mod(int a, int m) { return ((a % m) + m) % m; }
}  // namespace

void QOMidiTurntable::describeCoreActions(Keys& keys) {
    keys.integer("playPause", &QOMidiTurntable::setPlayPause)
        .integer("cuePositionOrJumpConsideringPlayState1", &QOMidiTurntable::setCuePositionOrJumpConsideringPlayState1)
        .integer("cuePlay1", &QOMidiTurntable::setCuePlay1)
        .integer("jumpToCueAndPlay1", onPress([](QOMidiTurntable& t, Turntable& d) {
                     t.jumpToCuePoint(1);
                     if (!d.isPlaying()) d.setIsPlaying(true);
                 }))
        .integer("gotoBeginningAndPlay", onPress([](QOMidiTurntable& t, Turntable& d) {
                     t.jumpToCuePoint(0);
                     if (!d.isPlaying()) d.setIsPlaying(true);
                 }))
        .integer("jumpToCueAndPause1", [](QOMidiTurntable& t, std::int32_t v) { t.setCueAndPause(v, 1); })
        .integer("gotoBeginningAndPause", [](QOMidiTurntable& t, std::int32_t v) { t.setCueAndPause(v, 0); })
        .integer("gotoZero", onPress([](QOMidiTurntable&, Turntable& d) { d.setStartPosition(0.0f); }))
        .integer("reverse", &QOMidiTurntable::setReverse)
        .integer("reverseValue", [](QOMidiTurntable& t, std::int32_t v) { t.turntable()->setReverse(v == 127); })
        .real("scrubbing",
              [](QOMidiTurntable& t, float v) {
                  Ref<Song> song = t.turntable()->song();
                  t.turntable()->setStartPosition(v / 127.0f * (song ? song->duration() : 0.0f));
              })
        .integer("autoRepeat", onPress([](QOMidiTurntable&, Turntable& d) { d.setAutoRepeat(!d.autoRepeat()); }))
        .integer("key", onPress([](QOMidiTurntable&, Turntable& d) {
                     if (DeviceProfile::current().supportsKeyLock()) d.setPreservesPitch(!d.preservesPitch());
                 }))
        .real("speed", &QOMidiTurntable::setSpeed)
        .real("speedRelative", &QOMidiTurntable::setSpeedRelative)
        .integer("speedPlus",
                 [](QOMidiTurntable& t, std::int32_t v) {
                     sync()->cancelSync(t.turntable().get());
                     t.effectPlusMinus(v, "tempo", 0.002f);
                 })
        .integer("speedMinus",
                 [](QOMidiTurntable& t, std::int32_t v) {
                     sync()->cancelSync(t.turntable().get());
                     t.effectPlusMinus(v, "tempo", -0.002f);
                 })
        .integer("resetSpeed", onPress([](QOMidiTurntable&, Turntable& d) {
                     sync()->cancelSync(&d);
                     if (UserDefaults::standard().boolForKey(kMidiSpeedScaleRelative))
                         d.setRelativeSpeed(0.0f);
                     else
                         d.effect("tempo")->reset();
                 }))
        .integer("bpmTap",
                 onPress([](QOMidiTurntable&, Turntable& d) { d.turntableBPMTapper()->setTap(d.currentAudioTime()); }))
        .integer("bpmSync", &QOMidiTurntable::setBpmSync)
        .integer("turntableIsSyncMaster", onPress([](QOMidiTurntable&, Turntable& d) {
                     currentModel().setMasterSyncTurntable(d.isSyncMaster() ? nullptr : Ref<Turntable>(&d));
                 }))
        .integer("matchKey", &QOMidiTurntable::setMatchKey)
        .integer("backspin", onPress([](QOMidiTurntable&, Turntable& d) { d.spinInDirectionReverse(true, false); }))
        .integer("forwardspin", onPress([](QOMidiTurntable&, Turntable& d) { d.spinInDirectionReverse(false, false); }))
        .integer("backspinTransitionEffect",
                 onPress([](QOMidiTurntable&, Turntable& d) { d.spinInDirectionReverse(true, true); }))
        .integer("brakeTransitionEffect", onPress([](QOMidiTurntable&, Turntable& d) {
                     if (d.song() && d.song()->loadingSuccess()) d.setIsPlayingRamped(!d.isPlaying(), 3.6f);
                 }))
        .integer("unload", onPress([](QOMidiTurntable&, Turntable& d) { d.unload(); }))
        .integer("toggleWaveformAlternateMode",
                 [](QOMidiTurntable& t, std::int32_t v) {
                     if (t.parentMidiModel())
                         t.parentMidiModel()->setValueForKeyPath(Value(v), "application.toggleWaveformZoomed");
                 })
        .integer("waveSlice",
                 [](QOMidiTurntable& t, std::int32_t v) { viewState(*t.turntable())->setWaveSlice(v == 127); })
        .integer("toggleWaveSlice", onPress([](QOMidiTurntable&, Turntable& d) {
                     viewState(d)->setWaveSlice(!viewState(d)->waveSlice());
                 }))
        .integer("jogwheelSlice",
                 [](QOMidiTurntable& t, std::int32_t v) { viewState(*t.turntable())->setJogwheelSlice(v == 127); })
        .integer("toggleTimeDisplay", onPress([](QOMidiTurntable&, Turntable& d) {
                     d.display()->setShowElapsedTime(!d.display()->showElapsedTime());
                 }))
        .integer("toggleShowTools",
                 [](QOMidiTurntable& t, std::int32_t v) {
                     if (v == 0) viewState(*t.turntable())->setShowTools(!viewState(*t.turntable())->showTools());
                 })
        .integer("selectTool",
                 [](QOMidiTurntable& t, std::int32_t v) {
                     viewState(*t.turntable())
                         ->setSelectedTool(std::min<std::int64_t>(v, TurntableViewState::selectedToolMaxValue));
                 })
        .integer("selectEffectsTool",
                 [](QOMidiTurntable& t, std::int32_t v) {
                     viewState(*t.turntable())
                         ->setSelectedEffectsTool(
                             std::min<std::int64_t>(v, TurntableViewState::selectedEffectsToolMaxValue));
                 })
        .integer("selectLoopingTool", [](QOMidiTurntable& t, std::int32_t v) {
            viewState(*t.turntable())
                ->setSelectedLoopingTool(std::min<std::int64_t>(v, TurntableViewState::selectedLoopingToolMaxValue));
        });
}

void QOMidiTurntable::setPlayPause(std::int32_t v) {
    if (v != 127) return;
    Turntable& d = *turntable_;
    bool wasPlaying = d.isPlaying();
    playPressedWhileCuePause_ = true;
    if (d.isPlaying()) d.setPlayingIsTemporary(false);
    if (holdingCuePauseExcept(-1) || holdBeatSlicePause_ || holdingSlicePause() || bounceLoopInitiatedPlaying_) return;
    if (wasPlaying) enterSlipMode();
    if (d.slipMode() && !d.isPlaying())
        d.setIsPlayingRamped(true, 0.0f);
    else
        d.setIsPlayingRamped(!d.isPlaying());
    if (!wasPlaying) exitSlipMode();
    // A pause that ramps down still counts as playing until the ramp ends; the next cue press sets the cue all the same.
    if (wasPlaying || !d.isPlaying()) d.setIsTraditionalCueSettable(true);
}

void QOMidiTurntable::setCuePositionOrJumpConsideringPlayState1(std::int32_t v) {
    Turntable& d = *turntable_;
    // The cue button shows itself held (its "on" art) from press to release.
    d.setIsTraditionalCueOn(v == 127);
    if (v == 127) {
        holdingCuePause_[0] = true;
        playPressedWhileCuePause_ = false;
        if (d.isPlaying() && !d.isHandOnTurntable()) {
            d.setIsPlaying(false);
            jumpToCuePoint(0);
        } else if (d.isTraditionalCueSettable() || d.isHandOnTurntable()) {
            holdingCuePause_[0] = false;
            setCuePoint(0);
            d.setIsTraditionalCueSettable(false);
        } else {
            jumpToCuePoint(0);
            if (!d.isPlaying()) startTemporaryPlayback();
        }
        return;
    }
    holdingCuePause_[0] = false;
    if (d.isPlaying() && !playPressedWhileCuePause_) {
        d.setIsPlaying(false);
        jumpToCuePoint(0);
    }
}

void QOMidiTurntable::setCuePlay1(std::int32_t v) {
    Turntable& d = *turntable_;
    if (v != 127) {
        d.setIsPlaying(true);
        return;
    }
    if (d.isPlaying()) {
        d.setIsPlaying(false);
        jumpToCuePoint(0);
    } else {
        setCuePoint(0);
    }
}

void QOMidiTurntable::setCueAndPause(std::int32_t v, int slot) {
    Turntable& d = *turntable_;
    if (v == 127) {
        holdingCuePause_[static_cast<std::size_t>(slot)] = true;
        playPressedWhileCuePause_ = false;
        jumpToCuePoint(slot);
        if (!d.isPlaying()) startTemporaryPlayback();
        return;
    }
    if (!playPressedWhileCuePause_) {
        d.setIsPlaying(false);
        d.setStartPosition(cueValue(slot));
    }
    holdingCuePause_[static_cast<std::size_t>(slot)] = false;
}

void QOMidiTurntable::setReverse(std::int32_t v) {
    if (v != 127) return;
    if (turntable_->reverse()) {
        turntable_->setReverse(false);
        exitSlipMode();
    } else {
        enterSlipMode();
        turntable_->setReverse(true);
    }
}

void QOMidiTurntable::setSpeed(float v) {
    Turntable& d = *turntable_;
    if (UserDefaults::standard().boolForKey(kMidiSpeedScaleRelative)) {
        setSpeedRelative(v);
    } else {
        d.effect("tempo")->setCurrentValue(MXMidiModelUtilities::valueToSpeedSliderInterval(v, turntableNumber()));
        d.resetRelativeBaseSpeed();
    }
    if (d.syncMode()) {
        if (currentModel().isTurntableAudible(&d))
            sync()->syncTempoOfSlavesToMasterTurntable(&d);
        else
            sync()->cancelSync(&d);
    }
}

void QOMidiTurntable::setSpeedRelative(float v) {
    sync()->cancelSync(turntable_.get());
    turntable_->setRelativeSpeed(MXMidiModelUtilities::valueToRelativeSpeedSliderInterval(v));
}

void QOMidiTurntable::setBpmSync(std::int32_t v) {
    if (v != 127) {
        invalidateKeyDownTimer("resetSpeed");
        return;
    }
    sync()->syncToggle(turntable_.get());
    scheduleKeyDownTimer("resetSpeed", 1.0, [](QOMidiActionObject& self) {
        Turntable& d = *static_cast<QOMidiTurntable&>(self).turntable();
        Ref<Effect> tempo = d.effect("tempo");
        tempo->setCurrentValue(tempo->defaultValue());
        sync()->cancelSync(&d);
    });
}

void QOMidiTurntable::setMatchKey(std::int32_t v) {
    if (v != 127) return;
    Turntable& d = *turntable_;
    Ref<Turntable> master = currentModel().masterTurntable(&d);
    if (!master || !master->song() || !d.song()) return;
    int km = master->song()->keyIndex(), ks = d.song()->keyIndex();
    if (km < 0 || ks < 0) return;
    float p = master->effect("pitch")->currentValue();
    int nm = (km & ~1) / 2, ns = (ks & ~1) / 2;
    int t = mod(nm + static_cast<int>(p), 12);
    int down = mod(ns - t, 12);
    int up = mod(t - ns, 12);
    if (up == 0) up = 12;
    if (km % 2 == 0 && ks % 2 == 1)
        d.song()->setManualKeyIndex(ks - 1);
    else if (km % 2 == 1 && ks % 2 == 0)
        d.song()->setManualKeyIndex(ks + 1);
    master->setPreservesPitch(true);
    d.setPreservesPitch(true);
    Ref<Effect> pitch = d.effect("pitch");
    pitch->setIsEnabled(true);
    pitch->setCurrentValue(down > up ? static_cast<float>(up) : -static_cast<float>(down));
}

}  // namespace mixlo
