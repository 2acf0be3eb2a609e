// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

#include <array>
#include <string>
#include <vector>

#include "Classes/Model/ModelComponent.h"
#include "Classes/Model/SamplePlayer.h"
#include "Classes/Model/SamplerDeck.h"

namespace mixlo {

class Observation;

// The twelve-pad sampler's model: the pads, overall volume, the preset the
// pads came from, whether the panel shows, and one facade per deck.
class Sampler : public ModelComponent {
    MIXLO_OBJECT(Sampler)
public:
    static constexpr std::size_t playerCount = 12;

    // playersPerDeck: the offset of deck 2's facade (6 on a tablet, 4 on a phone).
    explicit Sampler(std::int32_t playersPerDeck = 6);
    ~Sampler() override;

    float volume() const { return volume_; }
    void setVolume(float v) { setAndNotify(volume_, v, "volume"); }
    Value presetName() const { return presetName_ ? Value(*presetName_) : Value(); }
    void setPresetName(const Value& name);
    bool isShowing() const { return isShowing_; }
    void setIsShowing(bool v) { setAndNotify(isShowing_, v, "isShowing"); }
    // YES when any pad plays; setting it sets every pad.
    bool playing() const;
    void setPlaying(bool v);

    Array players() const;
    // 1...12; other numbers log a warning and give nil.
    Ref<SamplePlayer> playerNumber(std::size_t n) const;
    // Decks 1 and 2, made on first use; nil for other numbers.
    Ref<SamplerDeck> turntableNumber(std::size_t n);
    std::int32_t playersPerDeck() const { return playersPerDeck_; }

protected:
    // "player1"..."player12", "turntable1"..."turntable4".
    std::optional<Value> valueForDynamicKey(std::string_view key) override;

private:
    void playerSoundChanged(SamplePlayer& player, const Change& change);

    float volume_ = 1.0f;
    std::optional<std::string> presetName_;
    bool isShowing_ = false;
    std::int32_t playersPerDeck_;
    std::vector<Ref<SamplePlayer>> players_;
    std::array<Ref<SamplerDeck>, 2> decks_;
    std::vector<Ref<Observation>> playerObservations_;
};

}  // namespace mixlo
