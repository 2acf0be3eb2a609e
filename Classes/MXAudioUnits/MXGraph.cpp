// SPDX-License-Identifier: GPL-3.0-or-later
#include "Classes/MXAudioUnits/MXGraph.h"

#include "platform/runtime/SharedInstance.h"

namespace mixlo {

MIXLO_DEFINE_CLASS(MXGraph, AudioGraph) {}

MXGraph& MXGraph::sharedMXGraph() { return SharedInstance<MXGraph>::get(); }

}  // namespace mixlo
