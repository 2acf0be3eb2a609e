// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <cstring>
#include <functional>
#include <memory>
#include <string>
#include <vector>

#include "Classes/Audio/MXTAudioController.h"
#include "Classes/Model/MXModel.h"
#include "Classes/Model/Song.h"
#include "Classes/Model/Turntable.h"
#include "platform/audio/OfflineRenderer.h"
#include "platform/runtime/RunLoop.h"
#include "platform/runtime/SharedInstance.h"
#include "tests/support/EngineTestRig.h"
#include "tests/support/SettleFeeders.h"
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
        // A shared audio controller is never given back: one that an earlier
        // test of this program installed is still bound to the shared model,
        // loads the same files and reports on the same decks as the engine made here.
        ASSERT_EQ(SharedInstance<QOAudioController>::existing(), nullptr)
            << "a test that installs the shared audio controller runs in a program of its own";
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
        // The shared model outlives this engine: what it reported (pre-cueing
        // possible on the four-channel device) must not reach later tests.
        resetModel();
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

    // "In the next slice", measured against the same run without the call:
    // `scene` sets the engine up and renders up to the moment of the call;
    // one slice more is rendered, that output is answered, and the engine
    // starts afresh (the fixture's own tear-down and set-up) for the run
    // with the call.
    std::vector<std::vector<float>> runWithoutTheCall(const std::function<void()>& scene) {
        scene();
        run(kSlice / kRate);
        std::vector<std::vector<float>> reference = std::move(out);
        out.clear();
        TearDown();
        SetUp();
        return reference;
    }
    // Up to the output frame `call` (where a call came between slices) the
    // run matches the reference bit for bit; the first frame of the slice
    // after it differs on one of the main channels.
    void expectChangedInTheNextSlice(const std::vector<std::vector<float>>& reference, std::size_t call) const {
        ASSERT_GE(out.size(), 2u);
        for (std::size_t c = 0; c < 2; ++c) {
            ASSERT_GT(reference[c].size(), call);
            ASSERT_GT(out[c].size(), call);
            EXPECT_EQ(std::memcmp(out[c].data(), reference[c].data(), call * sizeof(float)), 0)
                << "the runs differ before the call on channel " << c;
        }
        EXPECT_TRUE(std::memcmp(&out[0][call], &reference[0][call], sizeof(float)) != 0 ||
                    std::memcmp(&out[1][call], &reference[1][call], sizeof(float)) != 0)
            << "the first frame after the call is the one the run without it has";
    }

    void settleFeeders() { test::settleFeeders(*controller); }

    // The ramp fixture: a file whose every sample tells the file position it
    // came from (`perSecond` of value per second of file, small enough to stay
    // linear through the mix).
    static void writeRamp(const std::string& path, double seconds, double perSecond) {
        writeFile(path, seconds, [perSecond](std::int64_t i, float* frame) {
            frame[0] = frame[1] = static_cast<float>(perSecond * static_cast<double>(i) / kRate);
        });
    }
    // The output sample (first channel) that ends at `seconds` of output.
    double sampleAt(double seconds) const {
        const auto i = std::min<std::size_t>(static_cast<std::size_t>(std::llround(seconds * kRate)), out[0].size());
        return out[0][i - 1];
    }

    // A 120 BPM grid from the song's first frame: `beats` beats 0.5 s apart,
    // four to the bar, the first a down-beat.
    static void setGridAt120Bpm(Song& song, int beats = 16) {
        Array times;
        for (int i = 0; i < beats; ++i) times.push_back(Value(0.5 * i));
        song.setBeats(Value(times));
        song.setFirstDownBeatIndex(0);
        song.setTimeSignatureIndex(4);
        song.setManualBpm(120.0f);
    }

    // Whether two renders are the same, sample for sample, on both channels.
    static bool bitIdentical(const std::vector<std::vector<float>>& a, const std::vector<std::vector<float>>& b) {
        if (a.size() < 2 || b.size() < 2) return false;
        for (std::size_t c = 0; c < 2; ++c)
            if (a[c].size() != b[c].size() || std::memcmp(a[c].data(), b[c].data(), a[c].size() * sizeof(float)) != 0)
                return false;
        return true;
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
