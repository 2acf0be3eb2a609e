// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

// The engine as the benchmarks run it: the audio controller's graph on a
// stub device of four channels, stopped so that the benchmark pulls it, the
// limiter on, and both decks playing a file of their own at one rate.

#include <chrono>
#include <cstdint>
#include <functional>
#include <string>
#include <thread>
#include <utility>

#include "Classes/Audio/MXTAudioController.h"
#include "Classes/Decks/QOAudioTurntable.h"
#include "Classes/Model/MXModel.h"
#include "platform/runtime/RunLoop.h"
#include "platform/runtime/UserDefaults.h"
#include "tests/support/EngineTestRig.h"

namespace mixlo::bench {

// The home of every engine run in one program. The shared defaults keep the
// path of the config folder they first wrote to, and a second home would
// clear that folder: every later write of the defaults would fail.
inline const test::EngineTestHome& sharedEngineHome() {
    static const test::EngineTestHome home;
    return home;
}

// Writes deck `deck`'s file (1 or 2) at `path`.
using DeckFileWriter = std::function<void(const std::string& path, int deck)>;

// `device` (a stub of four channels when null) is left stopped; a benchmark
// that wants the device to pull starts the graph.
inline Ref<MXTAudioController> startTwoDeckEngine(const test::EngineTestHome& home, const DeckFileWriter& writeFile,
                                                  float rate, bool keyLock, Ref<AudioDevice> device = nullptr) {
    UserDefaults::standard().setObject(Value(true), "QOLimiterEnabled");
    MXModel& model = MXModel::sharedMXModel();
    if (!device) device = make<test::StubAudioDevice>(4);
    auto controller = make<MXTAudioController>(nullptr, std::move(device));
    controller->awakeFromNib();
    controller->stopGraph();
    controller->graph()->initialize();
    for (int deck = 1; deck <= 2; ++deck) {
        const std::string path = (home.dir() / ("deck" + std::to_string(deck) + ".wav")).string();
        writeFile(path, deck);
        // The shared model outlives a repetition: the last one's load must not
        // count as this one's.
        model.turntableNumber(deck)->song()->setLoadingSuccess(false);
        model.turntableNumber(deck)->song()->setURL(Value(Url::fileURL(path)));
        RunLoop::main().runUntil([&] { return model.turntableNumber(deck)->song()->loadingSuccess(); }, 10.0);
        model.turntableNumber(deck)->setPreservesPitch(keyLock);
        controller->turntableNumber(deck)->setTemporarySpeed(rate);
        model.turntableNumber(deck)->setIsPlaying(true);
    }
    std::this_thread::sleep_for(std::chrono::milliseconds(200));  // read-ahead buffers filled
    return controller;
}

// Render cycles in which a deck's key-lock output had nothing ready, both decks.
inline std::uint64_t dryCycles(MXTAudioController& controller) {
    std::uint64_t dry = 0;
    for (int deck = 1; deck <= 2; ++deck)
        if (QOTimePitchDirect* unit = controller.turntableNumber(deck)->varispeedControl()->timePitchUnit())
            dry += unit->dryCycles();
    return dry;
}

}  // namespace mixlo::bench
