// SPDX-License-Identifier: GPL-3.0-or-later
#include "Classes/MXAudioUnits/MXGraph.h"

namespace mixlo {

MIXLO_DEFINE_CLASS(MXGraph, AudioGraph) {}

MXGraph& MXGraph::sharedMXGraph() {
    static MXGraph* graph = [] {
        auto* g = new MXGraph();
        g->retain();  // lives for the whole process
        return g;
    }();
    return *graph;
}

}  // namespace mixlo
