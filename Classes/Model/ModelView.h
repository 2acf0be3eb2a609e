// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

#include <array>

#include "Classes/Model/ModelComponent.h"
#include "Classes/Model/ModelViewState.h"

namespace mixlo {

// The application's view mode (1 or 2, 2 being the video decks), its state per mode and how many decks show.
class ModelView : public ModelComponent {
    MIXLO_OBJECT(ModelView)
public:
    ModelView();
    std::int32_t mode() const { return mode_; }
    void setMode(std::int32_t mode);  // 1 or 2; others ignored
    bool isVideoMode() const { return mode_ == 2; }
    Ref<ModelViewState> state() const { return states_[static_cast<std::size_t>(mode_ - 1)]; }
    std::int32_t visibleTurntableCount() const { return visibleTurntableCount_; }
    void setVisibleTurntableCount(std::int32_t v);  // 0...2

private:
    std::int32_t mode_ = 1;
    std::array<Ref<ModelViewState>, 2> states_;
    std::int32_t visibleTurntableCount_ = 2;
};

}  // namespace mixlo
