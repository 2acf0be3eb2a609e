// SPDX-License-Identifier: GPL-3.0-or-later
#include <gtest/gtest.h>

#include "Classes/App/Support/MXAnimation.h"

namespace mixlo {
namespace {

class Fader : public Object {
    MIXLO_OBJECT(Fader)
public:
    float level() const { return level_; }
    void setLevel(float v) { setAndNotify(level_, v, "level"); }

private:
    float level_ = 0.0f;
};
MIXLO_DEFINE_CLASS(Fader, Object) { builder.property("level", &Fader::level, &Fader::setLevel); }

class MXAnimationTest : public testing::Test {
protected:
    void SetUp() override { RunLoop::main().setClock(clock); }
    void TearDown() override { RunLoop::main().setClock(std::make_shared<SystemClock>()); }
    std::shared_ptr<ManualClock> clock = std::make_shared<ManualClock>();
};

TEST_F(MXAnimationTest, ReachesExactlyTheEndAndThenRunsItsCompletionOnce) {
    auto fader = make<Fader>();
    auto animation = MXAnimation::animationWithDuration(1.0);
    animation->setName("crossfadeRight");
    int completions = 0;
    float levelAtCompletion = -1.0f;
    animation->setCompletion([&] {
        ++completions;
        levelAtCompletion = fader->level();
    });
    animation->addObject(fader, "level", 0.2, 0.9);
    animation->startAnimation();
    RunLoop::main().advance(0.5);
    EXPECT_NEAR(fader->level(), 0.55f, 0.02f);
    EXPECT_TRUE(animation->isAnimating());
    EXPECT_EQ(completions, 0);
    RunLoop::main().advance(1.0);
    EXPECT_FALSE(animation->isAnimating());
    EXPECT_EQ(fader->level(), 0.9f);
    EXPECT_EQ(levelAtCompletion, 0.9f);
    EXPECT_EQ(completions, 1);
    EXPECT_EQ(animation->name(), "crossfadeRight");
}

TEST_F(MXAnimationTest, AStoppedAnimationStaysPutAndDoesNotComplete) {
    auto fader = make<Fader>();
    auto animation = MXAnimation::animationWithDuration(1.0);
    bool completed = false;
    animation->setCompletion([&] { completed = true; });
    animation->addObject(fader, "level", 0.0, 1.0);
    animation->startAnimation();
    RunLoop::main().advance(0.25);
    animation->stopAnimation();
    const float stoppedAt = fader->level();
    RunLoop::main().advance(2.0);
    EXPECT_EQ(fader->level(), stoppedAt);
    EXPECT_FALSE(completed);
}

}  // namespace
}  // namespace mixlo
