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

void observeSamplerPadColours(std::vector<Ref<Observation>>& observations,
                              const std::function<void(SamplePlayer&)>& colourChanged) {
    for (const Value& entry : MXModel::sharedMXModel().sampler()->players()) {
        Ref<SamplePlayer> player = entry.objectAs<SamplePlayer>();
        if (!player) continue;
        SamplePlayer* raw = player.get();
        observations.push_back(player->observe("colorIndex", ObservingInitial,
                                               [colourChanged, raw](const Change&) { colourChanged(*raw); }));
        observations.push_back(player->observe("playing", ObservingNone, [raw](const Change&) {
            if (!raw->playing()) raw->setVolume(1.0f);
        }));
    }
}

}  // namespace mixlo
