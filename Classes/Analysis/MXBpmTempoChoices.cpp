// SPDX-License-Identifier: GPL-3.0-or-later
#include "Classes/Analysis/MXBpmTempoChoices.h"

#include "Classes/Analysis/MXBpmSavingUtils.h"
#include "Classes/Model/Song.h"
#include "Classes/Model/Turntable.h"

namespace mixlo {

BPMPanelChoices bpmPanelChoices(bool loaded, bool analysing, bool matchesAnalyzed, float bpm) {
    BPMPanelChoices choices;
    if (loaded && matchesAnalyzed) {
        const float half = bpm * 0.5f, twice = bpm * 2.0f;
        if (half > 50) {
            choices.half = true;
            choices.halfBPM = half;
        }
        if (twice < 200) {
            choices.twice = true;
            choices.doubleBPM = twice;
        }
    } else if (loaded && !analysing) {
        choices.restoreAnalyzed = true;
    }
    return choices;
}

BPMPanelChoices MXBpmTempoChoices::bpmPanelChoices(Turntable& turntable) {
    Song& song = *turntable.song();
    const bool loaded = song.loadingSuccess();
    const bool analysing = turntable.valueForKeyPath("song.processors.beatGridInfo.isProcessing").boolValue();
    const bool matches = loaded && MXBpmSavingUtils::analyzedBpmIsEqualToModelBpmOfTurntable(turntable);
    return mixlo::bpmPanelChoices(loaded, analysing, matches, song.bpm());
}

bool MXBpmTempoChoices::canRestoreAnalyzedDownBeat(Turntable& turntable) {
    return MXBpmSavingUtils::canRestoreAnalyzedDownBeatOfTurntable(turntable);
}

void MXBpmTempoChoices::toggleStraightTempoBeatAnalysis(Turntable& turntable) {
    MXBpmSavingUtils::toggleStraightTempoBeatAnalysisForTurntable(turntable);
}

}  // namespace mixlo
