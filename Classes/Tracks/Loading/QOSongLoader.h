// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

#include "Classes/Model/Turntable.h"
#include "Classes/Tracks/TrackKeys.h"

namespace mixlo {

// The way every caller loads: forwards to the shared MXTSongLoader. Each
// answers true when the load started or waits for the user's confirmation.
// Undoable and animated have no effect. Main thread.
struct QOSongLoader {
    static bool loadMediaObject(const Value& object, Turntable* onTurntable, bool showingErrors, bool undoable = true,
                                bool animated = true);
    static bool loadMediaObjectOfType(const Value& object, std::uint32_t ofType, Turntable* onTurntable,
                                      bool showingErrors, bool undoable = true, bool animated = true);
};

}  // namespace mixlo
