// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

#include <memory>
#include <vector>

#include "platform/runtime/Observation.h"
#include "watch/Extension/MXAWMixer.h"
#include "watch/Screens/MXAWInterfaceController.h"
#include "watch/Screens/WatchTable.h"

namespace mixlo::watch {

// The transitions screen, opened from the mixer page's transition label: a
// switch between moving the crossfader by hand and automatic transitions,
// and for automatic ones the duration (stepped on the phone) and the list of
// the phone's transitions, the current one in orange. Main thread.
class MXAWTransitionsInterfaceController final : public MXAWInterfaceController {
    MIXLO_OBJECT(MXAWTransitionsInterfaceController)
public:
    MXAWTransitionsInterfaceController();
    ~MXAWTransitionsInterfaceController() override;

    void toggleTransitionMode();
    // Row 0 is the heading; row r names the transition at r - 1.
    void didSelectRow(std::size_t row);
    bool selectRow(std::size_t row) override {
        didSelectRow(row);
        return true;
    }
    WatchTable* table() const { return table_.get(); }

    void viewDidLoad() override;
    void willActivate() override;
    void didDeactivate() override;

private:
    void updateUI();
    void updateTransitionTypeSelection();

    Ref<MXAWMixer> mixer_;
    std::unique_ptr<WatchTable> table_;
    std::vector<Ref<Observation>> observations_;
};

}  // namespace mixlo::watch
