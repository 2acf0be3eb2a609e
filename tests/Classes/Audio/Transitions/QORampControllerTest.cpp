// SPDX-License-Identifier: GPL-3.0-or-later
#include <gtest/gtest.h>

#include "Classes/Audio/Transitions/MXRandomTransition.h"
#include "Classes/Audio/Transitions/QORampController.h"
#include "Classes/Model/MXModel.h"
#include "platform/runtime/NotificationCenter.h"
#include "platform/runtime/UserDefaults.h"

namespace mixlo {
namespace {

constexpr double kFrame = 1.0 / 60.0;

class RampController : public testing::Test {
protected:
    void SetUp() override {
        UserDefaults::standard().removeObject("MXTransitionName");
        UserDefaults::standard().setObject(Value(3.0f), "MXAutomaticCrossfadeDuration");
        for (const char* name : {"MXTransitionDidEnd", "MXTransitionDidSop"}) {
            observers.push_back(
                NotificationCenter::defaultCenter().addObserver(name, nullptr, [this](const Notification& n) {
                    posted.push_back(n.name + ":" + n.userInfo.get("MXTransitionDirection").stringValue());
                }));
        }
    }
    float crossfader() const { return model->mixer()->masterCrossfade(); }
    static void advance(double seconds) { RunLoop::main().advance(seconds); }

