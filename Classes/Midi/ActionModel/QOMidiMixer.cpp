// SPDX-License-Identifier: GPL-3.0-or-later
#include "Classes/Midi/ActionModel/QOMidiMixer.h"

#include <algorithm>
#include <cstdlib>
#include <cstring>

#include "Classes/Audio/Transitions/PQVideoTransition.h"
#include "Classes/Audio/Transitions/QORampController.h"
#include "Classes/Keys/DefaultsKeys.h"
#include "Classes/Midi/ActionModel/MXMidiModelUtilities.h"
#include "Classes/Midi/ActionModel/QOMidiModel.h"
#include "Classes/Model/CurrentModel.h"
#include "Classes/Model/Effect.h"
#include "Classes/Model/MXModel.h"
#include "Classes/Model/Mixer.h"
#include "Classes/Model/Turntable.h"
#include "Classes/Model/VideoTransition.h"
#include "platform/runtime/UserDefaults.h"

namespace mixlo {

namespace {
Ref<QORampController> ramp() { return QORampController::sharedRampController(); }

constexpr float kDurations[] = {0.0f, 0.5f, 1.0f, 2.0f, 3.0f, 4.0f, 5.0f, 7.5f, 10.0f, 15.0f, 20.0f, 30.0f};
constexpr int kDurationCount = static_cast<int>(std::size(kDurations));

int defaultSide(int channel) { return channel % 2 == 1 ? 1 : 2; }
}  // namespace

MIXLO_DEFINE_CLASS(QOMidiMixer, QOMidiActionObject) {
    builder.property("parentMidiModel", [](QOMidiMixer& m) { return Value(m.parentMidiModel()); });
    builder.property("isCutting", [](QOMidiMixer& m) { return Value(m.isCutting()); });
    builder.property("videoTransition", [](QOMidiMixer& m) { return Value(m.videoTransition()); });
    ActionKeys<QOMidiMixer> keys(builder);
    auto press = [](auto f) {
        return [f](QOMidiMixer& m, std::int32_t v) {
            if (v == 127) f(m);
        };
    };
    keys.real("crossfade", &QOMidiMixer::setCrossfade)
        .integer("crossfadeLeft",
                 press([](QOMidiMixer& m) { ramp()->stopRamping(), m.mixer_->setMasterCrossfade(0.0f); }))
        .integer("crossfadeRight",
                 press([](QOMidiMixer& m) { ramp()->stopRamping(), m.mixer_->setMasterCrossfade(1.0f); }))
        .integer("crossfadeMiddle",
                 press([](QOMidiMixer& m) { ramp()->stopRamping(), m.mixer_->setMasterCrossfade(0.5f); }))
        .integer("crossfadeLeftStepwise",
                 [](QOMidiMixer& m, std::int32_t v) {
                     ramp()->stopRamping();
                     m.plusMinus(v, "masterCrossfadeEffect", -0.02f);
                 })
        .integer("crossfadeRightStepwise",
                 [](QOMidiMixer& m, std::int32_t v) {
                     ramp()->stopRamping();
                     m.plusMinus(v, "masterCrossfadeEffect", 0.02f);
                 })
        .integer("crossfadeStyle",
                 [](QOMidiMixer& m, std::int32_t v) {
                     m.mixer_->setMasterCrossfadeStyle(v <= 12 ? 0 : v <= 76 ? 3 : v <= 114 ? 1 : 2);
                 })
        .integers("crossfadeAssignment%dToggle", 1, 4,
                  [](QOMidiMixer& m, int n, std::int32_t v) {
                      if (v != 127) return;
                      int side = defaultSide(n);
                      m.mixer_->setCrossfadeAssignment(m.mixer_->crossfadeAssignmentForChannel(n) == side ? 0 : side,
                                                       n);
                  })
        .integers("crossfadeAssignment%dLeft", 1, 4,
                  [](QOMidiMixer& m, int n, std::int32_t v) {
                      if (v == 127) m.mixer_->setCrossfadeAssignment(1, n);
                  })
        .integers("crossfadeAssignment%dRight", 1, 4,
                  [](QOMidiMixer& m, int n, std::int32_t v) {
                      if (v == 127) m.mixer_->setCrossfadeAssignment(2, n);
                  })
        .integers("crossfadeAssignment%dThrough", 1, 4,
                  [](QOMidiMixer& m, int n, std::int32_t v) {
                      if (v == 127) m.mixer_->setCrossfadeAssignment(0, n);
                  })
        .integer("transitionLeft", press([](QOMidiMixer&) { ramp()->a_crossfadeLeft(); }))
        .integer("transitionRight", press([](QOMidiMixer&) { ramp()->a_crossfadeRight(); }))
        .integer("transitionMiddle", press([](QOMidiMixer&) { ramp()->a_crossfadeMid(); }))
        .integer("transitionActiveToInactive", press([](QOMidiMixer& m) {
                     if (m.mixer_->masterCrossfade() > 0.5f)
                         ramp()->a_crossfadeLeft();
                     else
                         ramp()->a_crossfadeRight();
                 }))
        .integer("transitionTypeUp", press([](QOMidiMixer&) { ramp()->selectNextTransition(); }))
        .integer("transitionTypeDown", press([](QOMidiMixer&) { ramp()->selectPreviousTransition(); }))
        .integer("transitionDurationUp",
                 [](QOMidiMixer& m, std::int32_t v) {
                     m.setValueForKeyTimerDelta(
                         v, "transitionDuration",
                         [](QOMidiActionObject& s, Timer&, const std::string&, float d) {
                             static_cast<QOMidiMixer&>(s).onTransitionDurationStep(d);
                         },
                         1.0f);
                 })
        .integer("transitionDurationDown",
                 [](QOMidiMixer& m, std::int32_t v) {
                     m.setValueForKeyTimerDelta(
                         v, "transitionDuration",
                         [](QOMidiActionObject& s, Timer&, const std::string&, float d) {
                             static_cast<QOMidiMixer&>(s).onTransitionDurationStep(d);
                         },
                         -1.0f);
                 })
        .integers("lineVolume%d", 1, 4,
                  [](QOMidiMixer& m, int n, std::int32_t v) {
                      if (Ref<Effect> e = m.mixer_->volumeEffectForChannel(n))
                          e->setCurrentValue(MXMidiModelUtilities::valueToStandardInterval(static_cast<float>(v)));
                  })
        .integers("lineVolume%dPlus", 1, 4,
                  [](QOMidiMixer& m, int n, std::int32_t v) {
                      if (m.mixer_->volumeEffectForChannel(n))
                          m.plusMinus(v, "volumeEffectChannel" + std::to_string(n), 0.04f);
                  })
        .integers("lineVolume%dMinus", 1, 4,
                  [](QOMidiMixer& m, int n, std::int32_t v) {
                      if (m.mixer_->volumeEffectForChannel(n))
                          m.plusMinus(v, "volumeEffectChannel" + std::to_string(n), -0.04f);
                  })
        .integers("lineVolume%dKill", 1, 4, [](QOMidiMixer& m, int n, std::int32_t v) { m.setKill(v, n, false); })
        .integer("activeLineVolumeKill",
                 [](QOMidiMixer& m, std::int32_t v) {
                     Ref<Turntable> active = currentModel().activeTurntable();
                     m.setKill(v, active ? active->turntableNumber() : 0, true);
                 })
        .real("masterLevel",
              [](QOMidiMixer& m, float v) {
                  m.mixer_->setMasterVolume(MXMidiModelUtilities::valueToStandardInterval(v));
              })
        .integer("masterLevelPlus", [](QOMidiMixer& m, std::int32_t v) { m.plusMinus(v, "masterVolume", 0.04f); })
        .integer("masterLevelMinus", [](QOMidiMixer& m, std::int32_t v) { m.plusMinus(v, "masterVolume", -0.04f); })
        .real("monitorLevel",
              [](QOMidiMixer& m, float v) {
                  m.mixer_->setPreCueVolume(MXMidiModelUtilities::valueToStandardInterval(v));
              })
        .integer("monitorLevelPlus", [](QOMidiMixer& m, std::int32_t v) { m.plusMinus(v, "preCueVolume", 0.04f); })
        .integer("monitorLevelMinus", [](QOMidiMixer& m, std::int32_t v) { m.plusMinus(v, "preCueVolume", -0.04f); })
        .integer("monitorLevelMuteOnOff", press([](QOMidiMixer& m) {
                     float current = m.mixer_->preCueVolume();
                     if (current > 0.0f) {
                         m.cachedPrecueVolume_ = current;
                         m.mixer_->setPreCueVolume(0.0f);
                     } else {
                         m.mixer_->setPreCueVolume(m.cachedPrecueVolume_ > 0.0f ? m.cachedPrecueVolume_ : 1.0f);
                     }
                 }))
        .real("monitorMix",
              [](QOMidiMixer& m, float v) { m.mixer_->setPreCueMix(MXMidiModelUtilities::valueToStandardInterval(v)); })
        .integer("monitorMixToCue", press([](QOMidiMixer& m) { m.mixer_->setPreCueMix(0.0f); }))
        .integer("monitorMixToMiddle", press([](QOMidiMixer& m) { m.mixer_->setPreCueMix(0.5f); }))
        .integer("monitorMixToMix", press([](QOMidiMixer& m) { m.mixer_->setPreCueMix(1.0f); }))
        .integer("monitorMixToggle",
                 press([](QOMidiMixer& m) { m.mixer_->setPreCueMix(m.mixer_->preCueMix() < 1.0f ? 1.0f : 0.0f); }))
        .real("monitorSelect",
              [](QOMidiMixer& m, float v) {
                  m.mixer_->setPreCueCrossfade(MXMidiModelUtilities::valueToStandardInterval(v));
              })
        .integer("monitorCrossfadeLeft", press([](QOMidiMixer& m) { m.mixer_->setPreCueCrossfade(0.0f); }))
        .integer("monitorCrossfadeRight", press([](QOMidiMixer& m) { m.mixer_->setPreCueCrossfade(1.0f); }))
        .integer("monitorCrossfadeMiddle", press([](QOMidiMixer& m) { m.mixer_->setPreCueCrossfade(0.5f); }))
        .integer("monitorSplitCueMode", [](QOMidiMixer& m, std::int32_t v) { m.mixer_->setSplitCueMode(v == 127); })
        .integers("monitorActive%d", 1, 4,
                  [](QOMidiMixer& m, int n, std::int32_t v) {
                      if (v == 127) m.mixer_->setIsPrecueing(!m.mixer_->isPrecueingOnChannel(n), n);
                  })
        .integer(
            "videoCrossfade",
            [](QOMidiMixer& m, std::int32_t v) {
                m.mixer_->setMasterVideoCrossfade(MXMidiModelUtilities::valueToStandardInterval(static_cast<float>(v)));
                if (m.videoTransition_ && m.videoTransition_->isAnimating()) m.videoTransition_->stopTransition();
            })
        .integer("videoCrossfadeModeSeparate", press([](QOMidiMixer& m) {
                     UserDefaults& defaults = UserDefaults::standard();
                     defaults.setObject(Value(!defaults.boolForKey(kPQVideoCrossfadeModeSeparate)),
                                        kPQVideoCrossfadeModeSeparate);
                     // With the mode now off, the video crossfader joins the crossfader.
                     m.mixer_->setMasterCrossfade(m.mixer_->masterCrossfade());
                 }))
        .integer("videoTransitionLeft", press([](QOMidiMixer& m) {
                     Ref<PQVideoTransition> t = m.videoTransition();
                     t->setCrossfadeDuration(UserDefaults::standard().floatForKey(kMXAutomaticCrossfadeDuration));
                     t->crossfadeLeft();
                 }))
        .integer("videoTransitionRight", press([](QOMidiMixer& m) {
                     Ref<PQVideoTransition> t = m.videoTransition();
                     t->setCrossfadeDuration(UserDefaults::standard().floatForKey(kMXAutomaticCrossfadeDuration));
                     t->crossfadeRight();
                 }))
        .integer("videoTransitionTypeNext", press([](QOMidiMixer& m) { m.videoTransitionModel()->nextType(); }))
        .integer("videoTransitionTypePrev", press([](QOMidiMixer& m) { m.videoTransitionModel()->prevType(); }))
        .integer("videoTransitionTypeRotary", [](QOMidiMixer& m, std::int32_t v) {
            Ref<VideoTransition> type = m.videoTransitionModel();
            for (std::int64_t i = 0; i < std::llabs(static_cast<std::int64_t>(v)); ++i)
                v < 0 ? type->prevType() : type->nextType();
        });
    describeCuttingActions(keys);
    struct Transition {
        const char* key;
        const char* name;
    };
    for (auto [key, name] : {Transition{"transitionTypeStandard", "MXTransition"},
                             Transition{"transitionTypeBackspin", "MXBackspinTransition"},
                             Transition{"transitionTypeEcho", "MXEchoTransition"},
                             Transition{"transitionTypeBrake", "MXSlowDownTransition"},
                             Transition{"transitionTypeReverse", "MXReverseTransition"},
                             Transition{"transitionTypeRandom", "MXRandomTransition"}}) {
        std::string transition = name;
        keys.integer(key, [transition](QOMidiMixer&, std::int32_t v) {
            if (v == 127) UserDefaults::standard().setObject(Value(transition), kMXTransitionName);
        });
    }
}

QOMidiMixer::QOMidiMixer(QOMidiModel* parent) : QOMidiActionObject(parent), mixer_(currentModel().mixer()) {
    observeCuttingModes();
}

QOMidiMixer::~QOMidiMixer() { endCutting(); }

void QOMidiMixer::detachFromModel() {
    endCutting();
    QOMidiActionObject::detachFromModel();
}

Ref<PQVideoTransition> QOMidiMixer::videoTransition() {
    if (!videoTransition_) videoTransition_ = make<PQVideoTransition>(3.0);
    return videoTransition_;
}

Ref<VideoTransition> QOMidiMixer::videoTransitionModel() const { return mixer_->video()->transition(); }

bool QOMidiMixer::belongsToApplicationModel() const {
    return parentMidiModel() == &QOMidiModel::applicationMidiModel();
}

void QOMidiMixer::setCrossfade(float v) {
    float x = MXMidiModelUtilities::valueToStandardInterval(v);
    Ref<QORampController> r = ramp();
    if (r->isRamping()) {
        if (!currentModel().automix()) {
            r->stopRamping();
            mixer_->setMasterCrossfade(x);
        }
    } else if (belongsToApplicationModel()) {
        mixer_->setMasterCrossfade(x);
    } else {
        mixer_->setMasterCrossfade(crossfadeInControllerModes(x));
    }
    lastCrossfadeMidiValue_ = v;
}

void QOMidiMixer::setKill(std::int32_t v, std::int32_t channel, bool active) {
    if (active && v != 127) channel = cachedActiveChannel_;
    Ref<Effect> e = mixer_->volumeEffectForChannel(channel);
    if (!e) return;
    std::optional<float>& saved = active ? cachedActiveLineVolume_
                                         : cachedLineVolume_[static_cast<std::size_t>(channel - 1)];
    if (v == 127) {
        saved = e->currentValue();
        if (active) cachedActiveChannel_ = channel;
        e->setCurrentValue(e->minValue());
    } else if (saved) {
        e->setCurrentValue(*saved);
        saved.reset();
    }
}

void QOMidiMixer::plusMinus(std::int32_t v, const std::string& key, float delta) {
    setValueForKeyTimerDelta(
        v, key,
        [](QOMidiActionObject& s, Timer& t, const std::string& k, float d) {
            static_cast<QOMidiMixer&>(s).onPlusMinusStep(t, k, d);
        },
        delta);
}

void QOMidiMixer::onPlusMinusStep(Timer&, const std::string& key, float delta) {
    Ref<Effect> effect;
    if (key == "masterCrossfadeEffect")
        effect = mixer_->masterCrossfadeEffect();
    else if (key.starts_with("volumeEffectChannel"))
        effect = mixer_->volumeEffectForChannel(std::atoi(key.c_str() + std::strlen("volumeEffectChannel")));
    float current = 0.0f, lo = 0.0f, hi = 1.0f;
    if (effect) {
        current = effect->currentValue();
        lo = effect->minValue();
        hi = effect->maxValue();
    } else if (key == "masterVolume") {
        current = mixer_->masterVolume();
    } else if (key == "preCueVolume") {
        current = mixer_->preCueVolume();
    }
    float next = std::max(std::min(current + delta, hi), lo);
    if (next == current) {
        invalidateKeyDownTimer(key);
        return;
    }
    if (key == "masterCrossfadeEffect")
        mixer_->setMasterCrossfade(next);
    else if (effect)
        effect->setCurrentValue(next);
    else if (key == "masterVolume")
        mixer_->setMasterVolume(next);
    else if (key == "preCueVolume")
        mixer_->setPreCueVolume(next);
}

void QOMidiMixer::onTransitionDurationStep(float delta) {
    float current = UserDefaults::standard().floatForKey(kMXAutomaticCrossfadeDuration);
    int position = 0;
    auto it = std::find(std::begin(kDurations), std::end(kDurations), current);
    if (it != std::end(kDurations))
        position = std::clamp(static_cast<int>(static_cast<float>(it - std::begin(kDurations)) + delta), 0,
                              kDurationCount - 1);
    UserDefaults::standard().setObject(Value(kDurations[position]), kMXAutomaticCrossfadeDuration);
}

}  // namespace mixlo
