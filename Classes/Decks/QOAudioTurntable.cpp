// SPDX-License-Identifier: GPL-3.0-or-later
#include "Classes/Decks/QOAudioTurntable.h"

#include <optional>
#include <string>

#include "Classes/Keys/DefaultsKeys.h"
#include "Classes/Model/Song.h"
#include "Classes/Model/TrackAttributes.h"
#include "platform/runtime/UserDefaults.h"

namespace mixlo {

namespace {

constexpr const char* kLoadingStateAttribute = "_LoadingState_";
constexpr const char* kReplicateAttribute = "_Replicate_";
constexpr const char* kPlayingStateKey = "isPlaying";

}  // namespace

MIXLO_DEFINE_CLASS(QOAudioTurntable, Object) {
    using T = QOAudioTurntable;
    builder.property("turntableNumber", &T::turntableNumber);
    builder.property("player", &T::player);
    builder.property("varispeedControl", &T::varispeedControl);
    builder.property("eq", &T::eq);
    builder.property("filter", &T::filter);
    builder.property("fxContainer", &T::fxContainer);
    builder.property("songURL", &T::songURL, &T::setSongURL);
    builder.property("temporarySpeed", &T::temporarySpeed, &T::setTemporarySpeed);
    builder.property("songStart", &T::songStart, &T::setSongStart);
    builder.property("songEnd", &T::songEnd, &T::setSongEnd);
    for (int n = 1; n <= 8; ++n) {
        builder.property(
            "cuePoint" + std::to_string(n), [n](T& t) { return Value(t.cuePoint(n)); },
            [n](T& t, const Value& v) { t.setCuePoint(v.floatValue(), n); });
    }
}

Ref<QOAudioTurntable> QOAudioTurntable::deckWithFormat(std::int32_t turntableNumber,
                                                       const Ref<Turntable>& modelTurntable,
                                                       const StreamFormat& format) {
    Ref<QOAudioFilePlayer> player = QOAudioFilePlayer::initWithAudioUnit(nullptr, 0, nullptr, Dictionary());
    Ref<MXTResampler> varispeed = make<MXTResampler>(format, kMaxFramesPerSlice);
    Ref<QOAudioTurntable> deck = make<QOAudioTurntable>(turntableNumber, player, varispeed, modelTurntable);
    deck->buildChain(format);
    return deck;
}

QOAudioTurntable::QOAudioTurntable(std::int32_t turntableNumber, const Ref<QOAudioFilePlayer>& player,
                                   const Ref<MXTResampler>& varispeedControl, const Ref<Turntable>& modelTurntable)
    : m_turntableNumber(turntableNumber),
      player_(player),
      varispeedControl_(varispeedControl),
      m_modelTurntable(modelTurntable),
      chain_(player) {
    if (varispeedControl_ && player_) varispeedControl_->setFilePlayer(player_);
    chain_.append(varispeedControl_);
    // The observers hold this object weakly through a raw pointer: the tokens
    // are released (and the observers removed) with it.
    loadingObserver_ = NotificationCenter::defaultCenter().addObserver(
        kMXPlayerDidFinishLoading, player_.get(), [this](const Notification& n) { playerDidFinishLoading(n); });
    playbackObserver_ = NotificationCenter::defaultCenter().addObserver(
        kMXPlayerDidFinishPlayback, player_.get(), [this](const Notification&) { playerDidFinishPlayback(); });
}

QOAudioTurntable::~QOAudioTurntable() {
    if (loadingObserver_) loadingObserver_->invalidate();
    if (playbackObserver_) playbackObserver_->invalidate();
}

void QOAudioTurntable::buildChain(const StreamFormat& format) {
    Ref<QOFXContainer> container = make<QOFXContainer>(format, kMaxFramesPerSlice);
    container->setEQ(make<QO3BandEQ>(format, kMaxFramesPerSlice));
    container->setFilter(make<QOFilter>(format, kMaxFramesPerSlice));
    chain_.append(container);
}

Ref<QOFXContainer> QOAudioTurntable::fxContainer() const {
    for (const Ref<MXAbstractProcessingUnit>& unit : chain_.units())
        if (auto* container = dynamic_cast<QOFXContainer*>(unit.get())) return Ref<QOFXContainer>(container);
    return nullptr;
}

Ref<QO3BandEQ> QOAudioTurntable::eq() const {
    Ref<QOFXContainer> container = fxContainer();
    return container ? Ref<QO3BandEQ>(dynamic_cast<QO3BandEQ*>(container->eq().get())) : nullptr;
}

Ref<QOFilter> QOAudioTurntable::filter() const {
    Ref<QOFXContainer> container = fxContainer();
    return container ? Ref<QOFilter>(dynamic_cast<QOFilter*>(container->filter().get())) : nullptr;
}

void QOAudioTurntable::setSongURL(const Value& url) {
    songURL_ = url;
    if (player_) player_->setURL(url);
}

void QOAudioTurntable::setTemporarySpeed(float speed) {
    temporarySpeed_ = speed;
    if (varispeedControl_) varispeedControl_->setRate(speed);
}

void QOAudioTurntable::cachePosition(float seconds, std::int32_t tag) {
    if (player_ && seconds > 0.0f) player_->cachePositionInSeconds(seconds, tag);
}

void QOAudioTurntable::setSongStart(float seconds) {
    songStart_ = seconds;
    cachePosition(seconds, kSongStartCacheTag);
}

void QOAudioTurntable::setSongEnd(float seconds) {
    songEnd_ = seconds;
    cachePosition(seconds, kSongEndCacheTag);
}

float QOAudioTurntable::cuePoint(int number) const {
    return number >= 1 && number <= 8 ? cuePoints_[number - 1] : 0.0f;
}

void QOAudioTurntable::setCuePoint(float seconds, int number) {
    if (number < 1 || number > 8) return;
    cuePoints_[number - 1] = seconds;
    cachePosition(seconds, kFirstCuePointCacheTag + number - 1);
}

void QOAudioTurntable::playerDidFinishLoading(const Notification& notification) {
    if (!m_modelTurntable) return;
    Ref<Song> song = m_modelTurntable->song();
    const bool success = notification.userInfo.get("LoadingSuccess").boolValue();
    if (song) {
        // The duration first: observers of the load (the deck's analysis) read it.
        if (success) song->setDuration(player_->durationInSeconds());
        song->setLoadingSuccess(success);
        song->setLoadingError(!success);
    }
    m_modelTurntable->setLoading(false);
    if (!success || !song) return;

    // The positions the song keeps ready were set before the file was open.
    cachePosition(songStart_, kSongStartCacheTag);
    cachePosition(songEnd_, kSongEndCacheTag);
    for (int n = 1; n <= 8; ++n) cachePosition(cuePoints_[n - 1], kFirstCuePointCacheTag + n - 1);

    TrackAttributes* track = song->trackAttributes();
    bool restoredState = false;
    std::optional<bool> restoredPlaying;
    if (track) {
        Value state = track->objectForKey(kLoadingStateAttribute);
        if (state.kind() == Value::Kind::Dictionary) {
            for (const auto& [key, value] : state.dictionaryValue()) {
                // The play state waits until the deck stands at its restored position.
                if (key == kPlayingStateKey)
                    restoredPlaying = value.boolValue();
                else
                    m_modelTurntable->setValueForKey(value, key);
            }
            track->setObject(Value(), kLoadingStateAttribute);
            restoredState = true;
        }
        if (track->objectForKey(kReplicateAttribute).boolValue()) {
            track->setObject(Value(), kReplicateAttribute);
            NotificationCenter::defaultCenter().post(kMXTurntableCopyLoadingSuccess, m_modelTurntable.get());
            return;
        }
    }

    UserDefaults& defaults = UserDefaults::standard();
    if (!restoredState && defaults.boolForKey(kMXAutoJumpToStart) &&
        defaults.boolForKey(kMXAutomixUseSongStartEndPoints) && song->songStart() > 0.0f)
        m_modelTurntable->setStartPosition(song->songStart());
    // A restored deck keeps the play state it was saved with; other loads start as the user chose.
    if (restoredPlaying ? *restoredPlaying : defaults.boolForKey(kMXAutoPlay)) m_modelTurntable->setIsPlaying(true);
}

void QOAudioTurntable::playerDidFinishPlayback() {
    if (!m_modelTurntable) return;
    if (m_modelTurntable->isPlaying()) m_modelTurntable->setIsPlaying(false);
    NotificationCenter::defaultCenter().post(kMXTurntablePlaybackFinished, m_modelTurntable.get());
}

}  // namespace mixlo
