// SPDX-License-Identifier: GPL-3.0-or-later
// The deck screen over the real engine: a deck playing a full-scale tone
// lights its meter from the model's level within a second of refreshes.
#include "Classes/App/AppDeckScreenEngine.h"
#include "Classes/DeckScreens/DeckScreenClasses.h"
#include "Classes/DeckScreens/MXTLandscapeViewController.h"
#include "Classes/DeckScreens/MXTMainViewController.h"
#include "Classes/Midi/ActionModel/QOMidiModel.h"
#include "platform/gl/GLDisplay.h"
#include "platform/runtime/ClassRegistry.h"
#include "platform/runtime/SharedInstance.h"
#include "platform/ui/FrameClock.h"
#include "platform/ui/Screen.h"
#include "tests/platform/ui/UiTestSupport.h"
#include "tests/support/RenderedEngine.h"
#include "tests/support/TestSignals.h"

namespace mixlo::test {
namespace {

class MetersFromTheEngineTest : public RenderedEngine {
protected:
    void SetUp() override {
        GLDisplay::preferSoftwareRendering();
        RenderedEngine::SetUp();
        registerDeckScreenClasses();
        // The screen makes the shared action binding once per program: with
        // the action model's class known, as in the application.
        ClassRegistry::shared().registerClass(QOMidiModel::staticClassInfo());
        // The root controller reaches the engine as the application's shared
        // audio controller, through what the application installs.
        Ref<MXTAudioController> engine = controller;
        SharedInstance<QOAudioController>::get([engine] { return engine; });
        DeckScreenEngine::setCurrent(&screenEngine_);
        setScreenScale(1);
        FrameClock::setMain(&frames_);
    }
    void TearDown() override {
        NotificationCenter::defaultCenter().post("QOTApplicationWillResignActive");  // links hold their controllers
        FrameClock::setMain(nullptr);
        DeckScreenEngine::setCurrent(nullptr);
        RenderedEngine::TearDown();
    }
    FrameClock frames_{60};
    AppDeckScreenEngine screenEngine_;
    TempFolder folder_;
};

TEST_F(MetersFromTheEngineTest, AFullScaleToneOnDeckOneLightsItsLeftColumnAndDeckTwoStaysDark) {
    const std::string tone = folder_ / "tone.wav";
    writeFile(tone, 3.0, [](std::int64_t i, float* frame) {
        frame[0] = sineSample(1000, i, 1.0f);
        frame[1] = 0;
    });
    load(1, tone);
    auto window = makeWindow({1024, 768}, 1);
    auto root = make<MXTMainViewController>();
    root->view()->setFrame(window->bounds());
    window->addSubview(Ref<View>(root->view()));
    root->beginAppearanceTransition(true, false);
    root->endAppearanceTransition();
    auto* screen = static_cast<MXTLandscapeViewController*>(root->landscapeViewController());
    MXTGLMetering* deck1 = screen->turntable1Meetering();
    MXTGLMetering* deck2 = screen->turntable2Meetering();
    ASSERT_TRUE(deck1 && deck2) << "the shipped interface file names both meters";

    model.turntable1()->setIsPlaying(true);
    run(1.0);
    EXPECT_GT(model.turntable1()->leftMeter(), 0.5f);
    EXPECT_GT(deck1->onLeftCount(), deck1->ledCount() / 2);
    EXPECT_EQ(deck1->onRightCount(), 0);
    EXPECT_EQ(deck2->onLeftCount(), 0);
    EXPECT_EQ(deck2->onRightCount(), 0);

    // The lowest LED of each column, in the composed frame: lit green on deck
    // 1's left column only (the LED bar fills the lowest 3 points of its image).
    auto png = renderPng(*window, folder_, "screen.png");
    auto ledAt = [&](MXTGLMetering* meter, bool left) {
        const Rect f = meter->frame();
        const int x = int(left ? f.minX() + 4 : f.maxX() - 4);
        return png->rgb(x, int(f.maxY()) - 2);
    };
    const auto lit = ledAt(deck1, true);
    EXPECT_GT(lit[1], 180) << "green";
    EXPECT_LT(lit[0], 120);
    for (auto dark : {ledAt(deck1, false), ledAt(deck2, true), ledAt(deck2, false)}) EXPECT_LT(dark[1], 100);
}

}  // namespace
}  // namespace mixlo::test
