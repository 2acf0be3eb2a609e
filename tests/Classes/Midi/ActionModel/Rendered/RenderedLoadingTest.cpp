// SPDX-License-Identifier: GPL-3.0-or-later
// Loading the next and previous queue entries from a deck's keys, heard.
#include "Classes/Model/MXModel.h"
#include "Classes/Tracks/Automix/QOAutomixController.h"
#include "Classes/Tracks/History/QOQueueController.h"
#include "Classes/Tracks/QOTrackFactory.h"
#include "RenderedActions.h"
#include "platform/runtime/Observation.h"
#include "tests/support/SignalMeasure.h"

namespace mixlo::test {
namespace {

constexpr double kTones[] = {440.0, 660.0};

class RenderedLoading : public RenderedActions {
protected:
    void TearDown() override {
        automix->setLoadingSource(0);
        for (const Value& v : model.turntables()) v.objectAs<Turntable>()->setSongTrack(Value());
        RenderedActions::TearDown();
    }
    Ref<QOQueueController> queue = QOQueueController::sharedInstance();
    Ref<QOAutomixController> automix = QOAutomixController::sharedInstance();
};

TEST_F(RenderedLoading, TheNextTrackKeyLoadsTheNextQueueEntryWhoseToneIsThenHeard) {
    queue->clear();
    for (int k = 0; k < 2; ++k) {
        const std::string file = (home.dir() / ("tone" + std::to_string(k) + ".wav")).string();
        ASSERT_TRUE(writeSineFile(file, {}, kTones[k], 20.0, 0.25f));
        queue->addTrack(QOTrackFactory::trackForMediaObject(Value(Url::fileURL(file))));
    }
    automix->setLoadingSource(1);  // the queue
    for (int k = 0; k < 2; ++k) {
        SCOPED_TRACE(k);
        Turntable& d = deck(2);
        d.setIsPlaying(false);
        double loadedAt = -1.0;
        Ref<Observation> loaded = d.observe("song.loadingSuccess", ObservingNew, [&](const Change& c) {
            if (c.newValue.boolValue()) loadedAt = now();
        });
        press("turntable2.loadNextTrack");
        run(0.1);
        ASSERT_TRUE(RunLoop::main().runUntil([&] { return loadedAt >= 0.0; }, 10.0));
        EXPECT_EQ(queue->count(), static_cast<std::size_t>(1 - k));
        press("turntable2.playPause");
        const std::size_t from = out[0].size();
        run(0.6);
        EXPECT_NEAR(zeroCrossingFrequency(out[0], kRate, from + frameAt(0.3)), kTones[k], 0.1);
        loaded->invalidate();
    }
}

}  // namespace
}  // namespace mixlo::test
