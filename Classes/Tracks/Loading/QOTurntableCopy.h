// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

#include "Classes/Model/Turntable.h"

namespace mixlo {

// Duplicates one deck onto the other: the same track is loaded on the
// destination (without a jump to its start point or an automatic start)
// and, once loaded, the destination takes the source's cue points, start
// and end, loop, manual tempo and down-beat, equaliser, gain, filter, pitch
// and effect slots, and is synchronised. Main thread.
struct QOTurntableCopy {
    // The key paths copied, in order, relative to a deck.
    static const std::vector<const char*>& copiedKeyPaths();

    static void copyTurntable(Turntable* source, Turntable* toTurntable);
    // Copies the values a deck has onto another now and synchronises it.
    static void copyAttributesOfTurntable(Turntable* source, Turntable* toTurntable);
};

}  // namespace mixlo
