// SPDX-License-Identifier: GPL-3.0-or-later
// A deck's large waveform screen from its shipped interface file: the tools
// sheet flips in over the waveform (only the meter keeps drawing under it)
// and is remembered per deck, the library button glows until the library
// was shown and loads for its deck, the sliders stand upright and the key
// lock is gone where the device has none. The tools sheet and the action
// model are recording fakes.
#include "Classes/App/Support/QOTAnalyticsController.h"
#include "Classes/DeckScreens/DeckScreenClasses.h"
#include "Classes/DeckScreens/MXTTurntableViewController.h"
#include "Classes/DeckScreens/MXTWaveformViewController.h"
#include "Classes/Keys/DeviceProfile.h"
#include "Classes/Model/MXTApplicationStateController.h"
#include "platform/ui/Animation.h"
#include "platform/ui/Slider.h"
#include "tests/Classes/DeckScreens/Screens/DeckScreenTestSupport.h"
#include "tests/Classes/DeckScreens/Screens/FakeActionModel.h"
#include "tests/support/ModelTestRig.h"

namespace mixlo::test {

// The container a deck screen sits in, hearing about its tools.
class WaveformScreenContainer : public ViewController, public MXTDeckViewContainer {
    MIXLO_OBJECT(WaveformScreenContainer)
public:
    void deckTools(int deck, bool willAnimate, double duration) override {
        calls.emplace_back(deck, willAnimate, duration);
    }
    std::vector<std::tuple<int, bool, double>> calls;
};
MIXLO_DEFINE_CLASS(WaveformScreenContainer, ViewController) {}

namespace {

class WaveformScreenTest : public DeckScreenTest {
protected:
    void SetUp() override {
        DeckScreenTest::SetUp();
        registerDeckScreenClasses();
        QOMidiModel::install();
        resetModel();
        MXTAbstractDeckToolViewController::registerDeckTool(
            MXTWaveformViewController::kToolsSheetClassName,
            [this](int deck, int mode) -> Ref<MXTAbstractDeckToolViewController> {
                sheetModes_.push_back(mode);
                return make<MXTAbstractDeckToolViewController>(deck, mode, "none");
            });
        QOTAnalyticsController::setUp();
        QOTAnalyticsController::setListener(
            [this](std::int32_t event, const Dictionary&) { events_.push_back(event); });
    }
    void TearDown() override {
        QOTAnalyticsController::setListener({});
        MXTAbstractDeckToolViewController::unregisterDeckTool(MXTWaveformViewController::kToolsSheetClassName);
        for (const char* key : {"MXTToolsOpenwaveform-1", "MXTMediaLibraryDidShow"})
            MXTApplicationStateController::applicationUserInfo()->removeObject(key);
        QOMidiModel::shared() = nullptr;
        DeviceProfile::setCurrent(DeviceProfile::tablet());
        DeckScreenTest::TearDown();
    }
    Ref<MXTWaveformViewController> shown(int deck) {
        auto controller = make<MXTWaveformViewController>(deck, 0);
        parent_->addChildViewController(controller);
        window_->addSubview(Ref<View>(controller->view()));
        controller->beginAppearanceTransition(true, false);
        controller->endAppearanceTransition();
        return controller;
    }

