// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

#include <string>
#include <utility>
#include <vector>

#include "Classes/Decks/ScratchingEvents/QOScratchingEvent.h"
#include "platform/runtime/Object.h"

namespace mixlo::test {

// A recording stand-in for the action model the screens reach by class
// name: each deck keeps the scratch events set on it (with their key) and
// the other values written, the application its modifiers, the library its
// load presses. `install()` puts a fresh one in place; tests reset `shared()` when done.
class QOMidiModelTurntable : public Object {
    MIXLO_OBJECT(QOMidiModelTurntable)
public:
    std::vector<std::pair<std::string, Ref<QOScratchingEvent>>> events;
    std::vector<std::pair<std::string, Value>> values;
};

class QOMidiModelApplication : public Object {
    MIXLO_OBJECT(QOMidiModelApplication)
public:
    std::vector<int> modifiers;
};

class QOMidiModelMusicLibrary : public Object {
    MIXLO_OBJECT(QOMidiModelMusicLibrary)
public:
    std::vector<std::pair<std::string, int>> loads;
};

class QOMidiModel : public Object {
    MIXLO_OBJECT(QOMidiModel)
public:
    Ref<QOMidiModelTurntable> decks[2] = {make<QOMidiModelTurntable>(), make<QOMidiModelTurntable>()};
    Ref<QOMidiModelApplication> application = make<QOMidiModelApplication>();
    Ref<QOMidiModelMusicLibrary> musicLibrary = make<QOMidiModelMusicLibrary>();
    static Ref<QOMidiModel>& shared();
    // Registers the class under the action model's name and makes a fresh shared model.
    static void install();
};

}  // namespace mixlo::test
