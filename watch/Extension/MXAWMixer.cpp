// SPDX-License-Identifier: GPL-3.0-or-later
#include "watch/Extension/MXAWMixer.h"

#include "watch/Extension/ChangeCause.h"
#include "watch/Extension/MXAWSong.h"
#include "watch/Messages/MXAWMessages.h"
#include "watch/Messages/PhoneValues.h"

namespace mixlo::watch {

MIXLO_DEFINE_CLASS(MXAWMixer, Object) {
    using M = MXAWMixer;
    builder.mainThreadOnly();
    builder.property("availableTransitionTypes", &M::availableTransitionTypes);
    builder.property("volume", &M::volume);
    builder.property("crossfaderPosition", &M::crossfaderPosition);
    builder.property("syncActive", &M::syncActive);
    builder.property("automixActive", &M::automixActive);
    builder.property("transitionDuration", &M::transitionDuration);
    builder.property("transitionType", &M::transitionType);
    builder.property("transitionMode", &M::transitionMode, &M::setTransitionMode);
}

namespace {
// Automatic crossfades last seconds; anything beyond an hour is held there.
constexpr double kMaxTransitionDuration = 3600.0;
}  // namespace

MXAWMixer::MXAWMixer(MXAWMessageChannel* channel, UserDefaults& defaults, std::string& cause)
    : messageChannel_(channel), defaults_(defaults), cause_(cause) {
    defaults_.registerDefaults(Dictionary{{MXAWMixerTransitionModeKey, Value(std::int64_t(0))}});
    setupMessageChannel();
}

MXAWMixer::~MXAWMixer() { teardownMessageChannel(); }

std::int64_t MXAWMixer::transitionMode() const { return defaults_.integerForKey(MXAWMixerTransitionModeKey); }

void MXAWMixer::setTransitionMode(std::int64_t mode) {
    willChangeValueForKey("transitionMode");
    defaults_.setObject(Value(mode), MXAWMixerTransitionModeKey);
    didChangeValueForKey("transitionMode");
}

void MXAWMixer::setupMessageChannel() {
    if (!messageChannel_) return;  // the link is off (warned)
    messageChannel_->listenForMessage(MXAWMixerStatusMessageIdentifier, [this](const Dictionary& contents) {
        processMessageWithIdentifier(MXAWMixerStatusMessageIdentifier, contents);
    });
    processMessageWithIdentifier(MXAWMixerStatusMessageIdentifier,
                                 messageChannel_->readMessage(MXAWMixerStatusMessageIdentifier));
    sendActionMessage(MXAWMixerActionStatusRequest);
}

void MXAWMixer::teardownMessageChannel() {
    if (!messageChannel_) return;
    messageChannel_->stopListeningForMessage(MXAWMixerStatusMessageIdentifier);
    messageChannel_ = nullptr;
}

void MXAWMixer::sendActionMessage(std::int64_t action, const std::optional<Dictionary>& params,
                                  MXAWMessageChannel::Reply reply) {
    if (!messageChannel_) return;
    Dictionary contents{{"action", Value(action)}};
    if (params) contents.set("params", Value(*params));
    messageChannel_->sendRequest(
        Dictionary{{MXAWMessageIdentifierKey, MXAWMixerActionMessageIdentifier}, {MXAWMessageContentsKey, contents}},
        std::move(reply));
    // The mixer page follows the user at once; the next status has the last word.
    if (action == MXAWMixerActionCrossfader) {
        ChangeCause scope(cause_, "send");
        setAndNotify(crossfaderPosition_,
                     PhoneValues::readNumber(params.value_or(Dictionary{}), MXAWMixerCrossfaderPositionKey, 0.0, 1.0),
                     "crossfaderPosition");
    }
}

void MXAWMixer::processMessageWithIdentifier(const std::string& identifier, const std::optional<Dictionary>& contents) {
    if (identifier != MXAWMixerStatusMessageIdentifier || !contents) return;
    ChangeCause scope(cause_, identifier);
    const Dictionary& status = *contents;
    setAndNotify(volume_, PhoneValues::readNumber(status, MXAWMixerVolumeKey, 0.0, 1.0), "volume");
    setAndNotify(crossfaderPosition_, PhoneValues::readNumber(status, MXAWMixerCrossfaderPositionKey, 0.0, 1.0),
                 "crossfaderPosition");
    setAndNotify(syncActive_, PhoneValues::readBool(status, MXAWMixerSyncActiveKey), "syncActive");
    setAndNotify(automixActive_, PhoneValues::readBool(status, MXAWMixerAutomixActiveKey), "automixActive");
    setAndNotify(transitionType_, phoneText(status, MXAWMixerTransitionTypeKey), "transitionType");
    setAndNotify(transitionDuration_,
                 PhoneValues::readNumber(status, MXAWMixerTransitionDurationKey, 0.0, kMaxTransitionDuration),
                 "transitionDuration");
    setAndNotify(availableTransitionTypes_, PhoneValues::readTexts(status, MXAWMixerAvailableTransitionTypesKey),
                 "availableTransitionTypes");
}

}  // namespace mixlo::watch
