// SPDX-License-Identifier: GPL-3.0-or-later
#include "tests/Classes/DeckScreens/Screens/FakeActionModel.h"

#include "platform/runtime/ClassRegistry.h"

namespace mixlo::test {

MIXLO_DEFINE_CLASS(QOMidiModelTurntable, Object) {
    for (const char* key : {"scratchingMode", "scratchingMove", "scratchingWheelMove"})
        builder.property(
            key, [](QOMidiModelTurntable&) { return Value(); },
            [key](QOMidiModelTurntable& t, const Value& v) {
                t.events.emplace_back(key, v.objectAs<QOScratchingEvent>());
            });
    builder.property(
        "waveSlip", [](QOMidiModelTurntable&) { return Value(); },
        [](QOMidiModelTurntable& t, const Value& v) { t.values.emplace_back("waveSlip", v); });
}

MIXLO_DEFINE_CLASS(QOMidiModelApplication, Object) {
    builder.property(
        "modifier", [](QOMidiModelApplication&) { return Value(); },
        [](QOMidiModelApplication& a, const Value& v) { a.modifiers.push_back(v.intValue()); });
}

MIXLO_DEFINE_CLASS(QOMidiModelMusicLibrary, Object) {
    for (const char* key : {"load1", "load2"})
        builder.property(
            key, [](QOMidiModelMusicLibrary&) { return Value(); },
            [key](QOMidiModelMusicLibrary& l, const Value& v) { l.loads.emplace_back(key, v.intValue()); });
}

void QOMidiModel::install() {
    ClassRegistry::shared().registerClass(staticClassInfo());
    shared() = make<QOMidiModel>();
}

Ref<QOMidiModel>& QOMidiModel::shared() {
    static Ref<QOMidiModel> model;
    return model;
}

MIXLO_DEFINE_CLASS(QOMidiModel, Object) {
    builder.classOperation("applicationMidiModel", [] { return Value(QOMidiModel::shared()); })
        .property("turntable1", [](QOMidiModel& m) { return Value(m.decks[0]); })
        .property("turntable2", [](QOMidiModel& m) { return Value(m.decks[1]); })
        .property("application", [](QOMidiModel& m) { return Value(m.application); })
        .property("musicLibrary", [](QOMidiModel& m) { return Value(m.musicLibrary); });
}

}  // namespace mixlo::test
