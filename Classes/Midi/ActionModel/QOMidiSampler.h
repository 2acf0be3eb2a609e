// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

#include <array>
#include <vector>

#include "Classes/Midi/ActionModel/QOMidiActionObject.h"

namespace mixlo {

class Sampler;
class SamplePlayer;
class QOMidiSamplerDeck;

// One sampler pad under "sampler.player<N>." or "sampler.turntable<D>.player<K>.":
// the press behaviours a pad button can have and its volume.
class QOMidiSamplePlayer : public QOMidiActionObject {
    MIXLO_OBJECT(QOMidiSamplePlayer)
public:
    explicit QOMidiSamplePlayer(Ref<SamplePlayer> player);
    const Ref<SamplePlayer>& samplePlayer() const { return player_; }

    void setPlaying(std::int32_t v);
    void setPlayingHold(std::int32_t v);

private:
    Ref<SamplePlayer> player_;
};

// The "sampler." root: master volume, the sampler panel, the twelve pads and
// the two per-deck pad groups. Making one attaches the sampler's audio
// (it announces the sampler as about to appear).
class QOMidiSampler : public QOMidiActionObject {
    MIXLO_OBJECT(QOMidiSampler)
public:
    QOMidiSampler();
    const Ref<Sampler>& sampler() const { return sampler_; }
    Ref<QOMidiSamplePlayer> playerNumber(std::uint32_t n);
    Ref<QOMidiSamplerDeck> turntableNumber(std::int32_t d);

private:
    Ref<Sampler> sampler_;
    std::vector<Ref<QOMidiSamplePlayer>> players_;
    std::array<Ref<QOMidiSamplerDeck>, 2> decks_;
};

// The pads shown beside one deck, addressed as its pads 1 to 6.
class QOMidiSamplerDeck : public QOMidiActionObject {
    MIXLO_OBJECT(QOMidiSamplerDeck)
public:
    QOMidiSamplerDeck(QOMidiSampler* sampler, std::int32_t playerOffset);
    Ref<QOMidiSamplePlayer> playerNumber(std::int32_t k);

private:
    WeakRef<QOMidiSampler> sampler_;
    std::int32_t playerOffset_;
};

}  // namespace mixlo
