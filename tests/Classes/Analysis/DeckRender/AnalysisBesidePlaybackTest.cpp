// SPDX-License-Identifier: GPL-3.0-or-later
#include <gtest/gtest.h>

#include <atomic>
#include <cstdlib>
#include <map>

#include "Classes/Analysis/MXBPMDetector.h"
#include "Classes/Analysis/MXKeyDetector.h"
#include "Classes/Analysis/MXProcessingTurntableController.h"
#include "Classes/Analysis/MXWaveformColorsProcessor.h"
#include "Classes/Analysis/MXWaveformProcessor.h"
#include "Classes/Analysis/MXZGainDetector.h"
#include "platform/audio/RenderThread.h"
#include "platform/runtime/ClassRegistry.h"
#include "tests/Classes/Analysis/Deck/DeckTestSupport.h"
#include "tests/support/LogCapture.h"
#include "tests/support/RenderedEngine.h"
#include "tests/support/TempFolder.h"

namespace mixlo {
namespace {

class AnalysisBesidePlayback : public test::RenderedEngine {};

// Every call made to a processor, by the thread it came on.
struct ThreadTally {
    std::atomic<int> calls{0}, onMainThread{0}, onRenderThread{0}, earlyDone{0};
    void note() {
        ++calls;
        if (isMainThread()) ++onMainThread;
        if (RenderThread::isCurrent()) ++onRenderThread;
    }
};

ThreadTally& tally() {
    static ThreadTally t;
    return t;
}

// A real processor that notes every call it gets, from its making to its
// end. With doneAfterBlocks it reports itself done that early, so that the
// early-finish path runs too.
template <class Real, int doneAfterBlocks = 0>
class ThreadChecked final : public Real {
public:
    ThreadChecked() { tally().note(); }
    ~ThreadChecked() override { tally().note(); }
    bool initWithAudioFormat(const StreamFormat& format, std::uint32_t maxFrames, std::int64_t total,
                             const Value& userData) override {
        tally().note();
        return Real::initWithAudioFormat(format, maxFrames, total, userData);
    }
    Value processBuffer(const AudioBufferList& buffer, std::uint32_t frames) override {
        tally().note();
        ++blocks_;
        return Real::processBuffer(buffer, frames);
    }
    bool isDoneProcessing() const override {
        tally().note();
        if (doneAfterBlocks > 0 && blocks_ >= doneAfterBlocks) return true;
        return Real::isDoneProcessing();
    }
    bool finishProcessing() override {
        tally().note();
        if (doneAfterBlocks > 0 && blocks_ == doneAfterBlocks) ++tally().earlyDone;
        return Real::finishProcessing();
    }
    Dictionary analyzeInfo() const override {
        tally().note();
        return Real::analyzeInfo();
    }
    double currentProgress() const override {
        tally().note();
        return Real::currentProgress();
    }

