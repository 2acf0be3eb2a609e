// SPDX-License-Identifier: GPL-3.0-or-later
#include "Classes/Model/SamplerDeck.h"

#include "Classes/Model/PatternKey.h"
#include "Classes/Model/Sampler.h"

namespace mixlo {

namespace {
constexpr std::int64_t playersPerFacade = 6;
}

MIXLO_DEFINE_CLASS(SamplerDeck, ModelComponent) {
    builder.mainThreadOnly();
    builder.property("playerOffset", &SamplerDeck::playerOffset);
}

SamplerDeck::SamplerDeck(Sampler* sampler, std::int32_t playerOffset)
    : sampler_(sampler), playerOffset_(playerOffset) {}

Ref<SamplePlayer> SamplerDeck::playerNumber(std::int32_t n) const {
    Ref<Sampler> sampler = sampler_.lock();
    if (!sampler) return nullptr;
    return sampler->playerNumber(static_cast<std::size_t>(playerOffset_ + n));
}

std::optional<Value> SamplerDeck::valueForDynamicKey(std::string_view key) {
    auto n = numberOfPatternKey(key, "player");
    if (!n || *n < 1 || *n > playersPerFacade) return std::nullopt;
    return Value(playerNumber(static_cast<std::int32_t>(*n)));
}

}  // namespace mixlo
