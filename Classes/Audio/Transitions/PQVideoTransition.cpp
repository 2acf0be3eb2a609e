// SPDX-License-Identifier: GPL-3.0-or-later
#include "Classes/Audio/Transitions/PQVideoTransition.h"

#include "Classes/Model/MXModel.h"

namespace mixlo {

MIXLO_DEFINE_CLASS(PQVideoTransition, MXTransition) {}

float PQVideoTransition::currentCrossfadePosition() const { return model().mixer()->masterVideoCrossfade(); }

}  // namespace mixlo
