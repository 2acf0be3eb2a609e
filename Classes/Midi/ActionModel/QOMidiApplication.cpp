// SPDX-License-Identifier: GPL-3.0-or-later
#include "Classes/Midi/ActionModel/QOMidiApplication.h"

#include <cmath>

#include "Classes/Audio/Sync/MXSyncController.h"
#include "Classes/Keys/DefaultsKeys.h"
#include "Classes/Keys/MidiNotifications.h"
#include "Classes/Midi/ActionModel/MidiScreenActions.h"
#include "Classes/Midi/ActionModel/QOMidiModel.h"
#include "Classes/Midi/ActionModel/QOMidiTurntable.h"
#include "Classes/Model/CurrentModel.h"
#include "Classes/Model/MXModel.h"
#include "Classes/Model/Mixer.h"
#include "Classes/Model/ModelView.h"
#include "Classes/Model/ModelViewState.h"
#include "Classes/Model/Recorder.h"
#include "Classes/Model/Song.h"
#include "Classes/Model/Turntable.h"
#include "Classes/Tracks/Automix/QOAutomixController.h"
#include "platform/runtime/NotificationCenter.h"
#include "platform/runtime/UserDefaults.h"

namespace mixlo {

namespace {
MXModel& djModel() { return currentModel(); }
Ref<ModelViewState> viewState() { return djModel().view()->state(); }
bool songLoaded(const Turntable& t) { return t.song() && t.song()->loadingSuccess(); }

// 5 × (v/127)^4 seconds, taken in single precision.
float rampDelay(float v) {
    float x = v / 127.0f;
    return 5.0f * std::pow(x, 4.0f);
}

void toggleRamped(Turntable& deck, bool on) { deck.setIsPlayingRamped(on); }
}  // namespace

MIXLO_DEFINE_CLASS(QOMidiApplication, QOMidiActionObject) {
    builder.property("parentMidiModel", [](QOMidiApplication& a) { return Value(a.parentMidiModel()); });
    builder.validator("toggleShowTools",
                      [](QOMidiApplication& a, const Value& v) { return a.validateToggleShowTools(v); });
    ActionKeys<QOMidiApplication> keys(builder);
    keys.integer("modifier", &QOMidiApplication::setModifier, [](QOMidiApplication& a) { return Value(a.modifier()); })
        .integer("cuttingModifier",
                 [](QOMidiApplication&, std::int32_t v) {
                     QOMidiModel::applicationMidiModel().application()->setModifier(v);
                 })
        .integer("playPause", &QOMidiApplication::setPlayPause)
        .integer("playPauseWithoutRamping", &QOMidiApplication::setPlayPauseWithoutRamping)
        .integer("syncAll",
                 [](QOMidiApplication&, std::int32_t v) {
                     if (v == 127) MXSyncController::sharedSyncController()->syncToggleAll();
                 })
        .integer("waveformZoomed",
                 [](QOMidiApplication&, std::int32_t v) {
                     auto s = viewState();
                     s->setWaveformZoomFactor(v == 127 ? (s->mode() == 1 ? 1 : 2) : 0);
                 })
        .integer("toggleWaveformZoomed",
                 [](QOMidiApplication&, std::int32_t v) {
                     if (v != 127) return;
                     auto s = viewState();
                     s->setWaveformZoomFactor(s->canResetWaveformZoomFactor() ? 0 : (s->mode() == 1 ? 1 : 2));
                 })
        .integer("waveformZoomFactorPlus",
                 [](QOMidiApplication&, std::int32_t v) {
                     auto s = viewState();
                     if (v == 127 && s->canIncreaseWaveformZoomFactor())
                         s->setWaveformZoomFactor(s->waveformZoomFactor() + 1);
                 })
        .integer("waveformZoomFactorMinus",
                 [](QOMidiApplication&, std::int32_t v) {
                     auto s = viewState();
                     if (v == 127 && s->canDecreaseWaveformZoomFactor())
                         s->setWaveformZoomFactor(s->waveformZoomFactor() - 1);
                 })
        .integer("waveformZoomFactorReset",
                 [](QOMidiApplication&, std::int32_t v) {
                     if (v == 127) viewState()->setWaveformZoomFactor(0);
                 })
        .integer("toggleWaveSlice",
                 [](QOMidiApplication&, std::int32_t v) {
                     if (v == 127) viewState()->setWaveSlice(!viewState()->waveSlice());
                 })
        .integer("toggleShowTools",
                 [](QOMidiApplication&, std::int32_t v) {
                     if (v == 0) viewState()->setShowTools(!viewState()->showTools());
                 })
        .integer("automix",
                 [](QOMidiApplication&, std::int32_t v) {
                     if (v == 0) QOAutomixController::sharedInstance()->toggleAutomix();
                 })
        .integer("recording",
                 [](QOMidiApplication&, std::int32_t v) {
                     Ref<Recorder> r = djModel().recorder();
                     if (v == 0 && r) r->setIsRecording(!r->isRecording());
                 })
        .real("startStopDelay",
              [](QOMidiApplication& a, float v) {
                  a.setStartDelay(v);
                  a.setStopDelay(v);
              })
        .real("startDelay", &QOMidiApplication::setStartDelay)
        .real("stopDelay", &QOMidiApplication::setStopDelay)
        .integer("tempoSliderRangeNext", &QOMidiApplication::setTempoSliderRangeNext)
        .integer("viewModeNext",
                 [](QOMidiApplication&, std::int32_t v) {
                     if (v != 0) return;
                     std::int32_t m = djModel().view()->mode() + 1;
                     djModel().view()->setMode(m == 3 ? 1 : m);
                 })
        .integer("viewModePrev",
                 [](QOMidiApplication&, std::int32_t v) {
                     if (v != 0) return;
                     std::int32_t m = djModel().view()->mode();
                     djModel().view()->setMode(m == 1 ? 2 : m - 1);
                 })
        .integer("jogSeekMode", &QOMidiApplication::setJogSeekMode)
        .integer("jogSeekModeToggle",
                 [](QOMidiApplication& a, std::int32_t v) {
                     if (v == 127) a.setJogSeekMode(djModel().turntable1()->jogSeekMode() ? 0 : 127);
                 })
        .object("turntableSelected", &QOMidiApplication::setTurntableSelected)
        .integers("turntable%dSelected", 1, 4,
                  [](QOMidiApplication& a, int n, std::int32_t v) {
                      // Decks 3 and 4 do not exist: nothing to select.
                      if (v != 127) return;
                      if (Ref<Turntable> t = djModel().turntableNumber(n)) a.setTurntableSelected(Value(t));
                  })
        .integer("turntableToggleSelected",
                 [](QOMidiApplication& a, std::int32_t v) {
                     if (v == 127 && a.parentMidiModel())
                         NotificationCenter::defaultCenter().post(kQOMidiModelTurntableSelectedToggleNotification,
                                                                  a.parentMidiModel());
                 })
        .integer("escape", [](QOMidiApplication&, std::int32_t v) {
            if (v != 127) return;
            // One layer per press, the topmost first: a press never takes
            // away what the user has not seen yet.
            MidiScreenActions* screens = MidiScreenActions::current();
            if (screens && !screens->dismissAlertsAnimated(true) && !screens->dismissPanelsAnimated(true))
                screens->dismissPopoverAnimated(true);
        });
}

bool QOMidiApplication::validateToggleShowTools(const Value& value) const {
    return value.isNumber() && value.doubleValue() == 127.0 && viewState()->canShowTools();
}

void QOMidiApplication::setModifier(std::int32_t v) {
    modifier_ = v == 127;
    Ref<QOMidiApplication> app = QOMidiModel::applicationMidiModel().application();
    if (app.get() != this) app->setModifier(v);
}

void QOMidiApplication::setPlayPause(std::int32_t v) {
    if (v != 127) return;
    MXModel& model = djModel();
    bool wasPlaying = false, audibleWasPlaying = false;
    for (const Value& d : model.turntables()) {
        Ref<Turntable> deck = d.objectAs<Turntable>();
        if (!deck || !deck->isPlaying()) continue;
        deck->setIsPlayingRamped(false);
        wasPlaying = true;
        if (model.mixer()->audibleVolumeForChannel(deck->turntableNumber()) > 0.0f) audibleWasPlaying = true;
    }
    if (audibleWasPlaying) return;
    bool started = false;
    Array visible = model.visibleTurntables();
    for (const Value& d : visible) {
        Ref<Turntable> deck = d.objectAs<Turntable>();
        if (deck && model.mixer()->audibleVolumeForChannel(deck->turntableNumber()) > 0.0f && songLoaded(*deck)) {
            toggleRamped(*deck, true);
            started = true;
        }
    }
    if (wasPlaying || started) return;
    for (const Value& d : visible) {
        Ref<Turntable> deck = d.objectAs<Turntable>();
        if (deck && songLoaded(*deck)) {
            toggleRamped(*deck, true);
            return;
        }
    }
}

void QOMidiApplication::setPlayPauseWithoutRamping(std::int32_t v) {
    if (v != 127) return;
    MXModel& model = djModel();
    float c = model.mixer()->masterCrossfade();
    Ref<Turntable> d1 = model.turntable1(), d2 = model.turntable2();
    auto toggleFirstLoaded = [](Turntable& a, Turntable& b) {
        if (songLoaded(a))
            a.setIsPlaying(!a.isPlaying());
        else if (songLoaded(b))
            b.setIsPlaying(!b.isPlaying());
    };
    if (c <= 0.0f) {
        toggleFirstLoaded(*d1, *d2);
    } else if (c >= 1.0f) {
        toggleFirstLoaded(*d2, *d1);
    } else {
        bool on = !(d1->isPlaying() || d2->isPlaying());
        d1->setIsPlaying(on);
        d2->setIsPlaying(on);
    }
}

void QOMidiApplication::setTempoSliderRangeNext(std::int32_t v) {
    if (v != 127) return;
    double r = UserDefaults::standard().doubleForKey(kMXTempoSliderRange);
    double next = r < 0.1 ? 0.1 : r < 0.25 ? 0.25 : r < 0.5 ? 0.5 : r < 0.75 ? 0.75 : 0.08;
    UserDefaults::standard().setObject(Value(next), kMXTempoSliderRange);
}

void QOMidiApplication::setStartDelay(float v) {
    UserDefaults::standard().setObject(Value(rampDelay(v)), kMXTurntableStartDelay);
}

void QOMidiApplication::setStopDelay(float v) {
    UserDefaults::standard().setObject(Value(rampDelay(v)), kMXTurntableStopDelay);
}

void QOMidiApplication::setJogSeekMode(std::int32_t v) {
    if (!parentMidiModel()) return;
    for (const Value& t : parentMidiModel()->turntables())
        if (Ref<QOMidiTurntable> deck = t.objectAs<QOMidiTurntable>()) deck->setJogSeekMode(v);
}

void QOMidiApplication::setTurntableSelected(const Value& turntable) {
    Ref<Turntable> deck = turntable.objectAs<Turntable>();
    if (!deck || !parentMidiModel()) return;  // the notification never carries an empty entry
    NotificationCenter::defaultCenter().post(kQOMidiModelTurntableSelectedChangeNotification, parentMidiModel(),
                                             Dictionary{{"turntable", Value(deck)}});
}

}  // namespace mixlo
