// SPDX-License-Identifier: GPL-3.0-or-later
// The root deck screen: its children, the quarter-rate metering, scratch
// gestures turned into action-model events, and the controller-logo animation.
#include "Classes/App/Support/AppPopoverPresenter.h"
#include "Classes/App/Support/QOExtensions.h"
#include "Classes/App/Support/QOTAnalyticsController.h"
#include "Classes/DeckScreens/DeckScreenClasses.h"
#include "Classes/DeckScreens/DeckScreenEngine.h"
#include "Classes/DeckScreens/MXTMainViewController.h"
#include "Classes/Decks/ScratchingEvents/QOScratchingEvent.h"
#include "Classes/Keys/AppNotifications.h"
#include "Classes/Keys/DeviceProfile.h"
#include "Classes/Model/MXModel.h"
#include "platform/runtime/ClassRegistry.h"
#include "platform/ui/NavigationController.h"
#include "platform/ui/Screen.h"
#include "tests/Classes/DeckScreens/Screens/DeckScreenTestSupport.h"
#include "tests/Classes/DeckScreens/Screens/FakeActionModel.h"
#include "tests/support/LogCapture.h"
#include "tests/support/ModelTestRig.h"

namespace mixlo::test {

class MXWaveFormView : public View {
    MIXLO_OBJECT(MXWaveFormView)
public:
    bool detailShown = false;
};
MIXLO_DEFINE_CLASS(MXWaveFormView, View) {
    builder.property("isDetailShown", [](MXWaveFormView& v) { return Value(v.detailShown); });
}

// The panels the root controller makes by name, each with an empty view
// rather than the real panel's interface file. The automix panel stays out
// of the build, to show what a missing panel does.
#define MIXLO_FAKE_PANEL(Name)                              \
    class Name : public ViewController {                    \
        MIXLO_OBJECT(Name)                                  \
    public:                                                 \
        void loadView() override { setView(make<View>()); } \
    };                                                      \
    MIXLO_DEFINE_CLASS(Name, ViewController) {}
MIXLO_FAKE_PANEL(MXTRecordingPanelController)
MIXLO_FAKE_PANEL(MXTSettingsPanelController)
MIXLO_FAKE_PANEL(MXTInfoPanelViewController)
MIXLO_FAKE_PANEL(MXTThemePanelViewController)
MIXLO_FAKE_PANEL(MXTAudioDevicesPanelViewController)
class MXTHistorySessionPanelController : public ViewController {
    MIXLO_OBJECT(MXTHistorySessionPanelController)
};
MIXLO_DEFINE_CLASS(MXTHistorySessionPanelController, ViewController) {
    builder.classOperation("currentHistorySessionController",
                           [] { return Value(make<MXTHistorySessionPanelController>()); });
}

// The engine as the screens reach it: counts the refreshes' model updates.
// Multi-route audio is announced on every setting, as the engine does.
class CountingEngine : public Object, public DeckScreenEngine {
    MIXLO_OBJECT(CountingEngine)
public:
    int updates = 0;
    bool multiRoute = false;
    void updateMeteringAndSliceInModel() override { ++updates; }
    Ref<Observation> observeMultiRouteAudioEnabled(ObserverBlock block) override {
        return observe("multiRouteAudioEnabled", ObservingNew | ObservingOld, std::move(block));
    }
    void setMultiRouteAudioEnabled(bool on) { setAndNotify(multiRoute, on, "multiRouteAudioEnabled"); }
};
MIXLO_DEFINE_CLASS(CountingEngine, Object) {
    builder.property(
        "multiRouteAudioEnabled", [](CountingEngine& c) { return Value(c.multiRoute); },
        [](CountingEngine& c, const Value& v) { c.setMultiRouteAudioEnabled(v.boolValue()); });
}

namespace {

CountingEngine& audio() {
    static Ref<CountingEngine> engine = make<CountingEngine>();
    return *engine;
}

class MainViewControllerTest : public DeckScreenTest {
protected:
    void SetUp() override {
        DeckScreenTest::SetUp();
        registerDeckScreenClasses();
        for (const ClassInfo* info :
             {&QOMidiModel::staticClassInfo(), &MXWaveFormView::staticClassInfo(),
              &MXTRecordingPanelController::staticClassInfo(), &MXTSettingsPanelController::staticClassInfo(),
              &MXTInfoPanelViewController::staticClassInfo(), &MXTThemePanelViewController::staticClassInfo(),
              &MXTAudioDevicesPanelViewController::staticClassInfo(),
              &MXTHistorySessionPanelController::staticClassInfo()})
            ClassRegistry::shared().registerClass(*info);
        QOMidiModel::shared() = make<QOMidiModel>();
        resetModel();
        DeckScreenEngine::setCurrent(&audio());  // the root's link asks it on every fourth refresh
    }
    void TearDown() override {
        NotificationCenter::defaultCenter().post(kQOTApplicationWillResignActive);
        QOMidiModel::shared() = nullptr;
        DeckScreenEngine::setCurrent(nullptr);
        DeviceProfile::setCurrent(DeviceProfile::tablet());
        DeckScreenTest::TearDown();
    }
    // A root controller shown in a 1024x768 window.
    Ref<MXTMainViewController> shown(const Ref<Window>& window) {
        auto root = make<MXTMainViewController>();
        root->view()->setFrame(window->bounds());
        window->addSubview(Ref<View>(root->view()));
        root->viewWillAppear(false);
        root->viewDidAppear(false);
        return root;
    }
    EngineTestHome home_;
    TempFolder folder_;
};

TEST_F(MainViewControllerTest, SuppliesTheLandscapeAndPortraitScreensAndRaisesForTheRest) {
    auto root = make<MXTMainViewController>();
    MXTDisplayLinkViewController* landscape = root->landscapeViewController();
    EXPECT_EQ(root->landscapeViewController(), landscape);
    EXPECT_EQ(root->currentViewController(), landscape);
    MXTDisplayLinkViewController* portrait = root->portraitViewController();
    EXPECT_EQ(root->portraitViewController(), portrait);
    EXPECT_EQ(portrait->className(), "MXTPortraitViewController");
    for (auto ask : {&QOTMainViewController::portraitMidiViewController, &QOTMainViewController::zoomViewController}) {
        try {
            ((*root).*ask)();
            ADD_FAILURE() << "no exception";
        } catch (const std::logic_error& e) {
            EXPECT_STREQ(e.what(), "Not supported");
        }
    }
    auto base = make<QOTMainViewController>();
    EXPECT_THROW(base->landscapeViewController(), std::logic_error);
    try {
        base->shouldAutorotateToInterfaceOrientation(3);
        ADD_FAILURE() << "no exception";
    } catch (const std::logic_error& e) {
        EXPECT_STREQ(e.what(),
                     "Abstract -[QOTMainViewController shouldAutorotateToInterfaceOrientation:] must be overridden in "
                     "subclass");
    }
    for (int o : {1, 3, 4}) EXPECT_TRUE(root->shouldAutorotateToInterfaceOrientation(o));
    EXPECT_FALSE(root->shouldAutorotateToInterfaceOrientation(2));
}

// The root's link fires on every fourth refresh and keeps running while its
// screen is covered; only an explicit pause stops it.
TEST_F(MainViewControllerTest, MetersReachTheModelOnEveryFourthRefreshEvenWhenCovered) {
    CountingEngine& engine = audio();
    auto window = makeWindow({1024, 768}, 1);
    auto root = shown(window);
    engine.updates = 0;
    int total = 0;
    for (int n : {1, 2, 4, 7, 12, 30}) {
        refreshes(n);
        total += n;
        EXPECT_EQ(engine.updates, total / 4) << total << " refreshes";
    }
    root->viewWillDisappear(false);  // a full-screen panel covers the deck screen
    engine.updates = 0;
    refreshes(8);
    EXPECT_EQ(engine.updates, 2);
    engine.updates = 0;
    root->setDisplayLinkPaused(true);
    refreshes(8);
    EXPECT_EQ(engine.updates, 0);
}

// A full-screen panel hides the deck screen and its content's link pauses;
// the root's own link still brings the levels in.
TEST_F(MainViewControllerTest, MetersKeepReachingTheModelUnderAFullScreenPanel) {
    CountingEngine& engine = audio();
    auto window = makeWindow({1024, 768}, 1);
    auto root = make<MXTMainViewController>();
    window->setRootViewController(root);
    engine.updates = 0;
    safelyPresentModalViewController(*root, make<NavigationController>(make<ViewController>()), false);
    ASSERT_TRUE(root->presentedViewController());
    EXPECT_TRUE(root->view()->isHidden());
    EXPECT_FALSE(root->landscapeViewController()->isVisible());
    int total = 0;
    for (int n : {3, 5, 8, 13}) {
        refreshes(n);
        total += n;
        EXPECT_EQ(engine.updates, total / 4) << total << " refreshes";
    }
    window->setRootViewController(nullptr);
}

class PanelTest : public MainViewControllerTest {
protected:
    void SetUp() override {
        MainViewControllerTest::SetUp();
        QOTAnalyticsController::setUp();
        QOTAnalyticsController::setListener([this](std::int32_t e, const Dictionary&) { events_.push_back(e); });
        window_ = makeWindow({1024, 768}, 1);
        root_ = make<MXTMainViewController>();
        window_->setRootViewController(root_);
        popovers_ = make<AppPopoverPresenter>();
        popovers_->setRootViewController(root_.get());
        AppPopoverPresenter::setCurrent(popovers_.get());
        observer_ =
            NotificationCenter::defaultCenter().addObserver(kQOTPopUpDidChange, nullptr, [this](const Notification& n) {
                popUps_.push_back(n.userInfo.get(kQOTPopUpDidChangeShownKey).boolValue() ? "YES" : "NO");
            });
    }
    void TearDown() override {
        observer_ = nullptr;
        popovers_->dismissPopoverAnimated(false);
        advance(1);  // dismissals still running end
        AppPopoverPresenter::setCurrent(nullptr);
        QOTAnalyticsController::setListener({});
        window_->setRootViewController(nullptr);
        audio().multiRoute = false;
        setScreenIsPhone(false);
        MainViewControllerTest::TearDown();
    }
    static std::vector<std::string> classNames(ViewController* shown) {
        std::vector<std::string> names;
        if (auto* stack = dynamic_cast<NavigationController*>(shown))
            for (const auto& c : stack->viewControllers()) names.push_back(c->className());
        return names;
    }

