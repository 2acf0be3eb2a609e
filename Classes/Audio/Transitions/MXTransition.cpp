// SPDX-License-Identifier: GPL-3.0-or-later
#include "Classes/Audio/Transitions/MXTransition.h"

#include <cmath>

#include "Classes/App/Support/MXAnimation.h"
#include "Classes/Audio/Sync/MXSyncController.h"
#include "Classes/Keys/AppNotifications.h"
#include "Classes/Keys/DefaultsKeys.h"
#include "Classes/Model/CurrentModel.h"
#include "Classes/Model/MXModel.h"
#include "platform/runtime/NotificationCenter.h"
#include "platform/runtime/UserDefaults.h"

namespace mixlo {

MIXLO_DEFINE_CLASS(MXTransition, Object) {
    builder.property("crossfadeDuration", &MXTransition::crossfadeDuration, &MXTransition::setCrossfadeDuration);
}

MXTransition::~MXTransition() {
    if (animation_) animation_->stopAnimation();
}

MXModel& MXTransition::model() const { return model_ ? *model_ : currentModel(); }

const char* MXTransition::directionName(MXTransitionDirection direction) {
    switch (direction) {
    case MXTransitionDirectionLeft:
        return "left";
    case MXTransitionDirectionRight:
        return "right";
    case MXTransitionDirectionMid:
        return "mid";
    }
    return "mid";
}

bool MXTransition::isAnimating() const { return animation_ && animation_->isAnimating(); }

std::optional<MXTransitionDirection> MXTransition::animatingDirection() const {
    return isAnimating() ? direction_ : std::nullopt;
}

void MXTransition::stopTransition() {
    if (isAnimating()) finish(false);
}

void MXTransition::crossfadeLeft() { crossfade(MXTransitionDirectionLeft); }
void MXTransition::crossfadeRight() { crossfade(MXTransitionDirectionRight); }
void MXTransition::crossfadeMid() { crossfade(MXTransitionDirectionMid); }

float MXTransition::currentCrossfadePosition() const { return model().mixer()->masterCrossfade(); }

bool MXTransition::shouldAutoSyncOnTransition() const {
    return UserDefaults::standard().boolForKey(kMXAutoSyncOnTransition);
}

void MXTransition::crossfade(MXTransitionDirection direction) {
    stopTransition();
    const Ref<Effect> fader = model().mixer()->masterCrossfadeEffect();
    const float minValue = fader->minValue();
    const float maxValue = fader->maxValue();
    const float target = direction == MXTransitionDirectionLeft    ? minValue
                         : direction == MXTransitionDirectionRight ? maxValue
                                                                   : maxValue / 2.0f;
    float range = std::fabs(maxValue - minValue);
    if (range == 0.0f) range = 1.0f;
    const double duration = crossfadeDuration_ * std::fabs(currentCrossfadePosition() - target) / range;

    if (direction != MXTransitionDirectionMid && shouldAutoSyncOnTransition()) {
        if (Ref<Turntable> incoming = incomingTurntable(direction))
            MXSyncController::sharedSyncController()->sync(incoming.get());
    }

    Ref<MXAnimation> animation = MXAnimation::animationWithDuration(duration);
    switch (direction) {
    case MXTransitionDirectionLeft:
        addCrossfadeLeftParametersToAnimation(*animation);
        break;
    case MXTransitionDirectionRight:
        addCrossfadeRightParametersToAnimation(*animation);
        break;
    case MXTransitionDirectionMid:
        addCrossfadeMidParametersToAnimation(*animation);
        break;
    }
    animation->setName(direction == MXTransitionDirectionLeft    ? "crossfadeLeft"
                       : direction == MXTransitionDirectionRight ? "crossfadeRight"
                                                                 : "crossfadeMid");
    WeakRef<MXTransition> weak(this);
    MXAnimation* running = animation.get();
    animation->setCompletion([weak, running] {
        if (Ref<MXTransition> self = weak.lock(); self && self->animation_.get() == running) self->finish(true);
    });
    animation_ = animation;
    direction_ = direction;
    animation->startAnimation();
}

void MXTransition::finish(bool ended) {
    Ref<MXAnimation> animation = std::move(animation_);
    animation_ = nullptr;
    const MXTransitionDirection direction = direction_.value_or(MXTransitionDirectionMid);
    direction_.reset();
    if (animation) animation->stopAnimation();
    if (ended)
        transitionDidEnd(direction);
    else
        transitionDidStop(direction);
}

void MXTransition::addCrossfaderTarget(MXAnimation& animation, float endValue) {
    animation.addObject(Ref<Object>(&model()), crossfaderKeyPath(), currentCrossfadePosition(), endValue);
}

void MXTransition::addCrossfadeLeftParametersToAnimation(MXAnimation& animation) {
    addCrossfaderTarget(animation, model().mixer()->masterCrossfadeEffect()->minValue());
}

void MXTransition::addCrossfadeRightParametersToAnimation(MXAnimation& animation) {
    addCrossfaderTarget(animation, model().mixer()->masterCrossfadeEffect()->maxValue());
}

void MXTransition::addCrossfadeMidParametersToAnimation(MXAnimation& animation) {
    addCrossfaderTarget(animation, model().mixer()->masterCrossfadeEffect()->maxValue() / 2.0f);
}

void MXTransition::transitionDidEnd(MXTransitionDirection direction) {
    NotificationCenter::defaultCenter().post(kMXTransitionDidEnd, this,
                                             Dictionary{{kMXTransitionDirection, Value(directionName(direction))}});
}

void MXTransition::transitionDidStop(MXTransitionDirection direction) {
    NotificationCenter::defaultCenter().post(kMXTransitionDidSop, this,
                                             Dictionary{{kMXTransitionDirection, Value(directionName(direction))}});
}

Ref<Turntable> MXTransition::turntableOnSide(std::int32_t side) const {
    for (std::int32_t n = 1; n <= MXModel::turntableCount; ++n)
        if (model().mixer()->crossfadeAssignmentForChannel(n) == side) return model().turntableNumber(n);
    return nullptr;
}

Ref<Turntable> MXTransition::outgoingTurntable(MXTransitionDirection direction) const {
    if (direction == MXTransitionDirectionMid) return nullptr;
    return turntableOnSide(direction == MXTransitionDirectionRight ? 1 : 2);
}

Ref<Turntable> MXTransition::incomingTurntable(MXTransitionDirection direction) const {
    if (direction == MXTransitionDirectionMid) return nullptr;
    return turntableOnSide(direction == MXTransitionDirectionRight ? 2 : 1);
}

}  // namespace mixlo
