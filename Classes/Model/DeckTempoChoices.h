// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

namespace mixlo {

class Turntable;

// What a deck's BPM panel offers for the loaded song: half and double its
// tempo (with those tempi) and going back to the analysed one.
struct BPMPanelChoices {
    bool half = false, twice = false, restoreAnalyzed = false;
    float halfBPM = 0, doubleBPM = 0;
    bool operator==(const BPMPanelChoices&) const = default;
};

// The tempo and beat-grid choices the deck panels offer, which the beat
// analysis decides. The shell installs the analysis' answers; while none is
// installed the panels offer nothing, no downbeat can be restored and the
// straight-tempo switch does nothing. Main thread.
class DeckTempoChoices {
public:
    virtual ~DeckTempoChoices() = default;
    virtual BPMPanelChoices bpmPanelChoices(Turntable& turntable) = 0;
    virtual bool canRestoreAnalyzedDownBeat(Turntable& turntable) = 0;
    virtual void toggleStraightTempoBeatAnalysis(Turntable& turntable) = 0;

    static DeckTempoChoices* current();
    static void setCurrent(DeckTempoChoices* choices);  // not retained; nullptr removes
};

}  // namespace mixlo