    EngineTestHome home_;
    Ref<Window> window_ = makeWindow({512, 624}, 1);
    Ref<WaveformScreenContainer> parent_ = make<WaveformScreenContainer>();
    std::vector<int> sheetModes_;
    std::vector<std::int32_t> events_;
};

TEST_F(WaveformScreenTest, TheToolsFlipInOverTheWaveformAndOnlyTheMeterDrawsUnderThem) {
    auto controller = shown(1);
    auto* tools = dynamic_cast<Control*>(controller->view()->viewWithTag(505));
    View* keyLock = controller->view()->viewWithTag(502);
    View* transition = controller->waveformView()->superview();
    ASSERT_TRUE(tools && keyLock && transition);
    MXWaveFormView& waveform = *controller->waveformView();
    MXTGLMetering& meter = *controller->turntableMeetering();

    tools->sendActionsForControlEvents(ControlEventTouchUpInside);
    ASSERT_TRUE(controller->isShowingTools());
    EXPECT_EQ(sheetModes_, std::vector<int>{1}) << "the landscape sheet";
    advance(0.6);
    EXPECT_EQ(transition->superview(), nullptr) << "the sheet took the waveform's place";
    EXPECT_TRUE(tools->isSelected());
    EXPECT_EQ(keyLock->alpha(), 0.0);
    EXPECT_TRUE(
        MXTApplicationStateController::applicationUserInfo()->objectForKey("MXTToolsOpenwaveform-1").boolValue());
    EXPECT_EQ(events_, std::vector<std::int32_t>{10});
    using Call = std::tuple<int, bool, double>;
    EXPECT_EQ(parent_->calls, (std::vector<Call>{{1, true, 0.5}}));

    waveform.setNeedsRedraw(true);
    meter.setNeedsRedraw(true);
    controller->willUpdateDisplayLink();
    controller->displayLinkCallback(nullptr);
    EXPECT_TRUE(waveform.needsRedraw()) << "the waveform is not drawn under the tools";
    EXPECT_FALSE(meter.needsRedraw()) << "the meter is";

    // Asking for the state they are in changes nothing.
    MXTApplicationStateController::applicationUserInfo()->removeObject("MXTToolsOpenwaveform-1");
    controller->showTools(true, true);
    EXPECT_TRUE(MXTApplicationStateController::applicationUserInfo()->objectForKey("MXTToolsOpenwaveform-1").isNil());
    EXPECT_EQ(events_.size(), 1u);
    EXPECT_EQ(parent_->calls.size(), 1u);

    tools->sendActionsForControlEvents(ControlEventTouchUpInside);
    advance(0.6);
    EXPECT_EQ(transition->superview(), controller->view());
    EXPECT_EQ(keyLock->alpha(), 1.0);
    controller->willUpdateDisplayLink();
    controller->displayLinkCallback(nullptr);
    EXPECT_FALSE(waveform.needsRedraw()) << "drawn again once they are gone";

    // Stored open: the other screen of the deck shows them as it appears, at once.
    MXTApplicationStateController::applicationUserInfo()->setObject(Value(true), "MXTToolsOpenwaveform-1");
    auto again = shown(1);
    EXPECT_TRUE(again->isShowingTools());
    EXPECT_EQ(again->waveformView()->superview()->superview(), nullptr);
}

TEST_F(WaveformScreenTest, TheLibraryButtonGlowsUntilTheLibraryWasShownAndLoadsForItsDeck) {
    auto controller = shown(2);
    Control* library = controller->libraryButton();
    ASSERT_NE(library, nullptr);
    EXPECT_EQ(library->valueForKey("turntableNumber").intValue(), 2);
    EXPECT_EQ(library->valueForKey("menuArrowDirection").intValue(), 4) << "away from the middle";
    EXPECT_EQ(controller->view()->viewWithTag(508)->valueForKey("turntableNumber").intValue(), 2);
    Ref<BasicAnimation> glow = library->layer().animationForKey("glowAnimation");
    ASSERT_TRUE(glow);
    EXPECT_EQ(glow->to()->doubleValue(), 0.8);
    const double start = now();
    for (auto [t, opacity] : {std::pair{0.75, 0.8}, {1.5, 0.0}}) {
        advance(start + t - now());
        EXPECT_NEAR(library->layer().presentationState(now()).shadowOpacity, opacity, 1e-6) << t;
    }
    MXTApplicationStateController::applicationUserInfo()->setObject(Value(true), "MXTMediaLibraryDidShow");
    EXPECT_FALSE(library->layer().animationForKey("glowAnimation"));

    library->sendActionsForControlEvents(ControlEventTouchUpInside);
    using Load = std::pair<std::string, int>;
    EXPECT_EQ(QOMidiModel::shared()->musicLibrary->loads, (std::vector<Load>{{"load2", 127}, {"load2", 0}}));
    EXPECT_EQ(controller->libraryButtonRectForTurntableNr(2, window_.get()),
              library->convertRect(library->bounds(), window_.get()));
}

TEST_F(WaveformScreenTest, SlidersStandUprightAndTheKeyLockNeedsASecondCore) {
    for (int cores : {4, 1}) {
        DeviceProfile profile = DeviceProfile::tablet();
        profile.activeProcessorCount = cores;
        DeviceProfile::setCurrent(profile);
        auto controller = shown(1);
        for (std::int64_t tag : {503, 504}) {
            auto* slider = dynamic_cast<Slider*>(controller->view()->viewWithTag(tag));
            ASSERT_NE(slider, nullptr) << tag;
            EXPECT_EQ(slider->bounds().size, (Size{136, 37})) << "a horizontal slider turned upright";
            EXPECT_NEAR(slider->frame().size.width, 37, 1e-9) << tag;
            EXPECT_NEAR(slider->frame().size.height, 136, 1e-9) << tag;
        }
        EXPECT_EQ(controller->view()->viewWithTag(502) != nullptr, cores > 1) << cores << " cores";
    }
}

}  // namespace
}  // namespace mixlo::test
