// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

#include "Classes/Audio/Transitions/MXTransition.h"

namespace mixlo {

// Runs each crossfade with another of the available transitions, chosen at
// random every time.
class MXRandomTransition : public MXTransition {
    MIXLO_OBJECT(MXRandomTransition)
public:
    using MXTransition::MXTransition;

    bool isAnimating() const override;
    std::optional<MXTransitionDirection> animatingDirection() const override;
    void stopTransition() override;
    void crossfadeLeft() override;
    void crossfadeRight() override;
    void crossfadeMid() override;

    // The transition chosen for the last crossfade; nil before the first.
    Ref<MXTransition> currentTransition() const { return current_; }

private:
    Ref<MXTransition> chooseTransition();

    Ref<MXTransition> current_;
};

}  // namespace mixlo
