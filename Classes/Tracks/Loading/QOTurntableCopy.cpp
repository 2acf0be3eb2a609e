// SPDX-License-Identifier: GPL-3.0-or-later
#include "Classes/Tracks/Loading/QOTurntableCopy.h"

#include "Classes/Audio/Sync/MXSyncController.h"
#include "Classes/Keys/AppNotifications.h"
#include "Classes/Model/CurrentModel.h"
#include "Classes/Model/MXModel.h"
#include "Classes/Tracks/Loading/LoadingKeys.h"
#include "Classes/Tracks/Loading/QOSongLoader.h"
#include "Classes/Tracks/QOTrack.h"
#include "platform/runtime/NotificationCenter.h"
#include "platform/runtime/SharedInstance.h"

namespace mixlo {

const std::vector<const char*>& QOTurntableCopy::copiedKeyPaths() {
    static const std::vector<const char*> paths{"song.cuePoints",
                                                "song.songStart",
                                                "song.songEnd",
                                                "song.loopRegion",
                                                "song.manualBpm",
                                                "song.manualFirstDownBeatIndex",
                                                "autoLoopBeatInterval",
                                                "looping",
                                                "effects.lowEQ.currentValue",
                                                "effects.midEQ.currentValue",
                                                "effects.highEQ.currentValue",
                                                "effects.gain.currentValue",
                                                "preservesPitch",
                                                "reverse",
                                                "effects.filter.currentValue",
                                                "effects.pitch.currentValue",
                                                "effects.pitch.isEnabled",
                                                "fx1.type",
                                                "fx1.parameterValue",
                                                "fx1.wetDryValue",
                                                "fx1.enabled",
                                                "fx2.type",
                                                "fx2.parameterValue",
                                                "fx2.wetDryValue",
                                                "fx2.enabled",
                                                "fx3.type",
                                                "fx3.parameterValue",
                                                "fx3.wetDryValue",
                                                "fx3.enabled"};
    return paths;
}

void QOTurntableCopy::copyAttributesOfTurntable(Turntable* source, Turntable* toTurntable) {
    if (!source || !toTurntable) return;
    for (const char* path : copiedKeyPaths()) {
        // Values are copies already: collections are never shared between the decks.
        Value value = source->valueForKeyPath(path);
        if (!value.isNilOrNull()) toTurntable->setValueForKeyPath(value, path);
    }
    if (auto sync = MXSyncController::sharedSyncController()) sync->sync(toTurntable);
}

void QOTurntableCopy::copyTurntable(Turntable* source, Turntable* toTurntable) {
    if (!source || !toTurntable || !source->song() || !source->song()->loadingSuccess()) return;
    auto sourceTrack = source->songTrack().objectAs<QOTrack>();
    if (!sourceTrack) return;
    Ref<QOTrack> copy = sourceTrack->copy();
    if (!copy) return;
    const Value sourceID = source->song()->persistentID();
    const Value destinationID = toTurntable->song() ? toTurntable->song()->persistentID() : Value();
    if (sourceID.isString() && destinationID.isString() && sourceID.stringValue() == destinationID.stringValue()) {
        copyAttributesOfTurntable(source, toTurntable);
        return;
    }
    // Registered once per run and kept: a copy in progress is known only by its track's mark.
    struct CopyObserver {
        Ref<NotificationObserver> token = NotificationCenter::defaultCenter().addObserver(
            kMXTurntableCopyLoadingSuccess, nullptr, [](const Notification& notification) {
                auto* loaded = dynamic_cast<Turntable*>(notification.object);
                if (!loaded) return;
                Ref<Turntable> other = currentModel().otherTurntableTo(loaded);
                copyAttributesOfTurntable(other.get(), loaded);
            });
    };
    SharedInstance<CopyObserver>::get();
    copy->setAttribute(kTrackReplicateKey, Value(true));
    QOSongLoader::loadMediaObject(Value(copy), toTurntable, false);
}

}  // namespace mixlo
