// SPDX-License-Identifier: GPL-3.0-or-later
#include "Classes/Midi/Controllers/SamplerPadLEDs.h"

#include "Classes/Model/MXModel.h"
#include "Classes/Model/SamplePlayer.h"

namespace mixlo {

Ref<SamplePlayer> samplerPadPlayer(const QOMidiOutputMapping& mapping) {
    static constexpr std::string_view kEnd = ".playing";
    const std::string keyPath = mapping.keyPath();
    if (keyPath.rfind("sampler.", 0) != 0 || !keyPath.ends_with(kEnd)) return nullptr;
    return MXModel::sharedMXModel()
        .valueForKeyPath(keyPath.substr(0, keyPath.size() - kEnd.size()))
        .objectAs<SamplePlayer>();
}

Ref<QOMidiOutputMapping> samplerPadMapping(const std::vector<Ref<QOMidiOutputMapping>>& mappings,
                                           const SamplePlayer& player) {
    for (const auto& m : mappings)
        if (samplerPadPlayer(*m).get() == &player) return m;
    return nullptr;
}

}  // namespace mixlo
