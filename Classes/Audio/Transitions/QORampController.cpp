// SPDX-License-Identifier: GPL-3.0-or-later
#include "Classes/Audio/Transitions/QORampController.h"

#include <algorithm>

#include "Classes/App/Support/QOSingletonController.h"
#include "Classes/Audio/Transitions/TransitionClasses.h"
#include "Classes/Keys/DefaultsKeys.h"
#include "Classes/Model/CurrentModel.h"
#include "Classes/Model/MXModel.h"
#include "platform/runtime/ClassRegistry.h"
#include "platform/runtime/UserDefaults.h"

namespace mixlo {

MIXLO_DEFINE_CLASS(QORampController, Object) {
    builder.classOperation("sharedInstance", [] { return Value(QORampController::sharedRampController()); });
}

namespace {
constexpr double kDefaultDuration = 3.0;  // the registered kMXAutomaticCrossfadeDuration
}

QORampController::QORampController(MXModel* model) : model_(model) { registerTransitionClasses(); }

QORampController::~QORampController() {
    if (transition_) transition_->stopTransition();
}

Ref<QORampController> QORampController::sharedRampController() {
    return QOSingletonController::shared().sharedInstanceOf<QORampController>();
}

const std::vector<std::string>& QORampController::availableTransitions() {
    static const std::vector<std::string> names{kMXTransitionClassName, kMXBackspinTransitionClassName,
                                                kMXSlowDownTransitionClassName, kMXReverseTransitionClassName,
                                                kMXRandomTransitionClassName};
    return names;
}

Ref<MXTransition> QORampController::transitionNamed(std::string_view name) {
    registerTransitionClasses();
    Ref<Object> object = ClassRegistry::shared().create(name, MXTransition::staticClassInfo().name());
    Ref<MXTransition> transition(dynamic_cast<MXTransition*>(object.get()));
    return transition ? transition : make<MXTransition>();
}

MXModel& QORampController::model() const { return model_ ? *model_ : currentModel(); }

bool QORampController::isRamping() const { return transition_ && transition_->isAnimating(); }

void QORampController::stopRamping() {
    if (transition_) transition_->stopTransition();
}

void QORampController::a_crossfadeLeft(const Value&) { crossfade(MXTransitionDirectionLeft); }
void QORampController::a_crossfadeRight(const Value&) { crossfade(MXTransitionDirectionRight); }
void QORampController::a_crossfadeMid(const Value&) { crossfade(MXTransitionDirectionMid); }

std::string QORampController::selectedTransitionName() const {
    const std::string name = UserDefaults::standard().stringForKey(kMXTransitionName);
    return name.empty() ? availableTransitions().front() : name;
}

void QORampController::crossfade(MXTransitionDirection direction) {
    if (transition_ && transition_->animatingDirection() == direction) return;
    const Ref<Effect> fader = model().mixer()->masterCrossfadeEffect();
    const float target = direction == MXTransitionDirectionLeft    ? fader->minValue()
                         : direction == MXTransitionDirectionRight ? fader->maxValue()
                                                                   : fader->maxValue() / 2.0f;
    if (fader->currentValue() == target) return;

    // The selection may have changed since the last crossfade; a running one
    // of another kind is stopped before the new one starts.
    const std::string name = selectedTransitionName();
    if (!transition_ || transitionName_ != name) {
        if (transition_) transition_->stopTransition();
        transition_ = transitionNamed(name);
        transition_->setModel(&model());
        transitionName_ = name;
    }
    const Value duration = UserDefaults::standard().objectForKey(kMXAutomaticCrossfadeDuration);
    transition_->setCrossfadeDuration(duration.isNil() ? kDefaultDuration : duration.doubleValue());
    switch (direction) {
    case MXTransitionDirectionLeft:
        transition_->crossfadeLeft();
        break;
    case MXTransitionDirectionRight:
        transition_->crossfadeRight();
        break;
    case MXTransitionDirectionMid:
        transition_->crossfadeMid();
        break;
    }
}

void QORampController::selectNextTransition() { selectTransitionAtOffset(1); }
void QORampController::selectPreviousTransition() { selectTransitionAtOffset(-1); }

void QORampController::selectTransitionAtOffset(int offset) {
    const auto& names = availableTransitions();
    const auto count = static_cast<int>(names.size());
    // A name outside the list (a transition this build lacks) steps from the first.
    const auto found = std::find(names.begin(), names.end(), selectedTransitionName());
    const int index = found == names.end() ? 0 : static_cast<int>(found - names.begin());
    UserDefaults::standard().setObject(Value(names[static_cast<std::size_t>((index + offset + count) % count)]),
                                       kMXTransitionName);
}

}  // namespace mixlo
