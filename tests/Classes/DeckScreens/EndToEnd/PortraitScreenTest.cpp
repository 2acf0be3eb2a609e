// SPDX-License-Identifier: GPL-3.0-or-later
// The root deck screen in a window that turns: made taller than wide it
// cross-fades to the portrait screen with one deck (the active one), wider
// again it comes back to the landscape screen; on the portrait screen the
// crossfader reaching the other deck's end in small steps slides to that
// deck, a cut does not, a deck chosen by hand holds until the crossfader
// reaches its end, and automix slides more slowly. Each deck's other-deck
// button lights at the other deck's end; the sampler button slides both
// decks aside for the pad panel; going into the background lets go of the
// screens that are off screen. Read from the drawn frames and the
// controllers, with the shipped interface files.
#include <algorithm>

#include "Classes/App/AllClasses.h"
#include "Classes/App/Support/QOSingletonController.h"
#include "Classes/DeckScreens/MXTLandscapeViewController.h"
#include "Classes/DeckScreens/MXTMainViewController.h"
#include "Classes/DeckScreens/MXTPortraitDeckViewController.h"
#include "Classes/DeckScreens/MXTPortraitViewController.h"
#include "Classes/Keys/AppNotifications.h"
#include "Classes/Keys/DefaultsKeys.h"
#include "Classes/Model/Sampler.h"
#include "Classes/Widgets/MXWaveFormView.h"
#include "platform/gl/GLDisplay.h"
#include "platform/runtime/UserDefaults.h"
#include "platform/ui/Screen.h"
#include "tests/platform/ui/UiTestSupport.h"
#include "tests/support/RenderedEngine.h"
#include "tests/support/TempFolder.h"

namespace mixlo::test {
namespace {

class PortraitScreenTest : public RenderedEngine {
protected:
    void SetUp() override {
        GLDisplay::preferSoftwareRendering();
        RenderedEngine::SetUp();
        registerAllClasses();
        setScreenScale(1);
        window_ = makeWindow({1024, 768}, 1);
        root_ = make<MXTMainViewController>();
        window_->setRootViewController(root_);
        window_->renderFrame();
    }
    void TearDown() override {
        NotificationCenter::defaultCenter().post("QOTApplicationWillResignActive");
        window_->setRootViewController(nullptr);
        QOSingletonController::shared().registerSharedInstance(nullptr, "MXTMainViewController");
        root_ = nullptr;
        window_ = nullptr;
        UserDefaults::standard().removeObject(kMXTSelectActiveTurntableInPortraitMode);
        RenderedEngine::TearDown();
    }
    // Renders `seconds` of time frame by frame at 60 Hz.
    void frames(double seconds) {
        const double end = now() + seconds;
        while (now() < end - 1e-6) {
            run(1.0 / 60);
            window_->renderFrame();
        }
    }
    MXTPortraitViewController& portrait() const {
        return dynamic_cast<MXTPortraitViewController&>(*root_->portraitViewController());
    }
    std::vector<ViewController*> children() const {
        std::vector<ViewController*> list;
        for (const Ref<ViewController>& c : root_->childViewControllers()) list.push_back(c.get());
        return list;
    }
    bool inTree(ViewController& c) const { return c.isViewLoaded() && c.view()->superview() == root_->view(); }
    int shownDeck() {
        auto* deck = portrait().currentDeckViewController();
        return deck ? deck->turntableNumber() : 0;
    }
    // The crossfader moved to `to` in steps of 0.1 (a drag), or at once.
    void crossfade(float to, bool stepwise) {
        Mixer& mixer = *model.mixer();
        if (stepwise)
            for (float v = mixer.masterCrossfade(); std::fabs(v - to) > 0.05f; v += (to > v ? 0.1f : -0.1f))
                mixer.setMasterCrossfade(v);
        mixer.setMasterCrossfade(to);
    }

