// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

#include "Classes/Keys/AppNotifications.h"
#include "Classes/MXAudioUnits/MXAbstractProcessingUnit.h"
#include "Classes/QOFilePlayer/MXAudioUnitPlayer.h"
#include "Classes/QOFilePlayer/MXPlayer.h"
#include "Classes/QOFilePlayer/MXPlayerCaching.h"
#include "Classes/QOFilePlayer/QOThreadClient.h"
#include "platform/runtime/ClassInfo.h"

namespace mixlo {

// Options of a player's options dictionary (boolean values).
inline constexpr const char* QOFilePlayerOptionIsOptimizedForPlaybackOnly = "isOptimizedForPlaybackOnly";
inline constexpr const char* QOFilePlayerOptionForceSynchrousLoading = "forceSynchrousLoading";
inline constexpr const char* QOFilePlayerOptionIsRecPlayer = "isRecPlayer";

// The base of the file players: a processing unit (a deck's varispeed unit
// pulls it) that is fed by a feeder thread and can also render into a mixer
// bus of its own. It declares the keys the controller binds by key path:
// "URL", "playing", "volume", "startFrameInSeconds", "fileLoaded",
// "durationInSeconds", "currentTimeInSeconds".
class QOAbstractFilePlayer : public MXAbstractProcessingUnit,
                             public MXPlayer,
                             public MXAudioUnitPlayer,
                             public MXPlayerCaching,
                             public QOThreadClient {
    MIXLO_OBJECT(QOAbstractFilePlayer)
public:
    QOAbstractFilePlayer(const StreamFormat& format, std::uint32_t maxFramesToRender)
        : MXAbstractProcessingUnit(format, maxFramesToRender) {}

    virtual float volume() const = 0;
};

}  // namespace mixlo
