// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

#include <vector>

#include "Classes/App/Support/QOTimeRange.h"
#include "Classes/Model/Song.h"
#include "Classes/Model/Turntable.h"

namespace mixlo {

// Cue marks of a song in seconds; 0 is a mark not shown.
struct QOWaveformCuepoints {
    float cue1 = 0, cue2 = 0, cue3 = 0, start = 0, end = 0;
};

// What a deck's waveform renderers read of the deck, its song and the
// song's analysis results, each answer read at the call. Main thread only.
class QOWaveformDataProvider : public Object {
    MIXLO_OBJECT(QOWaveformDataProvider)
public:
    enum LoopStatus { LoopSet = 0, LoopBeingSet = 1, NoLoop = 2 };

    explicit QOWaveformDataProvider(Ref<Turntable> turntable) : m_turntable(std::move(turntable)) {}

    double currentTime() const;
    // The loaded song's duration in seconds (0 without a song).
    float songDuration() const;
    float tempo() const;
    // The deck's hand-on-the-record state, as the strips zoom by it.
    bool handOnVinyl() const;
    // The deck scratches or ramps its speed (the picture follows it exactly then).
    bool isScratchingOrRamping() const;
    float temporarySpeed() const;
    bool isNeedleBeingDragged() const;
    // The deck slips: where its play position returns to when it ends.
    bool shouldShowSecondaryMarker() const;
    float secondaryMarkerTime() const;
    float currentDraggedNeedlePosition() const;

    float bpm() const;
    // The song's normalised beat grid in seconds; empty without one, or
    // without a beat after the first downbeat and its bar. Valid until the
    // next call.
    const std::vector<double>& beats() const;
    std::int64_t firstDownBeatIndex() const;
    int timeSignatureIndex() const;
    bool isRecoring() const;
    // From the recording's start to the play position, in order.
    QOTimeRange recordingRegion() const;

    QOWaveformCuepoints cuepoints() const;
    int loopStatus() const;
    QOTimeRange loopRegion() const;

    // The analysis dictionaries: the final one once the analysis is done,
    // else the growing one; nil without analysis. The same dictionary comes
    // back until the analysis stores a new one.
    Value currentWaveDictionary() const;
    Value currentWaveColorsDictionary() const;

    // Moves the deck to a song position: onto a cue point within the finger's
    // reach (seconds) unless the deck syncs, else onto the beat-aligned
    // position while it plays, else the position itself.
    void setSongPosition(float position, float withFingerDeltaInSeconds = 0);
    // The song's cue point, start or set end nearest to the position; 0 when
    // none lies within the song's duration.
    float closestCuePointToSongPosition(float position) const;
    // The downbeat nearest to the time, shifted by the play position's own
    // offset from its nearest downbeat, within the song.
    static float beatSynchronizedPositionForTurntable(Turntable& turntable, float atTime);
    // Presses (or releases) the deck's beat slice region + 1 on the action
    // model; other regions send nothing.
    void bounceOnRegion(unsigned region, bool keyDown);

private:
    struct GridCache {
        bool valid = false;
        Ref<Song> song;
        Value rawBeats;
        std::int64_t first = 0, manualFirst = -1;
        int signature = 0;
        std::vector<double> beats;
        std::int64_t firstDownBeat = 0;
    };
    void refreshGrid() const;
    mutable GridCache m_grid;
    Value currentDictionary(std::string_view key) const;

    Ref<Turntable> m_turntable;
};

}  // namespace mixlo
