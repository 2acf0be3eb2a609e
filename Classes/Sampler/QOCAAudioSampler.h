// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

#include "Classes/Sampler/QOAbstractAudioSampler.h"
#include "platform/audio/AudioGraph.h"

namespace mixlo {

// A sampler deck on the engine's units: its sub-mixer (one input bus per
// pad) joins the graph on one bus of the main mixer while the deck is
// attached, and is not pulled at all while it is detached. Attaching and
// detaching update the graph on the main thread. The overall volume is the
// sub-mixer's output volume, a pad's volume its player's own gain; the
// render thread reads both from the units' atomics.
class QOCAAudioSampler : public QOAbstractAudioSampler {
    MIXLO_OBJECT(QOCAAudioSampler)
public:
    // The graph is the one both units are nodes of.
    QOCAAudioSampler(std::uint64_t numPlayers, std::uint64_t turntableNumber, Ref<AudioUnit> sourceMixerAU,
                     Ref<AudioUnit> destinationAU, std::uint32_t forDestinationBus, Ref<AudioGraph> graph);

    // After a graph rebuild: the players move to the new sub-mixer, and an
    // attached deck is attached again on the new units.
    void replaceSourceMixerAU(const Ref<AudioUnit>& sourceMixerAU, const Ref<AudioUnit>& andDestinationAU);

    // Connect once / disconnect once; a second call does nothing.
    void addSampler() override;
    void removeSampler() override;
    void setVolume(float volume) override;
    void setVolumeAtBus(float volume, std::uint64_t bus) override;
    Ref<AudioUnit> mixerAU() const override { return mixerAU_; }
    const Ref<AudioUnit>& destinationAU() const { return destinationAU_; }
    std::uint32_t destinationBus() const { return destinationBus_; }

private:
    Ref<AudioUnit> mixerAU_;
    Ref<AudioUnit> destinationAU_;
    std::uint32_t destinationBus_;
    Ref<AudioGraph> graph_;
};

}  // namespace mixlo
