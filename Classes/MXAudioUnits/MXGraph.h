// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

#include "platform/audio/AudioGraph.h"
#include "platform/runtime/ClassInfo.h"

namespace mixlo {

// The engine's graph: the audio graph under the design's name, with the one
// shared instance the application plays through.
class MXGraph : public AudioGraph {
    MIXLO_OBJECT(MXGraph)
public:
    // Lives for the whole process.
    static MXGraph& sharedMXGraph();
};

}  // namespace mixlo
