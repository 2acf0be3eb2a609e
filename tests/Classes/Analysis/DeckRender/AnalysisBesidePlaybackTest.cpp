// SPDX-License-Identifier: GPL-3.0-or-later
#include <gtest/gtest.h>

#include "Classes/Analysis/MXProcessingTurntableController.h"
#include "platform/audio/RenderThread.h"
#include "tests/Classes/Analysis/Deck/DeckTestSupport.h"
#include "tests/support/RenderedEngine.h"
#include "tests/support/TempFolder.h"

namespace mixlo {
namespace {

class AnalysisBesidePlayback : public test::RenderedEngine {};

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

}  // namespace
}  // namespace mixlo