    Ref<MXModel> model = make<MXModel>();
    Ref<QORampController> ramp = make<QORampController>(model.get());
    std::vector<Ref<NotificationObserver>> observers;
    std::vector<std::string> posted;
};

TEST_F(RampController, CrossfadeRightReachesExactlyTheEndAtItsDuration) {
    model->mixer()->setMasterCrossfade(0.0f);
    ramp->a_crossfadeRight(Value());
    ASSERT_TRUE(ramp->isRamping());
    advance(1.5);
    EXPECT_NEAR(crossfader(), 0.5f, 0.01f);

    // A second request in the same direction while it runs changes nothing.
    ramp->a_crossfadeRight(Value());
    advance(1.5);
    EXPECT_EQ(crossfader(), 1.0f);
    advance(kFrame);
    EXPECT_EQ(crossfader(), 1.0f);
    EXPECT_FALSE(ramp->isRamping());
    EXPECT_EQ(posted, (std::vector<std::string>{"MXTransitionDidEnd:right"}));
}

TEST_F(RampController, DurationScalesWithTheDistanceLeft) {
    struct Case {
        float from;
        MXTransitionDirection direction;
        float target;
        double seconds;
    } cases[] = {
        {0.5f, MXTransitionDirectionRight, 1.0f, 1.5},
        {0.25f, MXTransitionDirectionLeft, 0.0f, 0.75},
        {0.0f, MXTransitionDirectionMid, 0.5f, 1.5},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(testing::Message() << "from " << c.from << " direction " << c.direction);
        model->mixer()->setMasterCrossfade(c.from);
        if (c.direction == MXTransitionDirectionLeft) ramp->a_crossfadeLeft();
        if (c.direction == MXTransitionDirectionRight) ramp->a_crossfadeRight();
        if (c.direction == MXTransitionDirectionMid) ramp->a_crossfadeMid();
        advance(c.seconds - 2 * kFrame);
        EXPECT_TRUE(ramp->isRamping());
        EXPECT_NE(crossfader(), c.target);
        advance(3 * kFrame);
        EXPECT_FALSE(ramp->isRamping());
        EXPECT_EQ(crossfader(), c.target);
    }
}

TEST_F(RampController, NothingHappensAtTheEndAlready) {
    model->mixer()->setMasterCrossfade(1.0f);
    ramp->a_crossfadeRight();
    EXPECT_FALSE(ramp->isRamping());
    model->mixer()->setMasterCrossfade(0.0f);
    ramp->a_crossfadeLeft();
    EXPECT_FALSE(ramp->isRamping());
    advance(1.0);
    EXPECT_TRUE(posted.empty());
}

TEST_F(RampController, StoppingOrReversingLeavesTheCrossfaderWhereItIs) {
    model->mixer()->setMasterCrossfade(0.0f);
    ramp->a_crossfadeRight();
    advance(0.9);
    ramp->a_crossfadeLeft();  // the other direction takes over from here
    EXPECT_EQ(posted, (std::vector<std::string>{"MXTransitionDidSop:right"}));
    const float turned = crossfader();
    EXPECT_NEAR(turned, 0.3f, 0.02f);
    advance(0.45);
    ramp->stopRamping();
    const float stopped = crossfader();
    EXPECT_NEAR(stopped, turned / 2, 0.02f);
    advance(1.0);
    EXPECT_EQ(crossfader(), stopped);
    EXPECT_FALSE(ramp->isRamping());
    EXPECT_EQ(posted, (std::vector<std::string>{"MXTransitionDidSop:right", "MXTransitionDidSop:left"}));
}

TEST_F(RampController, TransitionChosenByNameFallsBackToTheBase) {
    struct Case {
        const char* selected;
        const char* made;
    } cases[] = {
        {"MXSlowDownTransition", "MXSlowDownTransition"},
        {"MXEchoTransition", "MXEchoTransition"},
        {"MXNoSuchTransition", "MXTransition"},  // not part of this build
        {"QORampController", "MXTransition"},    // a class, but no transition
        {"", "MXTransition"},                    // unset: the first available
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.selected);
        UserDefaults::standard().setObject(*c.selected ? Value(c.selected) : Value(), "MXTransitionName");
        model->mixer()->setMasterCrossfade(0.0f);
        ramp->a_crossfadeRight();
        ASSERT_TRUE(ramp->transition());
        EXPECT_EQ(ramp->transition()->className(), c.made);
        advance(3.1);
        EXPECT_EQ(crossfader(), 1.0f);
    }
}

TEST_F(RampController, SelectionStepsThroughTheAvailableTransitionsAndWraps) {
    const auto& names = QORampController::availableTransitions();
    ASSERT_EQ(names.front(), "MXTransition");
    EXPECT_EQ(ramp->selectedTransitionName(), "MXTransition");
    ramp->selectPreviousTransition();
    EXPECT_EQ(UserDefaults::standard().stringForKey("MXTransitionName"), names.back());
    ramp->selectNextTransition();
    EXPECT_EQ(UserDefaults::standard().stringForKey("MXTransitionName"), names.front());
    ramp->selectNextTransition();
    EXPECT_EQ(UserDefaults::standard().stringForKey("MXTransitionName"), names[1]);
    // A name this build lacks steps as if the default were selected.
    UserDefaults::standard().setObject(Value("MXEchoTransition"), "MXTransitionName");
    ramp->selectNextTransition();
    EXPECT_EQ(UserDefaults::standard().stringForKey("MXTransitionName"), names[1]);
}

// What each transition does to the deck it fades out (deck 1, crossfading right).
TEST_F(RampController, TransitionsActOnTheOutgoingDeck) {
    struct Case {
        const char* name;
        std::function<bool(Turntable&)> during;
        std::function<bool(Turntable&)> after;
    } cases[] = {
        {"MXTransition", [](Turntable& t) { return t.isPlaying() && t.temporarySpeed() == 1.0f; },
         [](Turntable& t) { return t.isPlaying(); }},
        {"MXBackspinTransition", [](Turntable& t) { return t.spinReverse() && t.spinStopWhenDone(); },
         [](Turntable&) { return true; }},
        {"MXSlowDownTransition",
         [](Turntable& t) { return t.isRamping() && t.temporarySpeed() < 0.6f && t.temporarySpeed() > 0.4f; },
         [](Turntable& t) { return !t.isPlaying(); }},
        // Without a beat grid the deck stops at once; the echo ends 4 beats (of 0.5 s) later.
        {"MXEchoTransition",
         [](Turntable& t) {
             return !t.isPlaying() && t.instantFX()->typeName() == "BCDelay" && t.instantFX()->enabled() &&
                    t.instantFX()->wetDryValue() == 1.0f;
         },
         [](Turntable& t) { return !t.instantFX()->enabled(); }},
        {"MXReverseTransition", [](Turntable& t) { return t.reverse() && t.temporarySpeed() == -1.0f; },
         [](Turntable& t) { return !t.isPlaying() && !t.reverse(); }},
    };
    Ref<Turntable> outgoing = model->turntable1();
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        UserDefaults::standard().setObject(Value(c.name), "MXTransitionName");
        outgoing->setIsPlaying(true);
        model->turntable2()->setIsPlaying(true);
        model->mixer()->setMasterCrossfade(0.0f);
        ramp->a_crossfadeRight();
        advance(1.5);
        EXPECT_TRUE(c.during(*outgoing));
        EXPECT_TRUE(model->turntable2()->isPlaying());
        advance(1.6);
        EXPECT_EQ(crossfader(), 1.0f);
        EXPECT_TRUE(c.after(*outgoing));
        outgoing->setIsPlaying(false);
    }
}

TEST_F(RampController, RandomTransitionRunsAnotherTransition) {
    UserDefaults::standard().setObject(Value("MXRandomTransition"), "MXTransitionName");
    for (int i = 0; i < 8; ++i) {
        model->mixer()->setMasterCrossfade(0.0f);
        ramp->a_crossfadeRight();
        auto* random = dynamic_cast<MXRandomTransition*>(ramp->transition().get());
        ASSERT_NE(random, nullptr);
        ASSERT_TRUE(random->currentTransition());
        EXPECT_NE(random->currentTransition()->className(), "MXRandomTransition");
        EXPECT_TRUE(ramp->isRamping());
        ramp->a_crossfadeRight();  // still the same run
        advance(3.1);
        EXPECT_FALSE(ramp->isRamping());
        EXPECT_EQ(crossfader(), 1.0f);
    }
}

}  // namespace
}  // namespace mixlo
