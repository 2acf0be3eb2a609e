// SPDX-License-Identifier: GPL-3.0-or-later
#include "Classes/Midi/ActionModel/QOMidiSampler.h"

#include "Classes/Keys/AppNotifications.h"
#include "Classes/Keys/DeviceProfile.h"
#include "Classes/Midi/ActionModel/MXMidiModelUtilities.h"
#include "Classes/Midi/ActionModel/MidiScreenActions.h"
#include "Classes/Model/CurrentModel.h"
#include "Classes/Model/MXModel.h"
#include "Classes/Model/SamplePlayer.h"
#include "Classes/Model/Sampler.h"
#include "platform/runtime/Log.h"
#include "platform/runtime/NotificationCenter.h"

namespace mixlo {

MIXLO_DEFINE_CLASS(QOMidiSamplePlayer, QOMidiActionObject) {
    ActionKeys<QOMidiSamplePlayer> keys(builder);
    keys.integer("playing", &QOMidiSamplePlayer::setPlaying)
        .integer("playingHold", &QOMidiSamplePlayer::setPlayingHold)
        .integer("playingToggle",
                 [](QOMidiSamplePlayer& p, std::int32_t v) {
                     if (v != 127) return;
                     SamplePlayer& pad = *p.samplePlayer();
                     if (pad.playing()) {
                         pad.setPlaying(false);
                         pad.setStartPosition(0.0f);
                     } else {
                         pad.setPlaying(true);
                     }
                 })
        .integer("playingConsideringHoldSetting",
                 [](QOMidiSamplePlayer& p, std::int32_t v) {
                     if (p.samplePlayer()->holdToPlay())
                         p.setPlayingHold(v);
                     else
                         p.setPlaying(v);
                 })
        .integer("paused",
                 [](QOMidiSamplePlayer& p, std::int32_t v) {
                     if (v == 127) p.samplePlayer()->setPlaying(false);
                 })
        .integer("looping",
                 [](QOMidiSamplePlayer& p, std::int32_t v) {
                     if (v != 127) return;
                     SamplePlayer& pad = *p.samplePlayer();
                     if (pad.looping()) {
                         pad.setLooping(false);
                         pad.setPlaying(false);
                         pad.setStartPosition(0.0f);
                     } else {
                         pad.setLooping(true);
                         p.setPlaying(127);
                     }
                 })
        .real("volume", [](QOMidiSamplePlayer& p, float v) {
            p.samplePlayer()->setVolume(MXMidiModelUtilities::valueToStandardInterval(v));
        });
}

QOMidiSamplePlayer::QOMidiSamplePlayer(Ref<SamplePlayer> player) : player_(std::move(player)) {}

void QOMidiSamplePlayer::setPlaying(std::int32_t v) {
    if (v != 127) return;
    if (player_->currentAudioTime() > 0.0f) player_->setStartPosition(0.0f);
    player_->setPlaying(true);
}

void QOMidiSamplePlayer::setPlayingHold(std::int32_t v) {
    if (v == 127) {
        player_->setPlaying(true);
        return;
    }
    player_->setPlaying(false);
    player_->setStartPosition(0.0f);
}

MIXLO_DEFINE_CLASS(QOMidiSampler, QOMidiActionObject) {
    builder.validator("toggleSamplerShown",
                      [](QOMidiSampler&, const Value& v) { return v.isNumber() && v.intValue() == 127; });
    for (std::uint32_t n = 1; n <= 12; ++n)
        builder.property("player" + std::to_string(n), [n](QOMidiSampler& s) { return Value(s.playerNumber(n)); });
    for (int d = 1; d <= 4; ++d)
        builder.property("turntable" + std::to_string(d),
                         [d](QOMidiSampler& s) { return Value(s.turntableNumber(d)); });
    ActionKeys<QOMidiSampler> keys(builder);
    keys.real("volume", [](QOMidiSampler& s,
                           float v) { s.sampler()->setVolume(MXMidiModelUtilities::valueToStandardInterval(v)); })
        .integer("toggleSamplerShown", [](QOMidiSampler&, std::int32_t v) {
            if (v != 127) return;
            if (MidiScreenActions* screens = MidiScreenActions::current()) screens->toggleSampler();
        });
}

QOMidiSampler::QOMidiSampler() : sampler_(currentModel().sampler()) {
    for (const Value& p : sampler_->players())
        if (Ref<SamplePlayer> pad = p.objectAs<SamplePlayer>()) players_.push_back(make<QOMidiSamplePlayer>(pad));
    NotificationCenter::defaultCenter().post(kQOSamplerWillAppear);
}

Ref<QOMidiSamplePlayer> QOMidiSampler::playerNumber(std::uint32_t n) {
    if (n == 0 || n > players_.size()) {
        log("Warning: accessing invalid sample player %@ in %@", std::to_string(n), className());
        return nullptr;
    }
    return players_[n - 1];
}

Ref<QOMidiSamplerDeck> QOMidiSampler::turntableNumber(std::int32_t d) {
    if (d < 1 || d > 2) return nullptr;
    auto& slot = decks_[static_cast<std::size_t>(d - 1)];
    if (!slot) slot = make<QOMidiSamplerDeck>(this, (d - 1) * DeviceProfile::current().samplerPlayersPerDeck());
    return slot;
}

MIXLO_DEFINE_CLASS(QOMidiSamplerDeck, QOMidiActionObject) {
    for (int k = 1; k <= 6; ++k)
        builder.property("player" + std::to_string(k), [k](QOMidiSamplerDeck& s) { return Value(s.playerNumber(k)); });
}

QOMidiSamplerDeck::QOMidiSamplerDeck(QOMidiSampler* sampler, std::int32_t playerOffset)
    : sampler_(sampler), playerOffset_(playerOffset) {}

Ref<QOMidiSamplePlayer> QOMidiSamplerDeck::playerNumber(std::int32_t k) {
    Ref<QOMidiSampler> sampler = sampler_.lock();
    return sampler ? sampler->playerNumber(static_cast<std::uint32_t>(playerOffset_ + k)) : nullptr;
}

}  // namespace mixlo
