// SPDX-License-Identifier: GPL-3.0-or-later
// The display link's life across appearance, activity and pop-ups.
#include "Classes/DeckScreens/MXTDisplayLinkViewController.h"
#include "Classes/Keys/AppNotifications.h"
#include "tests/Classes/DeckScreens/Screens/DeckScreenTestSupport.h"

namespace mixlo::test {
namespace {

class CountingController : public MXTDisplayLinkViewController {
public:
    int frames = 0, forced = 0, flushes = 0;
    void displayLinkCallback(DisplayLink* link) override { link ? ++frames : ++forced; }
    void displayLinkFlush() override { ++flushes; }
};

class DisplayLinkViewControllerTest : public DeckScreenTest {
protected:
    void TearDown() override {
        post(kQOTApplicationWillResignActive);  // drops the link, which holds the controller
        DeckScreenTest::TearDown();
    }
    static void post(const char* name, Dictionary info = {}) {
        NotificationCenter::defaultCenter().post(name, nullptr, std::move(info));
    }
    Ref<CountingController> loaded() {
        auto c = make<CountingController>();
        c->view();
        return c;
    }
};

TEST_F(DisplayLinkViewControllerTest, PausedBeforeTheLinkExistsMakesTheFirstLinkPaused) {
    auto c = loaded();
    c->setDisplayLinkPaused(true);
    EXPECT_EQ(c->displayLink(), nullptr);
    c->setupDisplayLink();
    ASSERT_NE(c->displayLink(), nullptr);
    EXPECT_TRUE(c->displayLink()->isPaused());
    refreshes(10);
    EXPECT_EQ(c->frames, 0);
    c->setDisplayLinkPaused(false);
    refreshes(10);
    EXPECT_EQ(c->frames, 10);
}

TEST_F(DisplayLinkViewControllerTest, AppearanceRunsTheLinkAndDisappearancePausesIt) {
    auto c = loaded();
    c->setDisplayLinkPaused(true);
    c->viewWillAppear(false);
    EXPECT_EQ(c->forced, 1) << "one forced frame before showing, also while paused";
    c->viewDidAppear(false);
    EXPECT_FALSE(c->isDisplayLinkPaused());
    refreshes(6);
    EXPECT_EQ(c->frames, 6);
    c->viewWillDisappear(false);
    refreshes(6);
    EXPECT_EQ(c->frames, 6);
    EXPECT_TRUE(c->displayLink()->isPaused());
}

TEST_F(DisplayLinkViewControllerTest, BecomingActiveTwiceMakesOneLinkAfterTheDelay) {
    auto c = loaded();
    post(kQOTApplicationDidBecomeActive);
    post(kQOTApplicationDidBecomeActive);
    advance(0.19);
    EXPECT_EQ(c->displayLink(), nullptr);
    advance(0.02);
    ASSERT_NE(c->displayLink(), nullptr);
    EXPECT_EQ(frames_.links().size(), 1u);
    post(kQOTApplicationDidBecomeActive);
    advance(0.3);
    EXPECT_EQ(frames_.links().size(), 1u);
}

TEST_F(DisplayLinkViewControllerTest, ResignActiveDropsTheLinkAndFlushesOnlyWhenPermitted) {
    struct Case {
        bool withLink, launched;
        ApplicationState state;
        int flushes;
    } cases[] = {
        {false, true, ApplicationState::Active, 1},
        {true, true, ApplicationState::Active, 1},
        {false, true, ApplicationState::Background, 0},
        {false, false, ApplicationState::Background, 1},  // before launch: always
    };
    for (const Case& k : cases) {
        app_.launched = k.launched;
        app_.setState(k.state);
        auto c = loaded();
        if (k.withLink) c->setupDisplayLink();
        Ref<DisplayLink> link(c->displayLink());
        post(kQOTApplicationWillResignActive);
        EXPECT_EQ(c->displayLink(), nullptr);
        if (link) {
            EXPECT_FALSE(link->isValid());
        }
        EXPECT_EQ(c->flushes, k.flushes) << k.withLink << k.launched;
    }
}

TEST_F(DisplayLinkViewControllerTest, FramesAreDrawnBeforeLaunchButNotInTheBackgroundAfterIt) {
    auto c = loaded();
    c->setupDisplayLink();
    app_.launched = false;
    app_.setState(ApplicationState::Inactive);
    refreshes(3);
    c->refreshDisplayLink();
    EXPECT_EQ(c->frames, 3);
    EXPECT_EQ(c->forced, 1);
    app_.launched = true;
    app_.setState(ApplicationState::Background);
    refreshes(3);
    c->refreshDisplayLink();
    EXPECT_EQ(c->frames, 3);
    EXPECT_EQ(c->forced, 1);
}

TEST_F(DisplayLinkViewControllerTest, PopUpsMoveTheLinkToTheCommonModesAndBack) {
    auto c = loaded();
    EXPECT_EQ(c->runLoopMode(), std::string(kDefaultRunLoopMode));
    post(kQOTPopUpDidChange, {{kQOTPopUpDidChangeShownKey, Value(true)}});
    EXPECT_EQ(c->runLoopMode(), std::string(kCommonRunLoopModes));
    c->setupDisplayLink();
    EXPECT_EQ(c->displayLink()->modes(), std::set<std::string>{kCommonRunLoopModes});
    post(kQOTPopUpDidChange, {{kQOTPopUpDidChangeShownKey, Value(false)}});
    EXPECT_EQ(c->displayLink()->modes(), std::set<std::string>{kDefaultRunLoopMode});
    refreshes(2);
    EXPECT_EQ(c->frames, 2) << "still on the clock after the move";
}

TEST_F(DisplayLinkViewControllerTest, TheDelayedSetUpHoldsTheControllerWeakly) {
    WeakRef<CountingController> weak;
    {
        auto c = loaded();
        weak = WeakRef<CountingController>(c);
        post(kQOTApplicationDidBecomeActive);
    }
    EXPECT_FALSE(weak.lock());
    advance(0.3);
    EXPECT_TRUE(frames_.links().empty());
}

}  // namespace
}  // namespace mixlo::test
