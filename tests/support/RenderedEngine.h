// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

#include <gtest/gtest.h>

#include <algorithm>
#include <chrono>
#include <cmath>
#include <functional>
#include <memory>
#include <string>
#include <thread>
#include <vector>

#include "Classes/Audio/MXTAudioController.h"
#include "Classes/Decks/MXTResampler.h"
#include "Classes/Decks/QOTimePitchDirect.h"
#include "Classes/Model/MXModel.h"
#include "platform/audio/OfflineRenderer.h"
#include "platform/runtime/RunLoop.h"
#include "tests/support/EngineTestRig.h"
#include "tests/support/TestAudioFile.h"

namespace mixlo::test {

// The whole engine rendered offline in step with the main run loop's manual
// clock: every slice of audio is followed by the same span of virtual time,
// so the position timer, the sync timers and the scratch time-outs see the
// time the rendered audio shows. Between slices the decks' feeders and key-lock
// workers are given the moment they need, so nothing runs dry on a slow machine.
class RenderedEngine : public testing::Test {
protected:
    static constexpr double kRate = kSessionSampleRate;
    static constexpr std::uint32_t kSlice = 128;

    void SetUp() override {
        resetModel();
        RunLoop::main().setClock(clock);
        controller = make<MXTAudioController>(nullptr, make<StubAudioDevice>(4));
        controller->awakeFromNib();
        ASSERT_TRUE(controller->stopGraph());
        renderer = std::make_unique<OfflineRenderer>(*controller->graph(), 4, kSlice);
        ASSERT_TRUE(renderer->prepare());
    }
    void TearDown() override {
        for (const Value& v : model.turntables()) v.objectAs<Turntable>()->setIsPlaying(false);
        controller = nullptr;
        RunLoop::main().setClock(std::make_shared<SystemClock>());
    }

    // Loads a file onto a deck through the model and waits for the engine to report it.
    void load(int deck, const std::string& path) {
        Ref<Turntable> turntable = model.turntableNumber(deck);
        turntable->song()->setLoadingSuccess(false);
        turntable->song()->setURL(Value(Url::fileURL(path)));
        ASSERT_TRUE(RunLoop::main().runUntil([&] { return turntable->song()->loadingSuccess(); }, 10.0));
    }

    // Renders `seconds` slice by slice, advancing the clock after each; the
    // output channels are appended to `out`. `beforeSlice` (if given) runs
    // on the main thread before each slice with the time rendered so far.
    void run(double seconds, const std::function<void(double)>& beforeSlice = nullptr) {
        const auto slices = static_cast<std::int64_t>(std::llround(seconds * kRate / kSlice));
        for (std::int64_t i = 0; i < slices; ++i) {
            if (beforeSlice) beforeSlice(now());
            settleFeeders();
            auto slice = renderer->renderToMemory(kSlice);
            if (out.size() < slice.size()) out.resize(slice.size());
            for (std::size_t c = 0; c < slice.size(); ++c)
                out[c].insert(out[c].end(), slice[c].begin(), slice[c].end());
            RunLoop::main().advance(kSlice / kRate);
        }
    }
    // Seconds of audio rendered so far.
    double now() const { return out.empty() ? 0.0 : static_cast<double>(out[0].size()) / kRate; }

    void settleFeeders() {
        const auto deadline = std::chrono::steady_clock::now() + std::chrono::milliseconds(50);
        while (std::chrono::steady_clock::now() < deadline) {
            bool behind = false;
            for (const Ref<QOAudioTurntable>& deck : {controller->turntable1(), controller->turntable2()}) {
                QOAudioFilePlayer& player = *deck->player();
                if (!player.playing()) continue;
                if (player.nextTimeResetFrame() != QOAudioFilePlayer::kNoResetFrame) behind = true;
                const std::int64_t left =
                    static_cast<std::int64_t>(player.durationInSeconds() * kRate) - player.renderPosition();
                if (player.numFramesReady() < std::min<std::int64_t>(8192, std::max<std::int64_t>(left - 8, 0))) {
                    // A feeder that went to sleep with the ring not quite full waits to be woken.
                    player.wakeupReadThreadAndBlock(false);
                    behind = true;
                }
                // With key lock on, the stretcher's worker prepares the next output.
                const Ref<MXTResampler>& resampler = deck->varispeedControl();
                QOTimePitchDirect* unit = resampler ? resampler->timePitchUnit() : nullptr;
                if (unit && resampler->isKeyLockActive() && unit->isThreadWorking()) behind = true;
            }
            if (!behind) return;
            std::this_thread::sleep_for(std::chrono::microseconds(50));
        }
    }

    // A stereo 32-bit float WAV of `seconds` whose channels are given per frame.
    static void writeFile(const std::string& path, double seconds, const FrameWriter& frame) {
        std::string error;
        ASSERT_TRUE(writeAudioFile(path, {}, framesFromSeconds(seconds), frame, &error)) << error;
    }

    EngineTestHome home;
    MXModel& model = MXModel::sharedMXModel();
    std::shared_ptr<ManualClock> clock = std::make_shared<ManualClock>();
    Ref<MXTAudioController> controller;
    std::unique_ptr<OfflineRenderer> renderer;
    std::vector<std::vector<float>> out;
};

}  // namespace mixlo::test
