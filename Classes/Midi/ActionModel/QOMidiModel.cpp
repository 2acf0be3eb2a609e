// SPDX-License-Identifier: GPL-3.0-or-later
#include "Classes/Midi/ActionModel/QOMidiModel.h"

#include "Classes/Midi/ActionModel/QOMidiApplication.h"
#include "Classes/Midi/ActionModel/QOMidiMixer.h"
#include "Classes/Midi/ActionModel/QOMidiMusicLibrary.h"
#include "Classes/Midi/ActionModel/QOMidiSampler.h"
#include "Classes/Midi/ActionModel/QOMidiTurntable.h"
#include "Classes/Model/CurrentModel.h"
#include "Classes/Model/MXModel.h"
#include "Classes/Model/ObservableDictionary.h"
#include "Classes/Model/Turntable.h"
#include "platform/runtime/ClassRegistry.h"
#include "platform/runtime/Log.h"
#include "platform/runtime/SharedInstance.h"
#include "platform/runtime/StringTable.h"

namespace mixlo {

MIXLO_DEFINE_CLASS(QOMidiModel, QOMidiActionObject) {
    builder.factory([] { return Ref<Object>(make<QOMidiModel>()); });
    builder.classOperation("applicationMidiModel", [] { return Value(&QOMidiModel::applicationMidiModel()); });
    builder.property("application", [](QOMidiModel& m) { return Value(m.application()); });
    builder.property("mixer", [](QOMidiModel& m) { return Value(m.mixer()); });
    builder.property("sampler", [](QOMidiModel& m) { return Value(m.sampler()); });
    builder.property("musicLibrary", [](QOMidiModel& m) { return Value(m.musicLibrary()); });
    for (int n = 1; n <= 4; ++n)
        builder.property("turntable" + std::to_string(n), [n](QOMidiModel& m) { return Value(m.turntableNumber(n)); });
    builder.property("turntables", [](QOMidiModel& m) { return Value(m.turntables()); });
    builder.property("activeTurntable", [](QOMidiModel& m) { return Value(m.activeTurntable()); });
    builder.property("modifier", [](QOMidiModel& m) { return Value(m.modifier()); });
    builder.property(
        "modifierState", [](QOMidiModel& m) { return Value(m.modifierState()); },
        [](QOMidiModel& m, const Value& v) { m.setModifierStateValue(v); });
    builder.property(
        "userInfo", [](QOMidiModel& m) { return Value(m.userInfo()); },
        [](QOMidiModel& m, const Value& v) { m.setUserInfoValue(v); });
}

QOMidiModel::QOMidiModel(const Value& userInfo) : QOMidiActionObject(nullptr) {
    if (userInfo.kind() == Value::Kind::Dictionary) userInfo_ = userInfo.dictionaryValue();
}

QOMidiModel::~QOMidiModel() {
    if (application_) application_->detachFromModel();
    if (mixer_) mixer_->detachFromModel();
    if (musicLibrary_) musicLibrary_->detachFromModel();
    for (auto& t : turntables_)
        if (t) t->detachFromModel();
}

const ClassInfo& QOMidiModel::midiModelClass() {
    const ClassInfo& base = staticClassInfo();
    Value named = applicationInfoValue(kQOMidiModelClassKey);
    std::string name = named.isString() ? named.stringValue() : std::string();
    if (name.empty()) return base;
    const ClassInfo* info = ClassRegistry::shared().classNamed(name);
    if (info && info->isSubclassOf(base) && info->canCreate()) return *info;
    log("Warning: invalid midi model class '%@'", name);
    return base;
}

Ref<QOMidiModel> QOMidiModel::makeMidiModel(const Value& userInfo) {
    const ClassInfo& cls = midiModelClass();
    Ref<QOMidiModel> model(dynamic_cast<QOMidiModel*>(cls.create().get()));
    if (!model) model = make<QOMidiModel>();
    model->setUserInfoValue(userInfo);
    return model;
}

QOMidiModel& QOMidiModel::applicationMidiModel() {
    return SharedInstance<QOMidiModel>::get([] { return makeMidiModel(Value()); });
}

bool QOMidiModel::isModifierPressed() { return applicationMidiModel().modifier(); }

KeyPathSet QOMidiModel::keyPathsByExpandingTurntableKey(const KeyPathSet& keyPaths) {
    static const char* const prefixes[] = {"turntableSelected.", "turntable1.", "turntable2."};
    constexpr std::string_view pattern = "turntable.";
    KeyPathSet result;
    result.reserve(keyPaths.size() * 3);
    for (const std::string& p : keyPaths) {
        if (p.starts_with(pattern)) {
            for (const char* prefix : prefixes) result.insert(prefix + p.substr(pattern.size()));
        } else {
            result.insert(p);
        }
    }
    return result;
}

const KeyPathSet& QOMidiModel::scratchingEventKeyPaths() {
    static const KeyPathSet set = keyPathsByExpandingTurntableKey(
        {"turntable.scratchingMode", "turntable.scratchingMove", "turntable.scratchingNoTouchMove",
         "turntable.scratchingWheelMove", "turntable.pitchBendMove", "turntable.jogSeekMove",
         "turntable.scrollingMove"});
    return set;
}

const KeyPathSet& QOMidiModel::scratchingControllerKeyPaths() {
    static const KeyPathSet set = keyPathsByExpandingTurntableKey(
        {"turntable.scratchingMove", "turntable.scratchingNoTouchMove", "turntable.pitchBendMove"});
    return set;
}

const KeyPathSet& QOMidiModel::rotaryKeyPaths() {
    static const KeyPathSet set = keyPathsByExpandingTurntableKey(
        {"turntable.autoLoopDurationRotary", "turntable.fx1SelectRotary", "turntable.skipRotary",
         "turntable.visualizerRotary", "mixer.videoTransitionTypeRotary", "musicLibrary.libraryRotary",
         "musicLibrary.sectionRotary", "musicLibrary.sourceRotary"});
    return set;
}

Ref<QOMidiApplication> QOMidiModel::application() {
    if (!application_) application_ = make<QOMidiApplication>(this);
    return application_;
}

Ref<QOMidiMixer> QOMidiModel::mixer() {
    if (!mixer_) mixer_ = make<QOMidiMixer>(this);
    return mixer_;
}

Ref<QOMidiMusicLibrary> QOMidiModel::musicLibrary() {
    if (!musicLibrary_) musicLibrary_ = make<QOMidiMusicLibrary>(this);
    return musicLibrary_;
}

Ref<QOMidiSampler> QOMidiModel::sampler() {
    if (!sampler_) sampler_ = make<QOMidiSampler>();
    return sampler_;
}

Ref<QOMidiTurntable> QOMidiModel::turntableNumber(std::int32_t number) {
    if (number < 1 || number > 2) return nullptr;
    auto& slot = turntables_[static_cast<std::size_t>(number - 1)];
    if (!slot) slot = make<QOMidiTurntable>(this, currentModel().turntableNumber(number));
    return slot;
}

Array QOMidiModel::turntables() { return Array{Value(turntableNumber(1)), Value(turntableNumber(2))}; }

Ref<QOMidiTurntable> QOMidiModel::activeTurntable() {
    Ref<Turntable> active = currentModel().activeTurntable();
    return active ? midiTurntableForModelTurntable(*active) : nullptr;
}

Ref<QOMidiTurntable> QOMidiModel::midiTurntableForModelTurntable(const Turntable& turntable) {
    return turntableNumber(turntable.turntableNumber());
}

bool QOMidiModel::modifier() { return application()->modifier(); }

Ref<ObservableDictionary> QOMidiModel::modifierState() {
    if (!modifierState_) {
        Dictionary flags;
        for (int n = 1; n <= 9; ++n) flags.set("modifier" + std::to_string(n), Value(0));
        modifierState_ = make<ObservableDictionary>(std::move(flags));
    }
    return modifierState_;
}

// A binding could name these keys with a number; only what they hold is taken.
void QOMidiModel::setModifierStateValue(const Value& value) {
    if (Ref<ObservableDictionary> d = value.objectAs<ObservableDictionary>()) {
        modifierState_ = d;
    } else if (value.kind() == Value::Kind::Dictionary) {
        modifierState_ = make<ObservableDictionary>(value.dictionaryValue());
    } else {
        setValueForUndefinedKey(value, "modifierState");
    }
}

void QOMidiModel::setUserInfoValue(const Value& value) {
    if (value.isNil())
        userInfo_ = Dictionary{};
    else if (value.kind() == Value::Kind::Dictionary)
        userInfo_ = value.dictionaryValue();
    else
        setValueForUndefinedKey(value, "userInfo");
}

void QOMidiModel::triggerAction(std::string_view keyPath) {
    setValueForKeyPath(Value(127), keyPath);
    setValueForKeyPath(Value(0), keyPath);
}

}  // namespace mixlo
