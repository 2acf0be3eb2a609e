// SPDX-License-Identifier: GPL-3.0-or-later
#include "TestClasses.h"

namespace mixlo::test {

MIXLO_DEFINE_CLASS(TestSong, Object) {
    builder.property("bpm", &TestSong::bpm, &TestSong::setBpm)
        .property("loadingSuccess", &TestSong::loadingSuccess, &TestSong::setLoadingSuccess)
        .property("loopRegion", &TestSong::loopRegion, &TestSong::setLoopRegion)
        .property("durationOfBeat", &TestSong::durationOfBeat)
        .dependsOn({"bpm"});
}

MIXLO_DEFINE_CLASS(TestEffect, Object) {
    builder.property("currentValue", &TestEffect::currentValue, &TestEffect::setCurrentValue);
}

MIXLO_DEFINE_CLASS(TestDeck, Object) {
    builder.property("song", &TestDeck::song, &TestDeck::setSong)
        .property("tempo", &TestDeck::tempo)
        .property("isPlaying", &TestDeck::isPlaying, &TestDeck::setIsPlaying)
        .property("cuePoints", &TestDeck::cuePoints)
        .property("displayBPM", &TestDeck::displayBPM)
        .dependsOn({"song.bpm", "tempo.currentValue"});
}

MIXLO_DEFINE_CLASS(TestModel, Object) { builder.property("deck", &TestModel::deck, &TestModel::setDeck); }

}  // namespace mixlo::test
