// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

#include <cstdint>

#include "Classes/Decks/DeckChain.h"
#include "Classes/Decks/MXTResampler.h"
#include "Classes/Effects/QO3BandEQ.h"
#include "Classes/Effects/QOFXContainer.h"
#include "Classes/Effects/QOFilter.h"
#include "Classes/Keys/AppNotifications.h"
#include "Classes/Model/Turntable.h"
#include "Classes/QOFilePlayer/QOAudioFilePlayer.h"
#include "platform/audio/AudioTypes.h"
#include "platform/runtime/ClassInfo.h"
#include "platform/runtime/NotificationCenter.h"

namespace mixlo {

// The audio side of one deck: its chain, which it builds and orders itself
// (file player, varispeed unit, effect container with the equaliser and the
// filter), its effect units read back from that chain. It turns the song's values into player actions and reports the end of
// a load and of the song back to the model deck.
//
// Keys the controller binds: "songURL", "temporarySpeed", "songStart",
// "songEnd", "cuePoint1" … "cuePoint8" (positions kept ready in the player),
// and through "player." and "varispeedControl." the keys of those objects.
// Main thread only.
class QOAudioTurntable : public Object {
    MIXLO_OBJECT(QOAudioTurntable)
public:
    // Cache tags of the positions kept ready.
    static constexpr std::int32_t kSongStartCacheTag = 0;
    static constexpr std::int32_t kFirstCuePointCacheTag = 1;  // cue point n uses tag n
    static constexpr std::int32_t kSongEndCacheTag = 9;

    // The deck as the engine makes it: its own player (a feeder thread of its
    // own, no options) and varispeed unit at the format, then buildChain.
    static Ref<QOAudioTurntable> deckWithFormat(std::int32_t turntableNumber, const Ref<Turntable>& modelTurntable,
                                                const StreamFormat& format);
    // A chain of the given player and varispeed unit; varispeedControl may be
    // nil (the player is then pulled directly).
    QOAudioTurntable(std::int32_t turntableNumber, const Ref<QOAudioFilePlayer>& player,
                     const Ref<MXTResampler>& varispeedControl, const Ref<Turntable>& modelTurntable);
    ~QOAudioTurntable() override;

    // Ends the chain with the effect container at the format, holding the
    // three-band equaliser and the filter knob. Once, before the deck mixer
    // pulls the chain.
    void buildChain(const StreamFormat& format);

    std::int32_t turntableNumber() const { return m_turntableNumber; }
    Ref<QOAudioFilePlayer> player() const { return player_; }
    Ref<MXTResampler> varispeedControl() const { return varispeedControl_; }
    Ref<Turntable> modelTurntable() const { return m_modelTurntable; }
    // What the deck renders through; the deck mixer's input pulls its last unit.
    DeckChain& chain() { return chain_; }

    // The chain's effect units (nil before buildChain).
    Ref<QOFXContainer> fxContainer() const;
    Ref<QO3BandEQ> eq() const;
    Ref<QOFilter> filter() const;

    Value songURL() const { return songURL_; }
    // Opens the URL in the player (also the same URL again); nil closes.
    void setSongURL(const Value& url);
    float temporarySpeed() const { return temporarySpeed_; }
    void setTemporarySpeed(float speed);
    float songStart() const { return songStart_; }
    void setSongStart(float seconds);
    float songEnd() const { return songEnd_; }
    void setSongEnd(float seconds);
    float cuePoint(int number) const;  // 0 outside 1...8
    void setCuePoint(float seconds, int number);

private:
    void playerDidFinishLoading(const Notification& notification);
    void playerDidFinishPlayback();
    void cachePosition(float seconds, std::int32_t tag);

    std::int32_t m_turntableNumber;
    Ref<QOAudioFilePlayer> player_;
    Ref<MXTResampler> varispeedControl_;
    Ref<Turntable> m_modelTurntable;
    DeckChain chain_;
    Value songURL_;
    float temporarySpeed_ = 1.0f;
    float songStart_ = 0.0f;
    float songEnd_ = 0.0f;
    float cuePoints_[8] = {};
    Ref<NotificationObserver> loadingObserver_;
    Ref<NotificationObserver> playbackObserver_;
};

}  // namespace mixlo