    Ref<Window> window_;
    Ref<MXTMainViewController> root_;
    Ref<AppPopoverPresenter> popovers_;
    Ref<NotificationObserver> observer_;
    std::vector<std::string> popUps_;
    std::vector<std::int32_t> events_;
};

TEST_F(PanelTest, EachPanelOperationShowsItsPanelInANewNavigationController) {
    using Operation = void (QOTMainViewController::*)(const Rect&, View*, unsigned);
    struct Case {
        Operation operation;
        std::vector<std::string> stack;
        std::vector<std::int32_t> events;
    } cases[] = {
        {&QOTMainViewController::showRecordingPanelFromRect, {"MXTRecordingPanelController"}, {}},
        {&QOTMainViewController::showSpotifyPanelFromRect, {"MXTHistorySessionPanelController"}, {}},
        {&QOTMainViewController::showSettingsPanelFromRect, {"MXTSettingsPanelController"}, {4}},
        {&QOTMainViewController::showInfoPanelFromRect, {"MXTInfoPanelViewController"}, {5}},
        {&QOTMainViewController::showThemePanelFromRect,
         {"MXTSettingsPanelController", "MXTThemePanelViewController"},
         {}},
    };
    Ref<ViewController> previous;  // held, so the next panel cannot be made at its address
    for (const Case& c : cases) {
        const std::string what = c.stack.back();
        popUps_.clear();
        events_.clear();
        ((*root_).*c.operation)({100, 100, 40, 40}, root_->view(), PopoverArrowAny);
        PopoverController* popover = popovers_->currentPopoverController();
        ASSERT_TRUE(popover) << what;
        ViewController* content = popover->contentViewController();
        EXPECT_NE(content, previous.get()) << what;
        previous = content;
        EXPECT_EQ(classNames(content), c.stack) << what;
        auto* top = static_cast<NavigationController*>(content)->topViewController();
        EXPECT_EQ(top->view()->frame().origin.x, 0) << what << ": shown without sliding in";
        EXPECT_EQ(events_, c.events) << what;
        popovers_->dismissPopoverAnimated(false);
        EXPECT_EQ(popUps_, (std::vector<std::string>{"YES", "NO"})) << what;
    }

    // On a phone the panel covers the screen, unannounced.
    DeviceProfile::setCurrent(DeviceProfile::phone());
    setScreenIsPhone(true);
    popUps_.clear();
    root_->showSettingsPanelFromRect({100, 100, 40, 40}, root_->view(), PopoverArrowAny);
    EXPECT_FALSE(popovers_->currentPopoverController());
    EXPECT_EQ(classNames(root_->presentedViewController()), (std::vector<std::string>{"MXTSettingsPanelController"}));
    EXPECT_TRUE(popUps_.empty());
    root_->dismissViewControllerAnimated(false);

    // A panel that is not part of the build shows nothing.
    LogCapture capture;
    root_->showAutomixPanelFromRect({100, 100, 40, 40}, root_->view(), PopoverArrowAny);
    EXPECT_FALSE(popovers_->currentPopoverController());
    EXPECT_FALSE(root_->presentedViewController());
    EXPECT_EQ(capture.lines,
              (std::vector<std::string>{"Warning: MXTAutomixPanelController is not part of this build (skipped)"}));
}

TEST_F(PanelTest, MultiRouteAudioBringsTheAudioDevicesPanelOnceAndTakesOnlyItAway) {
    CountingEngine& engine = audio();
    LogCapture capture;
    engine.setMultiRouteAudioEnabled(true);
    ViewController* sheet = root_->presentedViewController();
    ASSERT_EQ(classNames(sheet), (std::vector<std::string>{"MXTAudioDevicesPanelViewController"}));
    EXPECT_EQ(sheet->modalPresentationStyle(), PresentationStyle::FormSheet);
    engine.setMultiRouteAudioEnabled(true);  // old and new equal: not even a refused second panel
    EXPECT_EQ(root_->presentedViewController(), sheet);
    EXPECT_TRUE(capture.lines.empty()) << capture.lines[0];
    advance(ViewController::kTransitionDuration + 0.05);

    // Its Done button dismisses it.
    ViewController* panel = static_cast<NavigationController*>(sheet)->topViewController();
    ASSERT_TRUE(panel->navigationItem().rightBarButtonItem());
    panel->navigationItem().rightBarButtonItem()->tap();
    advance(ViewController::kTransitionDuration + 0.05);
    EXPECT_FALSE(root_->presentedViewController());

    // Switched off under another navigation controller: that one stays.
    auto other = make<NavigationController>(make<ViewController>());
    root_->presentViewController(other, false);
    engine.setMultiRouteAudioEnabled(false);
    advance(ViewController::kTransitionDuration + 0.05);
    EXPECT_EQ(root_->presentedViewController(), other.get());
    root_->dismissViewControllerAnimated(false);

    // Switched on and off again: the panel comes and goes.
    engine.setMultiRouteAudioEnabled(true);
    EXPECT_TRUE(root_->presentedViewController());
    engine.setMultiRouteAudioEnabled(false);
    advance(ViewController::kTransitionDuration + 0.05);
    EXPECT_FALSE(root_->presentedViewController());
}

TEST_F(MainViewControllerTest, ScratchGesturesBecomeEventsOfTheDeckNamedByTheViewsTag) {
    auto root = make<MXTMainViewController>();
    auto strip = make<View>(Rect{0, 0, 100, 40});
    strip->setTag(2);
    auto waveform = make<MXWaveFormView>();
    waveform->setTag(1);
    auto onStrip = make<QOScratchingGestureRecognizer>(root.get());
    auto onWaveform = make<QOScratchingGestureRecognizer>(root.get());
    strip->addGestureRecognizer(onStrip);
    waveform->addGestureRecognizer(onWaveform);
    QOMidiModel& actions = *QOMidiModel::shared();

    root->scratchingBegan(*onStrip);
    EXPECT_EQ(onStrip->target().get(), actions.decks[1].get());
    clock_->advance(0.25);
    root->scratchingMoved(*onStrip, 10.0f);
    root->scratchingEnded(*onStrip);
    EXPECT_EQ(onStrip->target(), nullptr);
    root->scratchingMoved(*onStrip, 10.0f);  // stray: reaches no deck

    root->scratchingBegan(*onWaveform);
    root->scratchingMoved(*onWaveform, -3.0f);

    struct Expected {
        std::string key;
        double midi;
    };
    const std::vector<Expected> deck2 = {{"scratchingMode", 127}, {"scratchingMove", 4.0}, {"scratchingMode", 0}};
    const std::vector<Expected> deck1 = {{"scratchingMode", 127}, {"scratchingMove", -1.5}};
    for (auto [deck, expected] : {std::pair{actions.decks[1], deck2}, std::pair{actions.decks[0], deck1}}) {
        ASSERT_EQ(deck->events.size(), expected.size());
        for (std::size_t i = 0; i < expected.size(); ++i) {
            EXPECT_EQ(deck->events[i].first, expected[i].key);
            EXPECT_DOUBLE_EQ(deck->events[i].second->midiValue(), expected[i].midi);
            EXPECT_FLOAT_EQ(deck->events[i].second->rotaryAcceleration(), 0.34f);
            EXPECT_EQ(deck->events[i].second->position(), 0);
        }
    }
    // Stamped with the run loop's monotonic clock, which a wall-clock step cannot move back.
    EXPECT_DOUBLE_EQ(actions.decks[1]->events[0].second->timeStamp(), now() - 0.25);
    EXPECT_DOUBLE_EQ(actions.decks[1]->events[1].second->timeStamp(), now());

    root->scratching(*onStrip, true);
    root->scratching(*onStrip, false);
    EXPECT_EQ(actions.application->modifiers, (std::vector<int>{127, 0}));
}

// Touches reach a scratch recognizer on its own view only; on a waveform
// view only while it shows its detail.
TEST_F(MainViewControllerTest, ScratchRecognizersReceiveOnlyTheTouchesTheirViewShouldGet) {
    struct Recording : QOScratchingGestureRecognizer {
        using QOScratchingGestureRecognizer::QOScratchingGestureRecognizer;
        int received = 0;
        void touchesBegan(const Touches&, const TouchEvent&) override { ++received; }
    };
    auto root = make<MXTMainViewController>();
    auto window = makeWindow({200, 200}, 1);
    auto plain = make<View>(Rect{0, 0, 100, 100});
    auto child = make<View>(Rect{50, 50, 50, 50});
    plain->addSubview(child);
    auto waveform = make<MXWaveFormView>();
    waveform->setFrame({100, 0, 100, 100});
    window->addSubview(plain);
    window->addSubview(waveform);
    auto onPlain = make<Recording>(root.get());
    auto onWaveform = make<Recording>(root.get());
    plain->addGestureRecognizer(onPlain);
    waveform->addGestureRecognizer(onWaveform);
    auto tap = [&](Point p) {
        window->dispatchTouch(1, TouchPhase::Began, p);
        window->dispatchTouch(1, TouchPhase::Ended, p);
    };
    tap({10, 10});
    EXPECT_EQ(onPlain->received, 1);
    tap({60, 60});  // on the child: not the recognizer's own view
    EXPECT_EQ(onPlain->received, 1);
    tap({150, 10});
    EXPECT_EQ(onWaveform->received, 0);
    waveform->detailShown = true;
    tap({150, 10});
    EXPECT_EQ(onWaveform->received, 1);
}

class LogoAnimationTest : public MainViewControllerTest {
protected:
    static constexpr std::array<int, 3> kScreen{200, 120, 40}, kLogo{0, 250, 0};
    void SetUp() override {
        MainViewControllerTest::SetUp();
        window_ = makeWindow({1024, 768}, 1);
        root_ = shown(window_);
        root_->landscapeViewController()->view()->setHidden(true);  // the screen is the root's colour
        root_->view()->setBackgroundColor(Color::rgba(kScreen[0] / 255.0, kScreen[1] / 255.0, kScreen[2] / 255.0));
        logo_ = Image::draw({200, 100}, 1, [](cairo_t* cr) {
            cairo_set_source_rgb(cr, kLogo[0] / 255.0, kLogo[1] / 255.0, kLogo[2] / 255.0);
            cairo_paint(cr);
        });
    }
    void start(int orientation) {
        root_->setInterfaceOrientation(orientation);
        NotificationCenter::defaultCenter().post(kMXRunLogoAnimation, logo_.get());
        advance(0);
        start_ = now();
    }
    std::unique_ptr<Png> at(double t) {
        advance(start_ + t - now());
        return renderPng(*window_, folder_, "logo.png");
    }
    static std::array<int, 3> scaled(std::array<int, 3> c, double f) {
        return {int(std::lround(c[0] * f)), int(std::lround(c[1] * f)), int(std::lround(c[2] * f))};
    }
    Ref<Window> window_;
    Ref<MXTMainViewController> root_;
    Ref<Image> logo_;
    double start_ = 0;
};

TEST_F(LogoAnimationTest, GrowsFromTheLeftEdgeIntoTheCentreThenFadesAway) {
    const std::size_t layersBefore = root_->view()->layer().sublayers().size();
    start(3);
    auto p = at(0.3);
    EXPECT_THAT(p->rgb(900, 700), ColorNear(scaled(kScreen, 0.65), 2)) << "half of the 0.7 darkening";
    p = at(0.5);  // 150 x 75 centred at (256, 384)
    const auto darkened = p->rgb(900, 700);
    EXPECT_NE(p->rgb(256, 384), darkened);
    EXPECT_NE(p->rgb(256 + 73, 384), darkened);
    EXPECT_THAT(p->rgb(256 + 77, 384), ColorNear(darkened, 2));
    EXPECT_NE(p->rgb(256, 384 - 35), darkened);
    EXPECT_THAT(p->rgb(256, 384 - 40), ColorNear(darkened, 2));
    p = at(1.0);
    EXPECT_THAT(p->rgb(512, 384), ColorNear(kLogo, 2));
    EXPECT_THAT(p->rgb(512 - 99, 384 - 49), ColorNear(kLogo, 2));
    EXPECT_THAT(p->rgb(512 + 102, 384), ColorNear(scaled(kScreen, 0.3), 2));
    p = at(2.0);  // 0.2 s into the fade: the logo half transparent
    const auto under = p->rgb(900, 700);
    const auto mixed = p->rgb(512, 384);
    for (int i = 0; i < 3; ++i) EXPECT_NEAR(mixed[i], (kLogo[i] + under[i]) / 2.0, 12) << i;
    p = at(2.45);
    for (auto [x, y] : {std::pair{512, 384}, {900, 700}, {10, 384}, {256, 384}})
        EXPECT_THAT(p->rgb(x, y), ColorNear(kScreen, 0)) << x << "," << y;
    EXPECT_EQ(root_->view()->layer().sublayers().size(), layersBefore);
}

TEST_F(LogoAnimationTest, StartsAtTheRightEdgeInOrientationFourAndIsHalvedOnAPhone) {
    DeviceProfile::setCurrent(DeviceProfile::phone());
    start(4);
    auto p = at(0.5);  // 75 x 37.5 centred half way from (1024, 384) to (512, 384)
    const auto darkened = p->rgb(100, 700);
    EXPECT_NE(p->rgb(768, 384), darkened);
    EXPECT_NE(p->rgb(768 + 35, 384), darkened);
    EXPECT_THAT(p->rgb(768 + 40, 384), ColorNear(darkened, 2));
    p = at(1.0);
    EXPECT_THAT(p->rgb(512 + 48, 384), ColorNear(kLogo, 2));
    EXPECT_THAT(p->rgb(512 + 52, 384), ColorNear(scaled(kScreen, 0.3), 2));
}

}  // namespace
}  // namespace mixlo::test
