// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

#include "Classes/Model/DeckTempoChoices.h"

namespace mixlo {

// The BPM panel's rule: with the song's shown tempo equal to the analysed
// one, half when it is above 50 BPM and double when that is below 200;
// otherwise, with a song loaded and its grid analysis done, going back to
// the analysed tempo; nothing more without a song.
BPMPanelChoices bpmPanelChoices(bool loaded, bool analysing, bool matchesAnalyzed, float bpm);

// The deck panels' tempo and grid choices as the BPM-saving rules answer them.
class MXBpmTempoChoices final : public DeckTempoChoices {
public:
    BPMPanelChoices bpmPanelChoices(Turntable& turntable) override;
    bool canRestoreAnalyzedDownBeat(Turntable& turntable) override;
    void toggleStraightTempoBeatAnalysis(Turntable& turntable) override;
};

}  // namespace mixlo
