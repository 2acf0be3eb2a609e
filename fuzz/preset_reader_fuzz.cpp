// SPDX-License-Identifier: GPL-3.0-or-later
// Reads any bytes as an effect preset into a slot of one of the engine's
// effects (the first byte picks which): the result is one of the four codes,
// no stored mode of a moded parameter leaves its list, and a preset that is
// not loaded changes nothing.
#include <cstddef>
#include <cstdint>
#include <cstdlib>
#include <memory>
#include <vector>

#include "effects/EffectFactory.h"
#include "effects/ParameterModes.h"
#include "effects/TQChunk.h"
#include "effects/TQMixloLib.h"
#include "platform/audio/AudioTypes.h"

using namespace mixlo;

namespace {
// One slot for every engine id the factory builds, in id order.
std::vector<std::unique_ptr<TQMixloLib>>& slots() {
    static std::vector<std::unique_ptr<TQMixloLib>> all = [] {
        std::vector<std::unique_ptr<TQMixloLib>> made;
        for (int id = 0; id <= 28; ++id)
            if (auto slot = TQMixloLib::create(id, kSessionSampleRate, createEffect);
                slot && slot->engine().effect().engineId() == id)
                made.push_back(std::move(slot));
        return made;
    }();
    return all;
}
}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* bytes, std::size_t size) {
    if (size == 0) return 0;
    TQMixloLib& slot = *slots()[bytes[0] % slots().size()];
    std::vector<double> before = slot.stateDump();
    TQChunk chunk(std::vector<std::uint8_t>(bytes + 1, bytes + size));
    int result = slot.loadPresetChunk(chunk);
    if (result != 1 && result != 2 && result != 3 && result != 5) std::abort();
    const TQEffect& effect = slot.engine().effect();
    for (int index = 0; index < 5; ++index)
        if (hasModes(effect.engineId(), index) &&
            !modeAccepted(effect.engineId(), index, effect.getParameterMode(index)))
            std::abort();
    if (result != 1 && slot.stateDump() != before) std::abort();
    return 0;
}
