// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

#include <cstdint>
#include <memory>
#include <vector>

#include "Classes/Model/SamplePlayer.h"
#include "Classes/QOFilePlayer/QOAudioFilePlayer.h"
#include "platform/runtime/ClassInfo.h"
#include "platform/runtime/NotificationCenter.h"

namespace mixlo {

// One sampler deck: a file player per input bus of a sub-mixer, each bus one
// model pad. Bus b of deck d is pad b + 1 of the model sampler's facade for
// deck d (the whole sampler for deck 0). The players are made on first use
// and then fixed; each plays on the shared feeder thread of sample players
// and is its pad's audio-time source. When a player's file ends the pad is
// stopped and rewound, and, when the panel has gone and no pad plays any
// more, the deck detaches itself. Main thread; the players render on the
// render thread.
class QOAbstractAudioSampler : public Object {
    MIXLO_OBJECT(QOAbstractAudioSampler)
public:
    QOAbstractAudioSampler(std::uint64_t numPlayers, std::uint64_t turntableNumber);
    ~QOAbstractAudioSampler() override;

    const std::vector<Ref<QOAudioFilePlayer>>& players();
    void initPlayers();
    // Nil (with a warning) for a bus the deck does not have.
    Ref<QOAudioFilePlayer> playerAtBus(std::uint64_t bus);

    // Whether a player of this deck plays; makes no players.
    bool anyPlayerPlaying() const;

    // The pad of this deck's bus (0-based), nil when the model has none.
    Ref<SamplePlayer> modelPlayerAtBus(std::uint64_t bus) const;
    Ref<SamplePlayer> modelPlayerForAudioPlayer(const QOAudioFilePlayer* player) const;

    virtual void addSampler() = 0;
    virtual void removeSampler() = 0;
    // The sampler's overall volume (linear).
    virtual void setVolume(float volume) = 0;
    // The gain of one pad's player (linear).
    virtual void setVolumeAtBus(float volume, std::uint64_t bus) = 0;
    // The sub-mixer the players render into; nil here.
    virtual Ref<AudioUnit> mixerAU() const { return nullptr; }

    void handlePlayerDidFinishPlayback(const Notification& notification);
    void handleLoadingFinished(const Notification& notification);

    std::uint64_t numPlayers() const { return numPlayers_; }
    std::uint64_t turntableNumber() const { return turntableNumber_; }
    bool samplerConnected() const { return samplerConnected_; }
    bool shouldRemoveSamplerWhenPlaybackFinished() const { return shouldRemoveSamplerWhenPlaybackFinished_; }
    void setShouldRemoveSamplerWhenPlaybackFinished(bool v) { shouldRemoveSamplerWhenPlaybackFinished_ = v; }

protected:
    Ref<QOAudioFilePlayer> newPlayerAtBus(std::uint32_t bus);
    void setSamplerConnected(bool connected) { samplerConnected_ = connected; }

private:
    // A pad's clock: the player's position, read by the model.
    class PlayerClock : public SamplePlayerAudioTimeDelegate {
    public:
        explicit PlayerClock(QOAudioFilePlayer* player) : player_(player) {}
        float currentTimeInSeconds() override { return player_->currentTimeInSeconds(); }

    private:
        QOAudioFilePlayer* player_;
    };

    std::vector<Ref<QOAudioFilePlayer>> players_;
    std::vector<std::unique_ptr<PlayerClock>> clocks_;
    std::vector<Ref<NotificationObserver>> observers_;
    bool samplerConnected_ = false;
    bool shouldRemoveSamplerWhenPlaybackFinished_ = false;
    std::uint64_t numPlayers_;
    std::uint64_t turntableNumber_;
};

}  // namespace mixlo
