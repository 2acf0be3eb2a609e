// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

#include <array>
#include <cstdint>
#include <string>
#include <string_view>
#include <unordered_set>

#include "Classes/Midi/ActionModel/QOMidiActionObject.h"

namespace mixlo {

// The application-information key naming the controller model class.
inline constexpr const char* kQOMidiModelClassKey = "QOMidiModelClass";

class ObservableDictionary;
class QOMidiApplication;
class QOMidiMixer;
class QOMidiMusicLibrary;
class QOMidiSampler;
class QOMidiTurntable;
class Turntable;

using KeyPathSet = std::unordered_set<std::string>;

// The root of an action model: every command is one number written to an
// action key path below it ("turntable1.playPause"). It owns its action
// objects, made on first use, its modifier-layer flags and its driver options.
// The application has one; every controller another. Main thread only.
class QOMidiModel : public QOMidiActionObject {
    MIXLO_OBJECT(QOMidiModel)
public:
    explicit QOMidiModel(const Value& userInfo = Value());
    ~QOMidiModel() override;

    // The class named by "QOMidiModelClass" in the application's information
    // dictionary when it is QOMidiModel or a subclass; otherwise this class
    // (with a warning when the name is not empty). Asked again on every call.
    static const ClassInfo& midiModelClass();
    static Ref<QOMidiModel> makeMidiModel(const Value& userInfo);  // of midiModelClass()
    static QOMidiModel& applicationMidiModel();
    static bool isModifierPressed();
    static std::string modifierKeyPath() { return "application.modifier"; }

    static KeyPathSet keyPathsByExpandingTurntableKey(const KeyPathSet& keyPaths);
    static const KeyPathSet& scratchingEventKeyPaths();
    static const KeyPathSet& scratchingControllerKeyPaths();
    static const KeyPathSet& rotaryKeyPaths();

    Ref<QOMidiApplication> application();
    Ref<QOMidiMixer> mixer();
    Ref<QOMidiSampler> sampler();
    Ref<QOMidiMusicLibrary> musicLibrary();
    Ref<QOMidiTurntable> turntableNumber(std::int32_t number);  // 1 or 2; nil for others
    Array turntables();
    Ref<QOMidiTurntable> activeTurntable();
    Ref<QOMidiTurntable> midiTurntableForModelTurntable(const Turntable& turntable);

    bool modifier();
    Ref<ObservableDictionary> modifierState();
    const Dictionary& userInfo() const { return userInfo_; }

    // A one-shot press: 127 and then 0 on the key path.
    void triggerAction(std::string_view keyPath);

private:
    void setModifierStateValue(const Value& value);
    void setUserInfoValue(const Value& value);

    Ref<QOMidiApplication> application_;
    std::array<Ref<QOMidiTurntable>, 2> turntables_;
    Ref<QOMidiMixer> mixer_;
    Ref<QOMidiSampler> sampler_;
    Ref<QOMidiMusicLibrary> musicLibrary_;
    Dictionary userInfo_;
    Ref<ObservableDictionary> modifierState_;
};

}  // namespace mixlo
