// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

#include <string>
#include <vector>

#include "platform/runtime/ClassInfo.h"
#include "platform/runtime/NotificationCenter.h"
#include "platform/runtime/Object.h"
#include "platform/runtime/Observation.h"

namespace mixlo {

class MXModel;
class Turntable;

// Remembers in the user defaults which device-library track each deck holds
// and where it plays ("Turntable%dState.persistentID" and ".state"), and the
// crossfader and both tempo faders (under "MXModel"); restores them at
// launch. Only the model's three key paths and a deck's "startPosition" are
// ever set from the defaults. Main thread.
class MXTStateRestorer : public Object {
    MIXLO_OBJECT(MXTStateRestorer)
public:
    MXTStateRestorer();
    explicit MXTStateRestorer(MXModel& model);
    ~MXTStateRestorer() override;

    static std::string turntableKey(int turntableNumber, const char* name);
    static const std::vector<std::string>& modelKeyPaths();

    void saveStateOfTurntable(Turntable& turntable);
    void saveStateOfObject(Object& object, const std::vector<std::string>& keyPaths);
    void saveState();
    void restoreStateOfObject(Object& object);
    void restoreStateOfTurntable(Turntable& turntable);
    void restoreState();

private:
    MXModel& model_;
    std::vector<Ref<Observation>> observations_;
    Ref<NotificationObserver> resignObserver_;
};

}  // namespace mixlo
