// SPDX-License-Identifier: GPL-3.0-or-later
#include "Classes/Midi/Controllers/SamplerPresetPads.h"

#include "Classes/Sampler/Presets/QOSamplerPresetLibrary.h"

namespace mixlo {

Ref<QOSamplerPreset> samplerPresetForPad(std::size_t index) {
    const auto& collections = QOSamplerPresetLibrary::sharedLibrary().collections();
    if (collections.empty()) return nullptr;
    const auto& last = collections.back()->enabledPresets();
    const auto& presets = last.size() > 3 ? last : collections.front()->enabledPresets();
    return index < presets.size() ? presets[index] : nullptr;
}

}  // namespace mixlo
