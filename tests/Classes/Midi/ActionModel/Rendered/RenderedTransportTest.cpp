// SPDX-License-Identifier: GPL-3.0-or-later
// Sync and sample recording heard and written.
#include <filesystem>

#include "Classes/Model/Recorder.h"
#include "RenderedActions.h"
#include "platform/runtime/AppFolders.h"
#include "tests/support/SignalMeasure.h"

namespace mixlo::test {
namespace {

namespace fs = std::filesystem;

// A click: a 2 kHz burst from its first sample, gone in a few milliseconds.
float click(double sinceBeat) {
    if (sinceBeat < 0.0 || sinceBeat > 0.01) return 0.0f;
    return 0.8f * static_cast<float>(std::cos(2.0 * M_PI * 2000.0 * sinceBeat) * std::exp(-sinceBeat / 0.002));
}

// Onsets (seconds) of the clicks in one output channel: the first crossing of
// a fifth of the channel's peak after at least 0.2 s of quiet.
std::vector<double> onsets(const std::vector<float>& samples, std::size_t from) {
    const float threshold = 0.2f * peak(samples, from);
    std::vector<double> found;
    std::int64_t last = -1'000'000;
    for (std::size_t i = std::max<std::size_t>(from, 1); i < samples.size(); ++i) {
        const float a = std::fabs(samples[i - 1]), b = std::fabs(samples[i]);
        if (b < threshold || a >= threshold) continue;
        if (static_cast<std::int64_t>(i) - last > 8820)
            found.push_back(secondsFromFrames(static_cast<double>(i - 1) + (threshold - a) / (b - a)));
        last = static_cast<std::int64_t>(i);
    }
    return found;
}

class RenderedTransport : public RenderedActions {
protected:
    // A click track on one output channel with its grid on the deck's song.
    void loadClickTrack(int n, double bpm, double firstBeat) {
        const std::string path = (home.dir() / ("clicks" + std::to_string(n) + ".wav")).string();
        const int channel = n - 1;
        const double period = 60.0 / bpm;
        writeFile(path, 40.0, [&](std::int64_t i, float* frame) {
            const double t = static_cast<double>(i) / kRate - firstBeat;
            frame[channel] = t < 0.0 ? 0.0f : click(t - period * std::floor(t / period));
            frame[1 - channel] = 0.0f;
        });
        load(n, path);
        Array beats;
        for (double t = firstBeat; t < 40.0; t += period) beats.push_back(Value(static_cast<float>(t)));
        Song& song = *deck(n).song();
        song.setBeats(Value(beats));
        song.setTimeSignatureIndex(4);
        song.setFirstDownBeatIndex(0);
        song.setBpm(static_cast<float>(bpm));
    }
};

TEST_F(RenderedTransport, AShortSyncPressLocksA123BpmDeckOntoTheMastersClicks) {
    loadClickTrack(1, 120.0, 0.10);
    loadClickTrack(2, 123.0, 0.33);
    deck(1).setIsPlaying(true);
    deck(2).setIsPlaying(true);
    run(1.0);
    press("turntable2.bpmSync");
    run(16.0);  // eight bars of the master
    EXPECT_TRUE(deck(2).syncMode());
    const std::size_t measured = out[0].size();
    run(8.0);
    const std::vector<double> master = onsets(out[0], measured), slave = onsets(out[1], measured);
    ASSERT_GE(master.size(), 15u);
    ASSERT_GE(slave.size(), 15u);
    std::vector<double> errors;
    for (double t : slave) {
        double nearest = 1.0;
        for (double m : master) nearest = std::min(nearest, std::fabs(m - t));
        errors.push_back(nearest);
    }
    std::sort(errors.begin(), errors.end());
    EXPECT_LT(errors[errors.size() / 2], 0.005) << "median";
    EXPECT_LT(errors.back(), 0.015) << "max";
}

TEST_F(RenderedTransport, HoldingRecordSampleTwiceWritesTwoNumberedSamplesOfTheHeldLength) {
    loadClicks(1);
    Recorder& recorder = *deck(1).recorder();
    for (int take = 1; take <= 2; ++take) {
        SCOPED_TRACE(take);
        write("turntable1.recordSample", 127);
        EXPECT_TRUE(deck(1).isPlaying());
        EXPECT_TRUE(recorder.isRecording());
        run(2.0);
        write("turntable1.recordSample", 0);
        EXPECT_FALSE(recorder.isRecording());
        EXPECT_FALSE(deck(1).isPlaying()) << "the press started the deck: the release stops it";
        run(0.1);
        ASSERT_TRUE(RunLoop::main().runUntil([&] { return !recorder.isProcessing(); }, 10.0));
    }
    const fs::path documents = AppFolders::documents();
    EXPECT_FALSE(fs::exists(documents / "Sample.aif"));
    for (const char* name : {"Sample 1.aif", "Sample 2.aif"}) {
        ASSERT_TRUE(fs::exists(documents / name)) << name;
        EXPECT_NEAR(measuredDuration((documents / name).string()), 2.0, secondsFromFrames(kSlice)) << name;
    }
}

}  // namespace
}  // namespace mixlo::test
