// SPDX-License-Identifier: GPL-3.0-or-later
#include "Classes/Model/Sampler.h"

#include "Classes/Model/PatternKey.h"
#include "platform/runtime/Log.h"
#include "platform/runtime/Observation.h"

namespace mixlo {

MIXLO_DEFINE_CLASS(Sampler, ModelComponent) {
    builder.mainThreadOnly();
    builder.property("volume", &Sampler::volume, &Sampler::setVolume);
    builder.property("presetName", &Sampler::presetName, &Sampler::setPresetName);
    builder.property("isShowing", &Sampler::isShowing, &Sampler::setIsShowing);
    builder.property("playing", &Sampler::playing, &Sampler::setPlaying);
    builder.property("players", &Sampler::players);
}

Sampler::Sampler(std::int32_t playersPerDeck) : playersPerDeck_(playersPerDeck) {
    for (std::size_t i = 1; i <= playerCount; ++i) players_.push_back(make<SamplePlayer>(static_cast<std::int32_t>(i)));
    for (const Ref<SamplePlayer>& player : players_) {
        SamplePlayer* p = player.get();
        for (const char* key : {"fileURL", "colorIndex"})
            playerObservations_.push_back(player->observe(key, ObservingNew | ObservingOld,
                                                          [this, p](const Change& c) { playerSoundChanged(*p, c); }));
    }
}

Sampler::~Sampler() {
    for (auto& o : playerObservations_) o->invalidate();
}

void Sampler::playerSoundChanged(SamplePlayer& player, const Change& change) {
    // Replacing a pad's sound or recolouring a loaded pad means the pads no longer match the preset.
    if (change.oldValue == change.newValue || change.oldValue.isNilOrNull() || player.fileURL().isNil()) return;
    setPresetName(Value(""));
}

void Sampler::setPresetName(const Value& name) {
    std::optional<std::string> next;
    if (name.isString()) next = name.stringValue();
    setAndNotify(presetName_, std::move(next), "presetName");
}

bool Sampler::playing() const {
    for (const auto& p : players_)
        if (p->playing()) return true;
    return false;
}

void Sampler::setPlaying(bool v) {
    for (const auto& p : players_) p->setPlaying(v);
}

Array Sampler::players() const { return Array(players_.begin(), players_.end()); }

Ref<SamplePlayer> Sampler::playerNumber(std::size_t n) const {
    if (n < 1 || n > players_.size()) {
        log("Warning: accessing invalid sample player %lu in %@", n, className());
        return nullptr;
    }
    return players_[n - 1];
}

Ref<SamplerDeck> Sampler::turntableNumber(std::size_t n) {
    if (n < 1 || n > decks_.size()) return nullptr;
    Ref<SamplerDeck>& deck = decks_[n - 1];
    if (!deck) deck = SamplerDeck::initWithSampler(this, n == 1 ? 0 : playersPerDeck_);
    return deck;
}

std::optional<Value> Sampler::valueForDynamicKey(std::string_view key) {
    if (auto n = numberOfPatternKey(key, "player"))
        return Value(*n > 0 ? playerNumber(static_cast<std::size_t>(*n)) : playerNumber(0));
    if (auto n = numberOfPatternKey(key, "turntable"))
        return Value(*n > 0 ? turntableNumber(static_cast<std::size_t>(*n)) : nullptr);
    return std::nullopt;
}

}  // namespace mixlo
