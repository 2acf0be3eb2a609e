// SPDX-License-Identifier: GPL-3.0-or-later
#include "watch/Extension/MXAWTurntable.h"

#include "watch/Extension/ChangeCause.h"
#include "watch/Messages/MXAWMessages.h"
#include "watch/Messages/PhoneValues.h"

namespace mixlo::watch {

MIXLO_DEFINE_CLASS(MXAWTurntable, Object) {
    using T = MXAWTurntable;
    builder.mainThreadOnly();
    builder.property("turntableNumber", &T::turntableNumber);
    builder.property("song", &T::song);
    builder.property("playing", &T::playing);
    builder.property("currentTime", &T::currentTime);
    builder.property("currentDisplayTime", &T::currentDisplayTime);
    builder.property("autoLoopBeatInterval", &T::autoLoopBeatInterval);
    builder.property("looping", &T::looping);
    builder.property("fxName", &T::fxName);
    builder.property("fxEnabled", &T::fxEnabled);
    builder.property("fxLowPassEnabled", &T::fxLowPassEnabled);
    builder.property("fxHighPassEnabled", &T::fxHighPassEnabled);
    builder.property("bpm", &T::bpm);
    builder.property("key", &T::key);
}

namespace {

constexpr double kCurrentTimeUpdateInterval = 1.0;
// Auto-loop lengths run from 1/16 to a few hundred beats; anything beyond is held here.
constexpr double kMaxBeats = 1024.0;

}  // namespace

MXAWTurntable::MXAWTurntable(std::int64_t turntableNumber, MXAWMessageChannel* channel, std::string& cause)
    : turntableNumber_(turntableNumber), messageChannel_(channel), cause_(cause) {
    setupMessageChannel();
}

MXAWTurntable::~MXAWTurntable() {
    stopUpdatingCurrentTime();
    teardownMessageChannel();
}

std::string MXAWTurntable::statusIdentifier() const {
    return MXAWTurntableStatusMessageIdentifier + std::to_string(turntableNumber_);
}

std::string MXAWTurntable::songInfoIdentifier() const {
    return MXAWTurntableSongInfoMessageIdentifier + std::to_string(turntableNumber_);
}

void MXAWTurntable::setupMessageChannel() {
    if (!messageChannel_) return;  // the link is off (warned)
    // A status left from an earlier run is never shown.
    messageChannel_->clearMessage(statusIdentifier());
    for (const std::string& identifier : {statusIdentifier(), songInfoIdentifier()})
        messageChannel_->listenForMessage(identifier, [this, identifier](const Dictionary& contents) {
            processMessageWithIdentifier(identifier, contents);
        });
    processMessageWithIdentifier(statusIdentifier(), messageChannel_->readMessage(statusIdentifier()));
    processMessageWithIdentifier(songInfoIdentifier(), messageChannel_->readMessage(songInfoIdentifier()));
    sendActionMessage(MXAWTurntableActionStatusRequest);
}

void MXAWTurntable::teardownMessageChannel() {
    if (!messageChannel_) return;
    messageChannel_->stopListeningForMessage(statusIdentifier());
    messageChannel_->stopListeningForMessage(songInfoIdentifier());
    messageChannel_ = nullptr;
}

void MXAWTurntable::sendActionMessage(std::int64_t action, const std::optional<Dictionary>& params,
                                      MXAWMessageChannel::Reply reply) {
    if (!messageChannel_) return;
    Dictionary contents{{"turntable", Value(turntableNumber_)}, {"action", Value(action)}};
    if (params) contents.set("params", Value(*params));
    // While no phone listens the request is dropped; the next status repairs the mirror.
    messageChannel_->sendRequest(Dictionary{{MXAWMessageIdentifierKey, MXAWTurntableActionMessageIdentifier},
                                            {MXAWMessageContentsKey, contents}},
                                 std::move(reply));
}

void MXAWTurntable::processMessageWithIdentifier(const std::string& identifier,
                                                 const std::optional<Dictionary>& contents) {
    if (!contents) return;
    ChangeCause scope(cause_, identifier);
    if (identifier == statusIdentifier())
        applyStatus(*contents);
    else if (identifier == songInfoIdentifier())
        applySongInfo(*contents);
}

void MXAWTurntable::applyStatus(const Dictionary& status) {
    if (bool playing = PhoneValues::readBool(status, MXAWTurntablePlayingKey); playing != playing_) {
        setAndNotify(playing_, playing, "playing");
        if (playing)
            startUpdatingCurrentTime();
        else
            stopUpdatingCurrentTime();
    }
    setAndNotify(currentTime_, PhoneValues::readSeconds(status, MXAWTurntableCurrentTimeKey), "currentTime");
    setAndNotify(currentDisplayTime_, phoneText(status, MXAWTurntableCurrentDisplayTimeKey), "currentDisplayTime");
    setAndNotify(autoLoopBeatInterval_,
                 PhoneValues::readNumber(status, MXAWTurntableAutoLoopBeatIntervalKey, 0.0, kMaxBeats),
                 "autoLoopBeatInterval");
    setAndNotify(looping_, PhoneValues::readBool(status, MXAWTurntableLoopingKey), "looping");
    setAndNotify(fxName_, phoneText(status, MXAWTurntableFxNameKey), "fxName");
    setAndNotify(fxEnabled_, PhoneValues::readBool(status, MXAWTurntableFxEnabledKey), "fxEnabled");
    setAndNotify(fxLowPassEnabled_, PhoneValues::readBool(status, MXAWTurntableFxLowPassEnabledKey),
                 "fxLowPassEnabled");
    setAndNotify(fxHighPassEnabled_, PhoneValues::readBool(status, MXAWTurntableFxHighPassEnabledKey),
                 "fxHighPassEnabled");
    setAndNotify(bpm_, PhoneValues::readBpm(status, MXAWTurntableBpmKey), "bpm");
    setAndNotify(key_, phoneText(status, MXAWTurntableKeyKey), "key");
}

void MXAWTurntable::applySongInfo(const Dictionary& info) {
    Value current = info.get(MXAWTurntableCurrentSongKey);
    if (current.kind() != Value::Kind::Dictionary) {
        if (song_) setAndNotify(song_, Ref<MXAWSong>(), "song");
        return;
    }
    const Dictionary& song = current.dictionaryValue();
    // An empty "songID" identifies nothing: two tracks without one are two songs.
    std::optional<std::string> identifier = PhoneValues::readText(song, MXAWSongIdentifierKey);
    if (song_ && identifier && !identifier->empty() && song_->identifier().stringValue() == *identifier) {
        if (song_->updateMetadata(song)) {
            willChangeValueForKey("song");
            didChangeValueForKey("song");
        }
        return;
    }
    setAndNotify(song_, MXAWSong::initWithDictionary(song), "song");
}

void MXAWTurntable::startUpdatingCurrentTime() {
    if (isUpdatingCurrentTime()) return;
    WeakRef<MXAWTurntable> weak(this);
    currentTimeUpdateTimer_ = Timer::scheduledTimer(kCurrentTimeUpdateInterval, true, [weak](Timer&) {
        if (Ref<MXAWTurntable> self = weak.lock()) self->sendActionMessage(MXAWTurntableActionStatusRequest);
    });
}

void MXAWTurntable::stopUpdatingCurrentTime() {
    if (currentTimeUpdateTimer_) currentTimeUpdateTimer_->invalidate();
    currentTimeUpdateTimer_ = nullptr;
}

}  // namespace mixlo::watch
