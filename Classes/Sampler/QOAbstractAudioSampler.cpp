// SPDX-License-Identifier: GPL-3.0-or-later
#include "Classes/Sampler/QOAbstractAudioSampler.h"

#include "Classes/Keys/AppNotifications.h"
#include "Classes/Model/CurrentModel.h"
#include "Classes/Model/MXModel.h"
#include "Classes/Model/Sampler.h"
#include "Classes/QOFilePlayer/QOAudioThreadManager.h"
#include "platform/runtime/Log.h"

namespace mixlo {

MIXLO_DEFINE_CLASS(QOAbstractAudioSampler, Object) {
    builder.mainThreadOnly();
    using S = QOAbstractAudioSampler;
    builder.property("samplerConnected", &S::samplerConnected);
    builder.property("shouldRemoveSamplerWhenPlaybackFinished", &S::shouldRemoveSamplerWhenPlaybackFinished,
                     &S::setShouldRemoveSamplerWhenPlaybackFinished);
    builder.property("numPlayers", [](S& s) { return Value(static_cast<std::int64_t>(s.numPlayers())); });
    builder.property("turntableNumber", [](S& s) { return Value(static_cast<std::int64_t>(s.turntableNumber())); });
}

QOAbstractAudioSampler::QOAbstractAudioSampler(std::uint64_t numPlayers, std::uint64_t turntableNumber)
    : numPlayers_(numPlayers), turntableNumber_(turntableNumber) {}

QOAbstractAudioSampler::~QOAbstractAudioSampler() {
    for (const Ref<NotificationObserver>& observer : observers_) observer->invalidate();
    // The model outlives the engine: its pads must not keep reading players that are gone.
    for (std::size_t bus = 0; bus < clocks_.size(); ++bus)
        if (Ref<SamplePlayer> pad = modelPlayerAtBus(bus); pad && pad->audioTimeDelegate() == clocks_[bus].get())
            pad->setAudioTimeDelegate(nullptr);
}

const std::vector<Ref<QOAudioFilePlayer>>& QOAbstractAudioSampler::players() {
    initPlayers();
    return players_;
}

void QOAbstractAudioSampler::initPlayers() {
    if (!players_.empty()) return;
    for (std::uint64_t bus = 0; bus < numPlayers_; ++bus)
        players_.push_back(newPlayerAtBus(static_cast<std::uint32_t>(bus)));
}

Ref<QOAudioFilePlayer> QOAbstractAudioSampler::newPlayerAtBus(std::uint32_t bus) {
    const Dictionary options{{QOFilePlayerOptionIsOptimizedForPlaybackOnly, Value(true)},
                             {QOFilePlayerOptionForceSynchrousLoading, Value(false)}};
    Ref<QOAudioFilePlayer> player = QOAudioFilePlayer::initWithAudioUnit(
        mixerAU(), bus, Ref<QOAudioThreadManager>(QOAudioThreadManager::sharedReadThreadManager()), options);
    // The player posts both on the main thread; it is their object, so the
    // handlers never see another deck's players.
    WeakRef<QOAbstractAudioSampler> weak(this);
    NotificationCenter& center = NotificationCenter::defaultCenter();
    observers_.push_back(center.addObserver(kMXPlayerDidFinishPlayback, player.get(), [weak](const Notification& n) {
        if (Ref<QOAbstractAudioSampler> self = weak.lock()) self->handlePlayerDidFinishPlayback(n);
    }));
    observers_.push_back(center.addObserver(kMXPlayerDidFinishLoading, player.get(), [weak](const Notification& n) {
        if (Ref<QOAbstractAudioSampler> self = weak.lock()) self->handleLoadingFinished(n);
    }));
    clocks_.push_back(std::make_unique<PlayerClock>(player.get()));
    if (Ref<SamplePlayer> pad = modelPlayerAtBus(bus)) pad->setAudioTimeDelegate(clocks_.back().get());
    return player;
}

Ref<QOAudioFilePlayer> QOAbstractAudioSampler::playerAtBus(std::uint64_t bus) {
    if (bus >= numPlayers_) {
        log("Warning: accessing invalid sample player %lu in %@", bus, className());
        return nullptr;
    }
    return players()[bus];
}

bool QOAbstractAudioSampler::anyPlayerPlaying() const {
    for (const Ref<QOAudioFilePlayer>& player : players_)
        if (player->playing()) return true;
    return false;
}

Ref<SamplePlayer> QOAbstractAudioSampler::modelPlayerAtBus(std::uint64_t bus) const {
    Ref<Sampler> sampler = currentModel().sampler();
    if (!sampler) return nullptr;
    if (turntableNumber_ == 0) return sampler->playerNumber(bus + 1);
    Ref<SamplerDeck> deck = sampler->turntableNumber(turntableNumber_);
    return deck ? deck->playerNumber(static_cast<std::int32_t>(bus + 1)) : nullptr;
}

Ref<SamplePlayer> QOAbstractAudioSampler::modelPlayerForAudioPlayer(const QOAudioFilePlayer* player) const {
    for (std::size_t bus = 0; bus < players_.size(); ++bus)
        if (players_[bus].get() == player) return modelPlayerAtBus(bus);
    return nullptr;
}

void QOAbstractAudioSampler::handlePlayerDidFinishPlayback(const Notification& notification) {
    if (Ref<SamplePlayer> pad = modelPlayerForAudioPlayer(dynamic_cast<QOAudioFilePlayer*>(notification.object))) {
        pad->setPlaying(false);
        pad->setStartPosition(0.0f);
    }
    if (!shouldRemoveSamplerWhenPlaybackFinished_) return;
    Ref<Sampler> sampler = currentModel().sampler();
    if (sampler && sampler->playing()) return;  // a later end tries again
    removeSampler();
    shouldRemoveSamplerWhenPlaybackFinished_ = false;
}

void QOAbstractAudioSampler::handleLoadingFinished(const Notification& notification) {
    auto* player = dynamic_cast<QOAudioFilePlayer*>(notification.object);
    Ref<SamplePlayer> pad = modelPlayerForAudioPlayer(player);
    if (!pad) return;
    const bool success = notification.userInfo.get("LoadingSuccess").boolValue();
    pad->setDuration(player->durationInSeconds());
    pad->setLoadingStatus(success ? 2 : 1);
}

}  // namespace mixlo
