// SPDX-License-Identifier: GPL-3.0-or-later
#include "tests/support/ModelTestRig.h"

#include <filesystem>

#include "Classes/Model/MXModel.h"
#include "Classes/Sampler/Presets/SamplerPresetDefaults.h"
#include "Classes/Settings/MXTDefaults.h"
#include "platform/runtime/Object.h"

namespace mixlo::test {

EngineTestHome::EngineTestHome()
    : TestHome("engine", {[this] { std::filesystem::create_directories(dir() / "Documents"); }, setMainThreadToCurrent,
                          [] {
                              registerSamplerPresetDefaults();
                              MXTDefaults::registerDefaults();
                          }}) {}

void resetModel() {
    MXModel& model = MXModel::sharedMXModel();
    for (const Value& v : model.turntables()) {
        v.objectAs<Turntable>()->setIsPlaying(false);
        v.objectAs<Turntable>()->song()->setBeats(Value());
        v.objectAs<Turntable>()->song()->setCurrentTime(0.0f);
    }
    Mixer& mixer = *model.mixer();
    mixer.setMasterCrossfade(0.5f);
    mixer.setCrossfadeAssignment1(1);
    mixer.setCrossfadeAssignment2(2);
    for (int channel = 1; channel <= 4; ++channel) mixer.setIsPrecueing(false, channel);
    mixer.setPreCueingPossible(false);
    mixer.setMasterVolume(1.0f);
    model.microphone()->setActive(false);
}

}  // namespace mixlo::test
