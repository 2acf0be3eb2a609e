// SPDX-License-Identifier: GPL-3.0-or-later
#include "Classes/Audio/Transitions/MXRandomTransition.h"

#include <random>

#include "Classes/Audio/Transitions/QORampController.h"
#include "platform/runtime/ClassRegistry.h"
#include "platform/runtime/SharedInstance.h"

namespace mixlo {

MIXLO_DEFINE_CLASS(MXRandomTransition, MXTransition) {}

bool MXRandomTransition::isAnimating() const { return current_ && current_->isAnimating(); }

std::optional<MXTransitionDirection> MXRandomTransition::animatingDirection() const {
    return current_ ? current_->animatingDirection() : std::nullopt;
}

void MXRandomTransition::stopTransition() {
    if (current_) current_->stopTransition();
}

void MXRandomTransition::crossfadeLeft() { chooseTransition()->crossfadeLeft(); }
void MXRandomTransition::crossfadeRight() { chooseTransition()->crossfadeRight(); }
void MXRandomTransition::crossfadeMid() { chooseTransition()->crossfadeMid(); }

Ref<MXTransition> MXRandomTransition::chooseTransition() {
    stopTransition();
    std::vector<std::string> names;
    for (const std::string& name : QORampController::availableTransitions())
        if (name != classInfo().name()) names.push_back(name);
    struct Generator {
        std::mt19937 engine{std::random_device{}()};
    };
    std::mt19937& generator = SharedInstance<Generator>::get().engine;
    const std::string& name = names[std::uniform_int_distribution<std::size_t>(0, names.size() - 1)(generator)];
    Ref<MXTransition> transition = QORampController::transitionNamed(name);
    transition->setModel(&model());
    transition->setCrossfadeDuration(crossfadeDuration());
    current_ = transition;
    return transition;
}

}  // namespace mixlo
