// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

#include <string>
#include <vector>

#include "Classes/Audio/Transitions/MXTransition.h"

namespace mixlo {

// Automatic crossfades with the transition the user selected
// ("MXTransitionName") over the user's duration ("MXAutomaticCrossfadeDuration").
// Main thread.
class QORampController : public Object {
    MIXLO_OBJECT(QORampController)
public:
    // Drives the given model (the shared one unless given).
    explicit QORampController(MXModel* model = nullptr);
    ~QORampController() override;

    static Ref<QORampController> sharedRampController();

    // The transitions offered, by class name; the first is the default.
    static const std::vector<std::string>& availableTransitions();
    // A new transition of the named class; the base transition when no
    // transition class has that name.
    static Ref<MXTransition> transitionNamed(std::string_view name);

    bool isRamping() const;
    void stopRamping();

    // The sender is ignored. Nothing happens while a crossfade in the same
    // direction runs or when the crossfader already sits at that end.
    void a_crossfadeLeft(const Value& sender = {});
    void a_crossfadeRight(const Value& sender = {});
    void a_crossfadeMid(const Value& sender = {});

    // Steps "MXTransitionName" through the available transitions, wrapping.
    void selectNextTransition();
    void selectPreviousTransition();
    // The selected transition's name: the user default, else the first
    // available one. A name with no transition class runs the base transition.
    std::string selectedTransitionName() const;

    // The transition of the last crossfade; nil before the first.
    Ref<MXTransition> transition() const { return transition_; }

private:
    void crossfade(MXTransitionDirection direction);
    void selectTransitionAtOffset(int offset);
    MXModel& model() const;

    MXModel* model_;  // not retained
    Ref<MXTransition> transition_;
    std::string transitionName_;  // the selection transition_ was made for
};

}  // namespace mixlo
