// SPDX-License-Identifier: GPL-3.0-or-later
// Reads any bytes as an effect preset into one slot: the result is one of the
// four codes, no stored mode leaves its list, and a preset that is not
// loaded changes nothing.
#include <cstddef>
#include <cstdint>
#include <cstdlib>
#include <vector>

#include "effects/EffectFactory.h"
#include "effects/TQChunk.h"
#include "effects/TQMixloLib.h"
#include "platform/audio/AudioTypes.h"

using namespace mixlo;

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* bytes, std::size_t size) {
    static std::unique_ptr<TQMixloLib> slot = TQMixloLib::create(24, kSessionSampleRate, createEffect);
    std::vector<double> before = slot->stateDump();
    TQChunk chunk(std::vector<std::uint8_t>(bytes, bytes + size));
    int result = slot->loadPresetChunk(chunk);
    if (result != 1 && result != 2 && result != 3 && result != 5) std::abort();
    if (slot->engine().effect().getParameterMode(0) >= 12 || slot->engine().effect().getParameterMode(2) >= 2)
        std::abort();
    if (result != 1 && slot->stateDump() != before) std::abort();
    return 0;
}
