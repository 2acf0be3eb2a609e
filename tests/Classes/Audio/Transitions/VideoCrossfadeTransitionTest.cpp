// SPDX-License-Identifier: GPL-3.0-or-later
#include <gtest/gtest.h>

#include "Classes/Audio/Transitions/PQVideoTransition.h"
#include "Classes/Audio/Transitions/TransitionClasses.h"
#include "Classes/Model/MXModel.h"
#include "platform/runtime/ClassRegistry.h"
#include "platform/runtime/UserDefaults.h"

namespace mixlo {
namespace {

constexpr double kFrame = 1.0 / 60.0;

class VideoTransitionTest : public testing::Test {
protected:
    void SetUp() override {
        // Auto-sync would move the decks' tempo if the video transition asked for it.
        UserDefaults::standard().setObject(Value(true), "MXAutoSyncOnTransition");
        transition->setModel(model.get());
        model->mixer()->setMasterCrossfade(0.25f);
        UserDefaults::standard().setObject(Value(true), "PQVideoCrossfadeModeSeparate");
        model->mixer()->setMasterVideoCrossfade(0.5f);
        for (int n = 1; n <= 2; ++n) {
            auto deck = model->turntableNumber(n);
            deck->song()->setBpm(n == 1 ? 120.0f : 126.0f);
            deck->song()->setLoadingSuccess(true);
            deck->setIsPlaying(true);
        }
    }
    void TearDown() override {
        UserDefaults::standard().removeObject("MXAutoSyncOnTransition");
        UserDefaults::standard().removeObject("PQVideoCrossfadeModeSeparate");
    }
    float video() const { return model->mixer()->masterVideoCrossfade(); }
    static void advance(double seconds) { RunLoop::main().advance(seconds); }

    Ref<MXModel> model = make<MXModel>();
    Ref<PQVideoTransition> transition = make<PQVideoTransition>(3.0);
};

TEST_F(VideoTransitionTest, MovesOnlyTheVideoCrossfaderOverItsShareOfTheDuration) {
    struct Case {
        float from;
        MXTransitionDirection direction;
        float target;
        double seconds;
    } cases[] = {
        {0.5f, MXTransitionDirectionRight, 1.0f, 1.5},
        {0.5f, MXTransitionDirectionLeft, 0.0f, 1.5},
        {0.0f, MXTransitionDirectionMid, 0.5f, 1.5},
        {0.25f, MXTransitionDirectionRight, 1.0f, 2.25},
    };
    const float tempo2 = model->turntable2()->masterSpeed();
    for (const Case& c : cases) {
        SCOPED_TRACE(testing::Message() << "from " << c.from << " direction " << c.direction);
        model->mixer()->setMasterVideoCrossfade(c.from);
        if (c.direction == MXTransitionDirectionLeft) transition->crossfadeLeft();
        if (c.direction == MXTransitionDirectionRight) transition->crossfadeRight();
        if (c.direction == MXTransitionDirectionMid) transition->crossfadeMid();
        advance(c.seconds - 2 * kFrame);
        EXPECT_TRUE(transition->isAnimating());
        EXPECT_NE(video(), c.target);
        advance(3 * kFrame);
        EXPECT_FALSE(transition->isAnimating());
        EXPECT_EQ(video(), c.target);
        EXPECT_EQ(model->mixer()->masterCrossfade(), 0.25f);
    }
    EXPECT_FALSE(transition->shouldAutoSyncOnTransition());
    EXPECT_EQ(model->turntable2()->masterSpeed(), tempo2);
    EXPECT_FALSE(model->turntable1()->syncMode());
    EXPECT_FALSE(model->turntable2()->syncMode());
}

TEST_F(VideoTransitionTest, IsMadeByName) {
    registerTransitionClasses();
    Ref<Object> made = ClassRegistry::shared().create("PQVideoTransition", "MXTransition");
    EXPECT_NE(dynamic_cast<PQVideoTransition*>(made.get()), nullptr);
}

}  // namespace
}  // namespace mixlo
