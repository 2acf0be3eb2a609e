// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

#include <cstdint>
#include <vector>

#include "Classes/Sampler/QOAbstractAudioSampler.h"

namespace mixlo {

// The audio controller's one handle on the sampler decks: presents their
// players as one row of pads (global bus g is pad g + 1, counted across the
// decks in order), forwards volumes, attaches the decks on demand and around
// the sampler panel's appearance, and restores the pads' files from the user
// defaults the first time it attaches.
//
// Key-value keys: "samplerConnected", "turntable1", "turntable2",
// "player1"..."player12", "volume", "volume1"..."volume12".
// Main thread only.
class QOAudioSamplerContainer : public Object {
    MIXLO_OBJECT(QOAudioSamplerContainer)
public:
    explicit QOAudioSamplerContainer(std::vector<Ref<QOAbstractAudioSampler>> audioSamplers);
    ~QOAudioSamplerContainer() override;

    const std::vector<Ref<QOAbstractAudioSampler>>& audioSamplers() const { return audioSamplers_; }
    bool samplerConnected() const;
    Ref<QOAbstractAudioSampler> turntable1() const { return samplerNumber(1); }
    Ref<QOAbstractAudioSampler> turntable2() const { return samplerNumber(2); }
    // 1-based; nil for 0 or beyond the last deck.
    Ref<QOAbstractAudioSampler> samplerNumber(std::uint64_t number) const;
    // The deck holding global bus *bus, which becomes the bus within that
    // deck; nil when no deck holds it.
    Ref<QOAbstractAudioSampler> samplerForBus(std::uint64_t* bus) const;
    Ref<QOAudioFilePlayer> playerAtBus(std::uint64_t bus) const;

    float volume() const { return volume_; }
    void setVolume(float volume);
    // Dropped for a bus no deck holds.
    void setVolumeAtBus(float volume, std::uint64_t bus);

    void addSampler();
    // Stops every pad first, so no model pad stays marked as playing.
    void removeSampler();
    void initSamplesOnPlayers();
    bool samplesOnPlayerInitialized() const { return samplesOnPlayerInitialized_; }

    void handleSamplerDidAppear();
    void handleSamplerWillDisappear();

private:
    bool samplesOnPlayerInitialized_ = false;
    std::vector<Ref<QOAbstractAudioSampler>> audioSamplers_;
    float volume_ = 1.0f;
    std::vector<Ref<NotificationObserver>> observers_;
};

}  // namespace mixlo
