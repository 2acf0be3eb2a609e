// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

#include "Classes/Model/ModelComponent.h"
#include "Classes/Model/SamplePlayer.h"

namespace mixlo {

class Sampler;

// A deck's view of the sampler: its players 1 to 6 are the sampler's from an offset.
class SamplerDeck : public ModelComponent {
    MIXLO_OBJECT(SamplerDeck)
public:
    // The sampler owns its facades, so a facade refers to it without keeping it alive.
    explicit SamplerDeck(Sampler* sampler = nullptr, std::int32_t playerOffset = 0);
    static Ref<SamplerDeck> initWithSampler(Sampler* sampler, std::int32_t playerOffset) {
        return make<SamplerDeck>(sampler, playerOffset);
    }
    std::int32_t playerOffset() const { return playerOffset_; }
    Ref<SamplePlayer> playerNumber(std::int32_t n) const;  // the sampler's player offset + n

protected:
    std::optional<Value> valueForDynamicKey(std::string_view key) override;

private:
    WeakRef<Sampler> sampler_;
    std::int32_t playerOffset_;
};

}  // namespace mixlo
