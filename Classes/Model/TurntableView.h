// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

#include <array>

#include "Classes/Model/ModelComponent.h"
#include "Classes/Model/TurntableViewState.h"

namespace mixlo {

// A deck's view model: one view state per view mode; "state" is the one of the current mode.
class TurntableView : public ModelComponent {
    MIXLO_OBJECT(TurntableView)
public:
    TurntableView();
    std::int32_t mode() const { return mode_; }
    void setMode(std::int32_t mode);  // 1 or 2; others ignored
    Ref<TurntableViewState> state() const { return states_[static_cast<std::size_t>(mode_ - 1)]; }
    Ref<TurntableViewState> stateForMode(std::int32_t mode) const;

private:
    std::int32_t mode_ = 1;
    std::array<Ref<TurntableViewState>, 2> states_;
};

}  // namespace mixlo