    TempFolder folder_;
    Ref<Window> window_;
    Ref<MXTMainViewController> root_;
};

TEST_F(PortraitScreenTest, ATallWindowCrossFadesToThePortraitScreenAndAWideOneBack) {
    UserDefaults::standard().setObject(Value(true), kMXTSelectActiveTurntableInPortraitMode);
    ViewController& landscape = *root_->landscapeViewController();
    ASSERT_EQ(children(), std::vector<ViewController*>{&landscape});
    auto wide = renderPng(*window_, folder_, "wide.png");
    model.mixer()->setMasterCrossfade(1.0f);  // deck 2 is the one heard

    window_->resize({768, 1024});
    ASSERT_TRUE(root_->isShowingPortraitView());
    EXPECT_TRUE(inTree(landscape) && inTree(portrait())) << "both during the fade";
    frames(0.15);
    const double mid = portrait().view()->layer().presentationLayer()->opacity();
    EXPECT_GT(mid, 0.2);
    EXPECT_LT(mid, 0.8);
    frames(0.25);
    EXPECT_EQ(children(), std::vector<ViewController*>{&portrait()}) << "only the portrait screen after";
    EXPECT_FALSE(inTree(landscape));
    EXPECT_EQ(shownDeck(), model.activeTurntable()->turntableNumber());
    EXPECT_EQ(portrait().view()->frame(), (Rect{0, 0, 768, 1024}));

    // The drawn frame: the mixer bar along the foot, the deck's strip at the top.
    auto tall = renderPng(*window_, folder_, "tall.png");
    ASSERT_EQ(tall->width(), 768);
    EXPECT_THAT(tall->rgb(400, 1012), ColorNear(std::array<int, 3>{0x1E, 0x22, 0x2A}, 3));
    auto* deck = dynamic_cast<MXTPortraitDeckViewController*>(portrait().currentDeckViewController());
    ASSERT_TRUE(deck && deck->turntableViewController());
    EXPECT_EQ(deck->turntableViewController()->view()->window(), window_.get()) << "the record player shows";
    // The portrait screen appeared (its display link runs and draws the
    // deck's GL views); the landscape screen disappeared with the fade.
    EXPECT_TRUE(portrait().isVisible());
    EXPECT_FALSE(landscape.isVisible());
    ASSERT_TRUE(deck->turntableWaveForm());
    EXPECT_GT(deck->turntableWaveForm()->presentCount(), 0) << "the deck's strip was drawn";

    // Back before the next fade ends: no second containment, the landscape returns.
    window_->resize({1024, 768});
    frames(0.1);
    window_->resize({768, 1024});
    window_->resize({1024, 768});
    frames(0.4);
    EXPECT_EQ(children(), std::vector<ViewController*>{&landscape});
    EXPECT_FALSE(inTree(portrait()));
    EXPECT_TRUE(landscape.isVisible());
    EXPECT_FALSE(portrait().isVisible());
    auto back = renderPng(*window_, folder_, "back.png");
    ASSERT_EQ(back->width(), 1024);
    for (auto [x, y] : {std::pair{30, 700}, {512, 30}, {900, 400}})
        EXPECT_EQ(back->rgb(x, y), wide->rgb(x, y)) << x << "," << y;
}

TEST_F(PortraitScreenTest, TheCrossfaderAndAutomixSlideBetweenTheDecks) {
    UserDefaults::standard().setObject(Value(false), kMXTSelectActiveTurntableInPortraitMode);
    window_->resize({768, 1024});
    frames(0.4);
    ASSERT_EQ(shownDeck(), 1) << "deck 1 first";
    EXPECT_TRUE(portrait().turntable1Button()->isSelected());
    View& deck2 = *portrait().deckViewController(2)->view();

    crossfade(0.7f, false);
    crossfade(1.0f, true);
    EXPECT_EQ(shownDeck(), 2) << "a drag to deck 2's end";
    EXPECT_TRUE(portrait().isAnimatingDeckContainer());
    frames(0.15);
    const double x = deck2.layer().presentationLayer()->frame().origin.x;
    EXPECT_GT(x, 0);
    EXPECT_LT(x, 768) << "deck 2 half way in";
    frames(0.2);
    EXPECT_FALSE(portrait().isAnimatingDeckContainer());
    EXPECT_EQ(deck2.frame().origin.x, 0);
    EXPECT_TRUE(portrait().turntable2Button()->isSelected());
    EXPECT_FALSE(portrait().turntable1Button()->isSelected());

    crossfade(0.0f, false);
    EXPECT_EQ(shownDeck(), 2) << "a cut does not slide";

    // Deck 1 chosen by hand at deck 2's end holds until the crossfader reaches deck 1's.
    crossfade(1.0f, false);
    portrait().turntable1Button()->sendActionsForControlEvents(ControlEventTouchUpInside);
    frames(0.4);
    ASSERT_EQ(shownDeck(), 1);
    crossfade(0.8f, true);
    crossfade(1.0f, true);
    EXPECT_EQ(shownDeck(), 1) << "deck 2 is locked";
    crossfade(0.0f, true);
    crossfade(1.0f, true);
    EXPECT_EQ(shownDeck(), 2) << "deck 1's end cleared the lock";
    frames(0.4);

    // Automix ramping over to deck 1 slides for a whole second.
    NotificationCenter::defaultCenter().post(kQOAutomixRampedToTurntable, model.turntable1().get());
    EXPECT_EQ(shownDeck(), 1);
    frames(0.6);
    EXPECT_TRUE(portrait().isAnimatingDeckContainer());
    frames(0.5);
    EXPECT_FALSE(portrait().isAnimatingDeckContainer());
}

TEST_F(PortraitScreenTest, EachDecksOtherDeckButtonLightsAtTheOtherDecksEnd) {
    window_->resize({768, 1024});
    frames(0.4);
    auto& deck1 = dynamic_cast<MXTPortraitDeckViewController&>(*portrait().deckViewController(1));
    auto& deck2 = dynamic_cast<MXTPortraitDeckViewController&>(*portrait().deckViewController(2));
    deck2.view();
    ASSERT_TRUE(deck1.selectOtherTurntableButton() && deck2.selectOtherTurntableButton());
    struct Case {
        float crossfader;
        bool deck1Lit, deck2Lit;
    } cases[] = {{0.0f, false, true}, {0.5f, false, false}, {1.0f, true, false}, {0.99f, false, false}};
    for (const Case& c : cases) {
        model.mixer()->setMasterCrossfade(c.crossfader);
        EXPECT_EQ(deck1.selectOtherTurntableButton()->isSelected(), c.deck1Lit) << c.crossfader;
        EXPECT_EQ(deck2.selectOtherTurntableButton()->isSelected(), c.deck2Lit) << c.crossfader;
    }
}

// Deck 1 steps a width to the left and deck 2 to the right, the pad panel
// shows under the top strip and the toggle and tools fade; closing reverses it.
TEST_F(PortraitScreenTest, TheSamplerButtonSlidesBothDecksAsideForThePadPanel) {
    UserDefaults::standard().setObject(Value(false), kMXTSelectActiveTurntableInPortraitMode);
    window_->resize({768, 1024});
    frames(0.4);
    ASSERT_EQ(shownDeck(), 1);
    auto& deck1 = dynamic_cast<MXTPortraitDeckViewController&>(*portrait().deckViewController(1));
    auto& deck2 = dynamic_cast<MXTPortraitDeckViewController&>(*portrait().deckViewController(2));
    deck2.view();
    auto* button = dynamic_cast<Control*>(deck1.view()->viewWithTag(MXTPortraitDeckViewController::kSamplerButtonTag));
    ASSERT_TRUE(button);
    auto x = [](MXTPortraitDeckViewController& d, std::int64_t tag) {
        return d.view()->viewWithTag(tag)->frame().origin.x;
    };
    const double width =
        deck1.view()->viewWithTag(MXTPortraitDeckViewController::kTurntableContainerTag)->frame().size.width;
    auto before = renderPng(*window_, folder_, "before.png");

    button->sendActionsForControlEvents(ControlEventTouchUpInside);
    EXPECT_TRUE(model.sampler()->isShowing());
    EXPECT_TRUE(button->isSelected());
    frames(0.5);
    for (std::int64_t tag : {MXTPortraitDeckViewController::kTurntableContainerTag,
                             MXTPortraitDeckViewController::kWaveformContainerTag}) {
        EXPECT_EQ(x(deck1, tag), -width) << tag;
        EXPECT_EQ(x(deck2, tag), width) << tag;
    }
    ASSERT_TRUE(deck1.samplerViewController());
    View& pads = *deck1.samplerViewController()->view();
    EXPECT_EQ(pads.window(), window_.get());
    EXPECT_EQ(pads.frame().origin.y,
              deck1.view()->viewWithTag(MXTPortraitDeckViewController::kTopStripTag)->frame().maxY());
    for (std::int64_t tag :
         {MXTPortraitDeckViewController::kWaveformToggleTag, MXTPortraitDeckViewController::kToolsButtonTag})
        EXPECT_EQ(deck1.view()->viewWithTag(tag)->alpha(), 0) << tag;
    EXPECT_EQ(deck1.vinylAnimationTurntableView(), nullptr) << "the record is away";
    deck1.showWaveformView(true, false);
    EXPECT_FALSE(deck1.isShowingWaveformView()) << "no waveform toggle while the sampler shows";

    button->sendActionsForControlEvents(ControlEventTouchUpInside);
    frames(0.5);
    EXPECT_FALSE(model.sampler()->isShowing());
    EXPECT_EQ(x(deck1, MXTPortraitDeckViewController::kTurntableContainerTag), 0);
    EXPECT_EQ(x(deck2, MXTPortraitDeckViewController::kTurntableContainerTag), 0);
    EXPECT_EQ(pads.superview(), nullptr);
    EXPECT_EQ(deck1.view()->viewWithTag(MXTPortraitDeckViewController::kToolsButtonTag)->alpha(), 1);
    auto after = renderPng(*window_, folder_, "after.png");
    for (auto [px, py] : {std::pair{400, 60}, {100, 500}, {700, 980}})
        EXPECT_EQ(after->rgb(px, py), before->rgb(px, py)) << px << "," << py;
}

// The large waveform screens and the pad panels that are off screen go; the
// record players and whatever shows stay, and the frame is drawn as before.
TEST_F(PortraitScreenTest, GoingIntoTheBackgroundLetsGoOfTheScreensOffScreen) {
    auto& landscape = dynamic_cast<MXTLandscapeViewController&>(*root_->landscapeViewController());
    landscape.showWaveformView(true, false);
    frames(0.1);
    landscape.showWaveformView(false, false);
    landscape.showSampler(true, false);
    landscape.showSampler(false, false);
    frames(0.1);
    WeakRef<MXTWaveformViewController> waveform(landscape.waveformViewController(1));
    WeakRef<MXTTurntableViewController> record(landscape.turntableViewController(1));
    ASSERT_TRUE(waveform.lock() && record.lock());

    window_->resize({768, 1024});
    frames(0.4);
    auto& deck = dynamic_cast<MXTPortraitDeckViewController&>(*portrait().currentDeckViewController());
    deck.showWaveformView(true, false);
    frames(0.1);
    WeakRef<MXTWaveformViewController> shown(deck.waveformViewController());
    deck.showSampler(true, false);
    deck.showSampler(false, false);
    frames(0.1);
    WeakRef<ViewController> pads(deck.samplerViewController());
    ASSERT_TRUE(shown.lock() && pads.lock());
    auto before = renderPng(*window_, folder_, "before.png");

    NotificationCenter::defaultCenter().post(kApplicationDidEnterBackgroundNotification);
    EXPECT_FALSE(waveform.lock()) << "the landscape's waveform screen, off screen";
    EXPECT_FALSE(landscape.waveformViewController(2));
    EXPECT_TRUE(record.lock()) << "record players stay";
    EXPECT_FALSE(pads.lock()) << "the portrait pad panel, closed";
    EXPECT_TRUE(shown.lock()) << "the waveform screen on show stays";
    frames(0.1);
    auto after = renderPng(*window_, folder_, "after.png");
    for (auto [px, py] : {std::pair{400, 60}, {100, 500}, {700, 980}})
        EXPECT_EQ(after->rgb(px, py), before->rgb(px, py)) << px << "," << py;
}

}  // namespace
}  // namespace mixlo::test
