// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

#include <functional>
#include <vector>

#include "Classes/Midi/Mappings/QOMidiOutputMapping.h"

namespace mixlo {

class SamplePlayer;

// Sampler pads lit in their samples' colours: the mapping file's outputs on
// "sampler.<player>.playing". The player of such an output, nil for any other.
Ref<SamplePlayer> samplerPadPlayer(const QOMidiOutputMapping& mapping);
// The first such output of `player`, nil when none.
Ref<QOMidiOutputMapping> samplerPadMapping(const std::vector<Ref<QOMidiOutputMapping>>& mappings,
                                           const SamplePlayer& player);
// Observes every sampler player into `observations`: its "colorIndex" (at
// once, and on each change) calls `colourChanged`, and a player that stops
// gets its volume back to 1.0.
void observeSamplerPadColours(std::vector<Ref<Observation>>& observations,
                              const std::function<void(SamplePlayer&)>& colourChanged);

}  // namespace mixlo
