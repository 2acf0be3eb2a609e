// SPDX-License-Identifier: GPL-3.0-or-later
#include "External/MediaLibrary/MediaLibrary/Model/PVMediaAudioPlayer.h"

#include <mutex>

#include "External/MediaLibrary/MediaLibrary/Model/MediaLibraryKeys.h"
#include "platform/runtime/NotificationCenter.h"
#include "platform/runtime/SharedInstance.h"

namespace mixlo {

MIXLO_DEFINE_CLASS(PVMediaAudioPlayer, Object) {
    using P = PVMediaAudioPlayer;
    builder.property("state", &P::state, &P::setState)
        .property("currentItem", [](P& p) { return Value(p.currentItem()); })
        .property("duration", &P::duration)
        .property("currentTime", &P::currentTime);
}

void PVMediaAudioPlayer::setState(std::int32_t state) {
    willChangeValueForKey("state");
    state_ = state;
    didChangeValueForKey("state");
    NotificationCenter::defaultCenter().post(kPVMediaAudioPlayerStateDidChangeNotification, this);
}

void PVMediaAudioPlayer::scanForward(double seconds) {
    const double length = duration();
    if (length == 0.0) return;
    double target = currentTime() + seconds;
    if (target > length) target = length - 0.1;
    setTime(target);
}

void PVMediaAudioPlayer::scanBackward(double seconds) {
    if (duration() == 0.0) return;
    setTime(currentTime() - seconds);  // the playing kind keeps the time at or above 0
}

Ref<PVMediaAudioPlayer> PVMediaAudioPlayer::sharedPlayer() { return SharedSlot<PVMediaAudioPlayer>::existing(); }

void PVMediaAudioPlayer::setSharedPlayer(Ref<PVMediaAudioPlayer> player) {
    SharedSlot<PVMediaAudioPlayer>::set(std::move(player));
}

}  // namespace mixlo
