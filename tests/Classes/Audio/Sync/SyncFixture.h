// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

#include <gtest/gtest.h>

#include <cmath>
#include <memory>

#include "Classes/Model/MXModel.h"
#include "Classes/Model/TurntableSyncAdditions.h"
#include "tests/Classes/Audio/Sync/SimulatedPlayhead.h"

namespace mixlo {

// Two model decks with simulated playheads on a manual clock.
class SyncFixture : public testing::Test {
protected:
    // A loaded song with an even grid of `bpm` starting at `firstBeat`, 4 beats a bar.
    static void loadGrid(Turntable& deck, float bpm, double firstBeat = 0.0) {
        Array beats;
        for (double t = firstBeat; t < 600.0; t += 60.0 / bpm) beats.push_back(Value(static_cast<float>(t)));
        Ref<Song> song = deck.song();
        song->setBeats(Value(beats));
        song->setTimeSignatureIndex(4);
        song->setFirstDownBeatIndex(0);
        song->setBpm(bpm);
        song->setDuration(600.0f);
        song->setLoadingSuccess(true);
    }
    static void advance(double seconds) { RunLoop::main().advance(seconds); }

    // Real seconds until the deck's next beat.
    static double timeToNextBeat(Turntable& deck) {
        const float p = deck.currentAudioTime();
        const float next = TurntableSyncAdditions::closestBeatForTime(deck, p, 4);
        return (next - p) / deck.temporarySpeed();
    }
    // How far deck 2's beats sit from deck 1's, in seconds, wrapped to half a beat.
    double phaseError(double beatPeriod) {
        double e = timeToNextBeat(*deck2) - timeToNextBeat(*deck1);
        return e - beatPeriod * std::round(e / beatPeriod);
    }

    Ref<MXModel> model = make<MXModel>();
    Ref<Turntable> deck1 = model->turntable1();
    Ref<Turntable> deck2 = model->turntable2();
    std::unique_ptr<SimulatedPlayhead> playhead1 = std::make_unique<SimulatedPlayhead>(*deck1);
    std::unique_ptr<SimulatedPlayhead> playhead2 = std::make_unique<SimulatedPlayhead>(*deck2);
};

}  // namespace mixlo
