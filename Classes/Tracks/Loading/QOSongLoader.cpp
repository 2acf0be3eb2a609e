// SPDX-License-Identifier: GPL-3.0-or-later
#include "Classes/Tracks/Loading/QOSongLoader.h"

#include "Classes/Tracks/Loading/MXTSongLoader.h"

namespace mixlo {

bool QOSongLoader::loadMediaObject(const Value& object, Turntable* onTurntable, bool showingErrors, bool undoable,
                                   bool animated) {
    return loadMediaObjectOfType(object, kTrackMediaTypeAny, onTurntable, showingErrors, undoable, animated);
}

bool QOSongLoader::loadMediaObjectOfType(const Value& object, std::uint32_t ofType, Turntable* onTurntable,
                                         bool showingErrors, bool, bool) {
    return MXTSongLoader::sharedInstance().loadMediaObject(object, ofType, onTurntable, showingErrors);
}

}  // namespace mixlo
