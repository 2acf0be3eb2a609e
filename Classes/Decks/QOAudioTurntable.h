// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

#include <cstdint>

#include "Classes/Decks/DeckChain.h"
#include "Classes/Decks/MXTResampler.h"
#include "Classes/Model/Turntable.h"
#include "Classes/QOFilePlayer/QOAudioFilePlayer.h"
#include "platform/runtime/ClassInfo.h"
#include "platform/runtime/NotificationCenter.h"

namespace mixlo {

// Posted (object: the model deck) when a replicated load finished.
inline constexpr const char* MXTurntableCopyLoadingSuccess = "MXTurntableCopyLoadingSuccess";
// Posted (object: the model deck) when playback reached the end of the song.
inline constexpr const char* MXTurntablePlaybackFinished = "MXTurntablePlaybackFinished";

// The audio side of one deck: its chain (file player, varispeed unit, and
// the units that join after them) and the effect units the controller gives
// it. It turns the song's values into player actions and reports the end of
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

    // varispeedControl may be nil (the player is then pulled directly).
    QOAudioTurntable(std::int32_t turntableNumber, const Ref<QOAudioFilePlayer>& player,
                     const Ref<MXTResampler>& varispeedControl, const Ref<Turntable>& modelTurntable);
    ~QOAudioTurntable() override;

    std::int32_t turntableNumber() const { return m_turntableNumber; }
    Ref<QOAudioFilePlayer> player() const { return m_player; }
    Ref<MXTResampler> varispeedControl() const { return m_varispeedControl; }
    Ref<Turntable> modelTurntable() const { return m_modelTurntable; }
    // What the deck renders through; the deck mixer's input pulls its last unit.
    DeckChain& chain() { return m_chain; }

    // Effect units of the deck chain, set by the controller.
    Ref<Object> eq() const { return m_eq; }
    void setEq(const Ref<Object>& eq) { m_eq = eq; }
    Ref<Object> filter() const { return m_filter; }
    void setFilter(const Ref<Object>& filter) { m_filter = filter; }
    Ref<Object> fxContainer() const { return m_fxContainer; }
    void setFxContainer(const Ref<Object>& fxContainer) { m_fxContainer = fxContainer; }

    Value songURL() const { return m_songURL; }
    // Opens the URL in the player (also the same URL again); nil closes.
    void setSongURL(const Value& url);
    float temporarySpeed() const { return m_temporarySpeed; }
    void setTemporarySpeed(float speed);
    float songStart() const { return m_songStart; }
    void setSongStart(float seconds);
    float songEnd() const { return m_songEnd; }
    void setSongEnd(float seconds);
    float cuePoint(int number) const;  // 0 outside 1...8
    void setCuePoint(float seconds, int number);

private:
    void playerDidFinishLoading(const Notification& notification);
    void playerDidFinishPlayback();
    void cachePosition(float seconds, std::int32_t tag);

    std::int32_t m_turntableNumber;
    Ref<QOAudioFilePlayer> m_player;
    Ref<MXTResampler> m_varispeedControl;
    Ref<Turntable> m_modelTurntable;
    DeckChain m_chain;
    Ref<Object> m_eq;
    Ref<Object> m_filter;
    Ref<Object> m_fxContainer;
    Value m_songURL;
    float m_temporarySpeed = 1.0f;
    float m_songStart = 0.0f;
    float m_songEnd = 0.0f;
    float m_cuePoints[8] = {};
    Ref<NotificationObserver> m_loadingObserver;
    Ref<NotificationObserver> m_playbackObserver;
};

}  // namespace mixlo
