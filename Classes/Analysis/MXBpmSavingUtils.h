// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

#include <cstdint>
#include <optional>
#include <string>

#include "Classes/Model/Turntable.h"

namespace mixlo {

// The user's corrections of tempo and beat grid on a deck, and which tempo
// to show for a track. Manual values live on the song and in the track's
// user data; a change that needs a new grid posts "MXAnalysisNeedsUpdate"
// for the deck. Beats, time signature and down-beat indices are those of
// the song's quarter-note grid. Main thread.
struct MXBpmSavingUtils {
    // Taps this far from a beat or more move the grid (when the deck is stopped).
    static constexpr float kGridMoveDistance = 0.0185f;  // seconds
    static constexpr double kBeatShiftStep = 0.003;      // seconds

    // Tempo queries: numbers or nil.
    static Value analyzedBpmForTrack(TrackAttributes* track);
    static Value manualBpmForTrack(TrackAttributes* track);
    static Value bpmForTrack(TrackAttributes* track);
    static Value displayedBPMForTrack(TrackAttributes* track);
    // "%.0f" of displayedBPMForTrack.
    static std::optional<std::string> displayedBPMValueForTrack(TrackAttributes* track);
    static bool analyzedBpmIsEqualToModelBpmOfTurntable(Turntable& turntable);
    static bool canRestoreBPM(Turntable& turntable);
    static bool isBPMValueManuallyTappedOfTurntable(Turntable& turntable);
    static bool canRestoreAnalyzedDownBeatOfTurntable(Turntable& turntable);
    static float modelBpmForTurntable(Turntable& turntable);

    // Tempo edits.
    static void saveManualBpmForTurntable(Turntable& turntable);
    static void scaleBpmOfTurntable(Turntable& turntable, float withFactor);
    static void restoreAnaylzedBpmOfTuntable(Turntable& turntable);

    // Grid edits.
    static void updateBeatGridForTurntable(Turntable& turntable, std::optional<float> withDownBeat);
    static void setDownBeatForTurntable(Turntable& turntable, float withDownBeatTime, bool alwaysUpdateGrid);
    static void setDownBeatForTurntable(Turntable& turntable);
    static void setBeatShiftForTurntable(Turntable& turntable);
    static void shiftBeatsLeftForTurntable(Turntable& turntable);
    static void shiftBeatsRightForTurntable(Turntable& turntable);
    static void toggleStraightTempoBeatAnalysisForTurntable(Turntable& turntable);
    static void revertManualBeatTimeOfTurntable(Turntable& turntable);
    static void restoreAnalyzedDownBeatOfTuntable(Turntable& turntable);

    // Reset the song's value and drop it from the user data of the title ID.
    static void removeManualBpmForPersistentID(const std::string& titleID, Turntable& onTurntable);
    static void removeManualFirstDownBeatForPersistentID(const std::string& titleID, Turntable& onTurntable);
    static void removeManualGridStartPointForPersistentID(const std::string& titleID, Turntable& onTurntable);
    static void removeManualBeatTimeForPersistentID(const std::string& titleID, Turntable& onTurntable);
};

}  // namespace mixlo
