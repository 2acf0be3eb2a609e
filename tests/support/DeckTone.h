// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

#include <cmath>
#include <string>

#include "Classes/Model/MXModel.h"
#include "platform/runtime/RunLoop.h"
#include "tests/support/TestAudioFile.h"

namespace mixlo::test {

// The RMS of the tone below at unity gain.
inline const double kDeckToneRms = 0.5 / std::sqrt(2.0);

// Writes a 1 kHz tone at half scale to `path`, plays it on deck 1 with the
// crossfader on its side (unity gain in the main mix) and waits until a
// second and a half of it has played, so that a level taken over the last
// second is all tone. False when it does not load or play within 10 s each.
inline bool playToneOnDeckOne(const std::string& path) {
    if (!writeSineFile(path, {}, 1000.0, 30.0, 0.5f)) return false;
    MXModel& model = MXModel::sharedMXModel();
    Ref<Turntable> deck = model.turntable1();
    deck->song()->setURL(Value(Url::fileURL(path)));
    if (!RunLoop::main().runUntil([&] { return deck->song()->loadingSuccess(); }, 10.0)) return false;
    model.mixer()->setMasterCrossfade(0.0f);
    deck->setIsPlaying(true);
    return RunLoop::main().runUntil([&] { return deck->currentAudioTime() > 1.5f; }, 10.0);
}

}  // namespace mixlo::test
