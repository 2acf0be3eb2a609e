// SPDX-License-Identifier: GPL-3.0-or-later
#include "Classes/Audio/Transitions/PQVideoTransition.h"

#include "Classes/Model/MXModel.h"

namespace mixlo {

MIXLO_DEFINE_CLASS(PQVideoTransition, MXTransition) {}

float PQVideoTransition::currentCrossfadePosition() const { return model().mixer()->masterVideoCrossfade(); }

void PQVideoTransition::addVideoCrossfaderTarget(MXAnimation& animation, float endValue) {
    animation.addObject(Ref<Object>(&model()), "mixer.masterVideoCrossfade", currentCrossfadePosition(), endValue);
}

void PQVideoTransition::addCrossfadeLeftParametersToAnimation(MXAnimation& animation) {
    addVideoCrossfaderTarget(animation, model().mixer()->masterCrossfadeEffect()->minValue());
}

void PQVideoTransition::addCrossfadeRightParametersToAnimation(MXAnimation& animation) {
    addVideoCrossfaderTarget(animation, model().mixer()->masterCrossfadeEffect()->maxValue());
}

void PQVideoTransition::addCrossfadeMidParametersToAnimation(MXAnimation& animation) {
    addVideoCrossfaderTarget(animation, model().mixer()->masterCrossfadeEffect()->maxValue() / 2.0f);
}

}  // namespace mixlo
