// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

#include <vector>

#include "platform/runtime/ClassInfo.h"
#include "platform/runtime/NotificationCenter.h"
#include "platform/runtime/Object.h"
#include "platform/runtime/Observation.h"

namespace mixlo {

class MXModel;
class Turntable;

// Connects the decks to the per-track user data: before a deck loads a new
// song the outgoing song's settings are saved, when a song's loading state
// changes its saved settings are set on the deck, and when the application
// enters the background both decks are saved and both data libraries written.
// Main thread.
class MXTAutoSaveController : public Object {
    MIXLO_OBJECT(MXTAutoSaveController)
public:
    MXTAutoSaveController();
    explicit MXTAutoSaveController(MXModel& model);
    ~MXTAutoSaveController() override;

    static void saveStateForTurntable(Turntable& turntable);
    void handleSaveStateAndSynchronize();

private:
    MXModel& model_;
    std::vector<Ref<Observation>> observations_;
    Ref<NotificationObserver> backgroundObserver_;
};

}  // namespace mixlo
