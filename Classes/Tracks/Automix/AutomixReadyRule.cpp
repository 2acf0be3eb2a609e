// SPDX-License-Identifier: GPL-3.0-or-later
#include "Classes/Tracks/Automix/AutomixReadyRule.h"

#include "Classes/Keys/DefaultsKeys.h"
#include "Classes/Model/Song.h"
#include "Classes/Model/Turntable.h"
#include "platform/runtime/UserDefaults.h"

namespace mixlo {

// Every comparison is in single precision, as the song's times are.
bool AutomixReadyRule::isTurntableReadyForTransition(Turntable& deck, Turntable& otherDeck, UserDefaults& defaults) {
    Ref<Song> song = deck.song();
    Ref<Song> next = otherDeck.song();
    if (!song || !next || !song->loadingSuccess() || !next->loadingSuccess()) return false;
    const bool useStartEnd = defaults.boolForKey(kMXAutomixUseSongStartEndPoints);
    const float t = deck.currentAudioTime();
    const float duration = song->duration();
    const float end = song->songEnd();
    const float defaultEnd = song->defaultSongEnd();
    const float start = useStartEnd ? song->songStart() : 0.0f;
    if (useStartEnd && end != defaultEnd && t >= end) return true;
    if (end == defaultEnd && duration - t <= defaults.floatForKey(kMXAutomixVirtualOutPoint)) return true;
    return defaults.boolForKey(kMXAutomixLimitSongDuration) &&
           t - start > defaults.floatForKey(kMXAutomixMaxPlayTimeAllowed);
}

}  // namespace mixlo
