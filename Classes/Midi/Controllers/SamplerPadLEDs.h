// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

#include "Classes/Midi/Mappings/QOMidiOutputMapping.h"

namespace mixlo {

class SamplePlayer;

// Sampler pads lit in their samples' colours: the mapping file's outputs on
// "sampler.<player>.playing". The player of such an output, nil for any other.
Ref<SamplePlayer> samplerPadPlayer(const QOMidiOutputMapping& mapping);
// The first such output of `player`, nil when none.
Ref<QOMidiOutputMapping> samplerPadMapping(const std::vector<Ref<QOMidiOutputMapping>>& mappings,
                                           const SamplePlayer& player);

}  // namespace mixlo
