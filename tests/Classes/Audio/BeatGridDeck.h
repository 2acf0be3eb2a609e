// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

#include <gtest/gtest.h>

#include "Classes/Model/Song.h"
#include "Classes/Model/Turntable.h"

namespace mixlo::test {

// A deck whose play position the test sets.
class FixedPosition : public TurntableAudioTimeDelegate {
public:
    float seconds = 0.0f;
    float currentAbsoluteTimeForTurntable(Turntable&) override { return seconds; }
};

// A deck with beats every 0.5 s from 0 to 7.5 s in 4/4, down-beats at 0.5,
// 2.5, 4.5 and 6.5 s, and its play position in the test's hands.
template <class Base = testing::Test>
class BeatGridDeck : public Base {
protected:
    void SetUp() override {
        deck->setAudioTimeDelegate(&position);
        Array beats;
        for (int i = 0; i < 16; ++i) beats.push_back(Value(0.5 * i));
        deck->song()->setBeats(Value(beats));
        deck->song()->setFirstDownBeatIndex(1);
        deck->song()->setTimeSignatureIndex(4);
    }
    Ref<Turntable> deck = make<Turntable>(1);
    FixedPosition position;
};

}  // namespace mixlo::test
