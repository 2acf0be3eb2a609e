// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

#include <cstdint>
#include <optional>
#include <string>

#include "platform/runtime/RunLoop.h"
#include "watch/Extension/MXAWSong.h"
#include "watch/Messages/MXAWMessageChannel.h"

namespace mixlo::watch {

// The watch's mirror of one deck of the phone: it clears the deck's stored
// status, listens for the deck's status and song info, applies what the
// phone sends and asks for a fresh status every second while the deck plays.
// Texts that are none read nil. Main thread.
class MXAWTurntable : public Object {
    MIXLO_OBJECT(MXAWTurntable)
public:
    // `cause` names, while a change is applied, what caused it (a message identifier).
    MXAWTurntable(std::int64_t turntableNumber, MXAWMessageChannel* channel, std::string& cause);
    ~MXAWTurntable() override;

    void sendActionMessage(std::int64_t action, const std::optional<Dictionary>& params = std::nullopt,
                           MXAWMessageChannel::Reply reply = {});
    // A missing dictionary (a cleared message) changes nothing.
    void processMessageWithIdentifier(const std::string& identifier, const std::optional<Dictionary>& contents);

    void startUpdatingCurrentTime();
    void stopUpdatingCurrentTime();
    bool isUpdatingCurrentTime() const { return currentTimeUpdateTimer_ && currentTimeUpdateTimer_->isValid(); }

    std::int64_t turntableNumber() const { return turntableNumber_; }
    Ref<MXAWSong> song() const { return song_; }
    bool playing() const { return playing_; }
    std::int64_t currentTime() const { return currentTime_; }
    const Value& currentDisplayTime() const { return currentDisplayTime_; }
    double autoLoopBeatInterval() const { return autoLoopBeatInterval_; }
    bool looping() const { return looping_; }
    const Value& fxName() const { return fxName_; }
    bool fxEnabled() const { return fxEnabled_; }
    bool fxLowPassEnabled() const { return fxLowPassEnabled_; }
    bool fxHighPassEnabled() const { return fxHighPassEnabled_; }
    std::int64_t bpm() const { return bpm_; }
    const Value& key() const { return key_; }

    // Stops listening and sending: the channel is going while screens may still hold the mirror.
    void teardownMessageChannel();

private:
    void setupMessageChannel();
    void applyStatus(const Dictionary& status);
    void applySongInfo(const Dictionary& info);
    std::string statusIdentifier() const;
    std::string songInfoIdentifier() const;

    std::int64_t turntableNumber_;
    Ref<MXAWSong> song_;
    bool playing_ = false;
    std::int64_t currentTime_ = 0;
    Value currentDisplayTime_;
    double autoLoopBeatInterval_ = 0.0;
    bool looping_ = false;
    Value fxName_;
    bool fxEnabled_ = false;
    bool fxLowPassEnabled_ = false;
    bool fxHighPassEnabled_ = false;
    std::int64_t bpm_ = 0;
    Value key_;
    MXAWMessageChannel* messageChannel_;
    std::string& cause_;
    Ref<Timer> currentTimeUpdateTimer_;
};

}  // namespace mixlo::watch