    // Registered under the real class's name, so that analyses make this one.
    static const ClassInfo& checkedClassInfo() {
        static const ClassInfo info = [] {
            ClassInfo i(Real::staticClassInfo().name(), &Real::staticClassInfo());
            i.setFactory([] { return Ref<Object>(new ThreadChecked()); });
            return i;
        }();
        return info;
    }

private:
    int blocks_ = 0;
};

// Every processor of a deck's analysis is made, fed, asked and released on
// the deck's analysis thread: never on the main thread, never on a render
// thread, while the other deck plays. The loudness meter finishes early, so
// the early results travel to the deck too.
TEST_F(AnalysisBesidePlayback, ProcessorsAreCalledOnlyOnTheAnalysisThread) {
    test::registerDeckTestClasses();
    for (const ClassInfo* info :
         {&ThreadChecked<MXBPMDetector>::checkedClassInfo(), &ThreadChecked<MXKeyDetector>::checkedClassInfo(),
          &ThreadChecked<MXZGainDetector, 3>::checkedClassInfo(),
          &ThreadChecked<MXWaveformProcessor>::checkedClassInfo(),
          &ThreadChecked<MXWaveformColorsProcessor>::checkedClassInfo()})
        ClassRegistry::shared().registerClass(*info);
    TempFolder folder;
    const std::string playing = folder / "playing.wav";
    const std::string analysed = folder / "analysed.wav";
    writeFile(playing, 20.0, [](std::int64_t i, float* frame) {
        frame[0] = frame[1] = 0.25f * std::sin(static_cast<float>(i) * 0.05f);
    });
    test::writeDrums(analysed, 124.0, 12.0);

    auto controller = make<MXProcessingTurntableController>(model.turntable2());
    load(1, playing);
    model.turntable1()->setIsPlaying(true);
    run(0.2);
    load(2, analysed);
    Ref<QOAudioProcessor> analysis = controller->processor();
    ASSERT_TRUE(analysis);
    for (int second = 0; second < 18 && !analysis->isFinished(); ++second)
        run(1.0, [](double) { RunLoop::main().runOnce(); });
    ASSERT_TRUE(test::waitFor([&] { return analysis->isFinished(); }, 120.0));
    analysis = nullptr;
    controller->shutdown();
    registerAnalysisClasses();

    EXPECT_EQ(tally().onMainThread, 0);
    EXPECT_EQ(tally().onRenderThread, 0);
    EXPECT_GT(tally().calls, 100);  // 17 blocks, each fed to and asked of up to 5 processors
    EXPECT_EQ(tally().earlyDone, 1);
    const Ref<Song> song = model.turntable2()->song();
    EXPECT_TRUE(song->processingSuccess());
    for (const char* key : {"beatGridInfo", "newGainInfo", "keyInfo", "waveInfo", "waveColorsInfo"}) {
        const Value info =
            model.turntable2()->valueForKeyPath(std::string("song.processors.") + key + ".processedAnalyzeInfo");
        EXPECT_EQ(info.kind(), Value::Kind::Dictionary) << key;
    }
}

// Deck 1 plays through the engine while deck 2's song is analysed: the
// render thread neither allocates nor waits on a lock the whole time.
TEST_F(AnalysisBesidePlayback, RenderPathStaysCleanWhileTheOtherDeckAnalyses) {
    test::registerDeckTestClasses();
    TempFolder folder;
    const std::string playing = folder / "playing.wav";
    const std::string analysed = folder / "analysed.wav";
    writeFile(playing, 20.0, [](std::int64_t i, float* frame) {
        frame[0] = frame[1] = 0.25f * std::sin(static_cast<float>(i) * 0.05f);
    });
    test::writeDrums(analysed, 124.0, 25.0);

    auto controller = make<MXProcessingTurntableController>(model.turntable2());
    load(1, playing);
    model.turntable1()->setIsPlaying(true);
    run(0.2);
    RenderThread::resetCounters();
    load(2, analysed);
    ASSERT_TRUE(controller->processor());
    Ref<QOAudioProcessor> analysis = controller->processor();
    bool reachedEnd = false;
    for (int second = 0; second < 18 && !reachedEnd; ++second) {
        run(1.0, [](double) { RunLoop::main().runOnce(); });
        reachedEnd = analysis->isFinished();
    }
    // Finish the analysis if rendering outran it; the counters cover what was rendered.
    const auto counters = RenderThread::counters();
    EXPECT_GT(analysis->currentProgress(), 0.0f);  // it ran while the engine rendered
    ASSERT_TRUE(test::waitFor([&] { return analysis->isFinished(); }, 120.0));
    EXPECT_EQ(counters, RenderThread::Counters{});
    EXPECT_GT(now(), 1.0);
    EXPECT_TRUE(model.turntable1()->isPlaying());
    EXPECT_NEAR(model.turntable2()->song()->bpm(), 124.0f, 0.05f);
    controller->shutdown();
}

// A FLAC or Ogg file loaded over a deck that plays is analysed to the same
// results as on an idle deck, and nothing the analysis makes is dropped.
TEST_F(AnalysisBesidePlayback, AFileLoadedOverAPlayingDeckGetsTheSameResultsAsOnAnIdleDeck) {
    test::registerDeckTestClasses();
    test::LibrariesInPlace libraries;
    TempFolder folder;
    const std::string wav = folder / "drums.wav";
    test::writeDrums(wav, 124.0, 30.0);
    ASSERT_EQ(std::system(("sox '" + wav + "' '" + (folder / "drums.flac") + "' && ffmpeg -loglevel error -i '" + wav +
                           "' '" + (folder / "drums.ogg") + "'")
                              .c_str()),
              0);
    const char* keys[] = {"beatGridInfo", "newGainInfo", "keyInfo", "waveInfo", "waveColorsInfo"};
    for (const char* extension : {"flac", "ogg"}) {
        SCOPED_TRACE(extension);
        std::map<std::string, Value> results[2];
        for (bool playing : {false, true}) {
            test::LogCapture log;
            auto controller = make<MXProcessingTurntableController>(model.turntable2());
            load(2, wav);
            model.turntable2()->setIsPlaying(playing);
            run(0.3);
            ASSERT_EQ(model.turntable2()->isPlaying(), playing);
            load(2, folder / (std::string("drums.") + extension));
            Ref<QOAudioProcessor> analysis = controller->processor();
            ASSERT_TRUE(analysis);
            for (int slice = 0; slice < 120 && !analysis->isFinished(); ++slice)
                run(0.5, [](double) { RunLoop::main().runOnce(); });
            ASSERT_TRUE(test::waitFor([&] { return analysis->isFinished(); }, 120.0));
            model.turntable2()->setIsPlaying(false);
            controller->shutdown();
            for (const char* key : keys)
                results[playing][key] = model.turntable2()->valueForKeyPath(std::string("song.processors.") + key +
                                                                            ".processedAnalyzeInfo");
            for (const auto& line : log.lines) EXPECT_EQ(line.find("exceeds"), std::string::npos) << line;
        }
        for (const char* key : keys) {
            EXPECT_EQ(results[1][key].kind(), Value::Kind::Dictionary) << key;
            EXPECT_TRUE(results[0][key] == results[1][key]) << key;
        }
    }
}

}  // namespace
}  // namespace mixlo
