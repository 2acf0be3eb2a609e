// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

#include <cstddef>
#include <cstdint>
#include <memory>
#include <optional>
#include <vector>

#include "platform/runtime/Error.h"

namespace mixlo {

// Finds the tempo, a constant-tempo grid of eighth-note marks, the first
// down-beat and the onsets of the audio fed to it. Every position is a frame
// counted from the first frame fed since creation or reset.
class BeatTracker {
public:
    struct Onset {
        std::int64_t frame = 0;
        // The onset's strength against the body of the track: its detection
        // peak over the 90th percentile of all peaks, at most 1.
        float energy = 0.0f;
    };

    virtual ~BeatTracker() = default;

    // Forgets everything fed and found, ready for another track.
    virtual void reset() = 0;
    // Feeds frames of each channel.
    virtual void process(const float* const* channels, std::size_t frames) = 0;
    // The tempo estimate of the most recent stretch while audio is fed, in
    // BPM; empty until enough audio came.
    virtual std::optional<float> runningEstimate() const = 0;
    // Ends the audio and tracks the beats; false when nothing was fed.
    virtual bool finish() = 0;
    virtual const std::vector<Onset>& onsets() const = 0;
    // The next computeGrid() tracks the tempo again, held near this one (in
    // quarter notes per minute), and keeps the grid at it. 0 clears the hint.
    virtual void setTempoHint(float bpm) = 0;
    // Fits one tempo and phase to the tracked beats and lays the grid over
    // the audio fed. With useStart a mark lands exactly on startFrame, which
    // may lie outside the audio. False before finish().
    virtual bool computeGrid(std::int64_t startFrame, bool useStart) = 0;

    // The grid of the last computeGrid(): marks are eighth notes, eight per
    // 4/4 bar.
    virtual int markCount() const = 0;
    virtual std::optional<std::int64_t> markPosition(int index) const = 0;
    // Quarter notes per minute; 0 without a grid.
    virtual float overallTempo() const = 0;
    // Marks per bar: always 8.
    virtual int timeSignature() const = 0;
    // Index of the first mark that starts a bar, below marksPerBar.
    virtual int firstDownBeat(int marksPerBar) const = 0;
};

// A tracker on Queen Mary DSP: a complex spectral-difference detection
// function (hop 256 frames at 22050 Hz, scaled with the rate), its tempo and
// beat tracker, a constant-tempo fit to its beats whose period is then sought
// again over the whole track (where the detection function, folded at it,
// peaks highest) and refined between hops, its phase settled on the attacks
// in the audio (to a sixteenth of a hop), and its down-beat finder. Without
// a hint the tempo is taken in the octave 75 <= BPM < 150, or its double
// where that is at most 170 BPM and the points half-way between the beats
// are nearly as strong as the beats. Fails for a rate outside
// 8000 ... 192000 Hz or no channels or more than two.
std::unique_ptr<BeatTracker> makeBeatTracker(double sampleRate, std::uint32_t channels, Ref<Error>* error);

}  // namespace mixlo
