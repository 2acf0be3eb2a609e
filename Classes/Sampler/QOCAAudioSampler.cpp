// SPDX-License-Identifier: GPL-3.0-or-later
#include "Classes/Sampler/QOCAAudioSampler.h"

#include "platform/audio/MultichannelMixerUnit.h"
#include "platform/runtime/Error.h"
#include "platform/runtime/Log.h"

namespace mixlo {

MIXLO_DEFINE_CLASS(QOCAAudioSampler, QOAbstractAudioSampler) {}

QOCAAudioSampler::QOCAAudioSampler(std::uint64_t numPlayers, std::uint64_t turntableNumber,
                                   Ref<AudioUnit> sourceMixerAU, Ref<AudioUnit> destinationAU,
                                   std::uint32_t forDestinationBus, Ref<AudioGraph> graph)
    : QOAbstractAudioSampler(numPlayers, turntableNumber),
      mixerAU_(std::move(sourceMixerAU)),
      destinationAU_(std::move(destinationAU)),
      destinationBus_(forDestinationBus),
      graph_(std::move(graph)) {}

void QOCAAudioSampler::replaceSourceMixerAU(const Ref<AudioUnit>& sourceMixerAU,
                                            const Ref<AudioUnit>& andDestinationAU) {
    const bool wasConnected = samplerConnected();
    // The old connection is taken down while the old units are still known.
    if (wasConnected) removeSampler();
    mixerAU_ = sourceMixerAU;
    destinationAU_ = andDestinationAU;
    for (const Ref<QOAudioFilePlayer>& player : players()) player->replaceAudioUnit(mixerAU_);
    if (wasConnected) addSampler();
}

void QOCAAudioSampler::addSampler() {
    if (samplerConnected()) return;
    // The graph logs its own failures; the deck counts as attached all the same.
    const AUNode source = graph_->nodeForAudioUnit(mixerAU_.get());
    const AUNode destination = graph_->nodeForAudioUnit(destinationAU_.get());
    graph_->connectSourceNode(source, 0, destination, destinationBus_);
    graph_->update();
    setSamplerConnected(true);
}

void QOCAAudioSampler::removeSampler() {
    if (!samplerConnected()) return;
    graph_->disconnectInput(destinationBus_, graph_->nodeForAudioUnit(destinationAU_.get()));
    graph_->update();
    setSamplerConnected(false);
}

void QOCAAudioSampler::setVolume(float volume) {
    if (!mixerAU_) return;
    const AudioStatus status =
        mixerAU_->setParameter(MultichannelMixerUnit::kVolume, AudioUnitScope::Output, 0, volume);
    if (status != kAudioNoErr)
        MIXLO_LOG_ERROR(Error::make("NSOSStatusErrorDomain", status, "The sampler volume was not set", status));
}

void QOCAAudioSampler::setVolumeAtBus(float volume, std::uint64_t bus) {
    if (Ref<QOAudioFilePlayer> player = playerAtBus(bus)) player->setVolume(volume);
}

}  // namespace mixlo
