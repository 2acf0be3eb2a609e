// SPDX-License-Identifier: GPL-3.0-or-later
// The EQ page from its shipped file, with the application's action model and
// the whole engine rendered on the same manual clock: its sliders as drawn,
// and fingers on them through the window heard in the deck's output.
#include <cmath>

#include "Classes/App/AllClasses.h"
#include "Classes/Midi/ActionModel/QOMidiModel.h"
#include "Classes/Midi/Metadata/QOMidiModelMetadata.h"
#include "Classes/Model/Bindings/QOTMidiModelController.h"
#include "Classes/Model/Effect.h"
#include "Classes/ToolsScreens/MXTEQToolViewController.h"
#include "Classes/Widgets/MXTResettingSlider.h"
#include "platform/gl/GLDisplay.h"
#include "platform/runtime/UserDefaults.h"
#include "platform/ui/Button.h"
#include "platform/ui/ImageView.h"
#include "platform/ui/Label.h"
#include "platform/ui/Screen.h"
#include "tests/platform/ui/UiTestSupport.h"
#include "tests/support/RenderedEngine.h"
#include "tests/support/SignalMeasure.h"
#include "tests/support/TestSignals.h"

namespace mixlo::test {
namespace {

constexpr double kLow = 50, kHigh = 5000;
constexpr std::array<int, 3> kKnob{0xD9, 0xDE, 0xE7};

class EQToolTest : public RenderedEngine {
protected:
    void SetUp() override {
        GLDisplay::preferSoftwareRendering();
        UserDefaults::standard().setObject(Value(false), "QOLimiterEnabled");
        RenderedEngine::SetUp();
        registerAllClasses();
        QOTMidiModelController::sharedInstance()->setStateKeyPathSource(&QOMidiModelMetadata::stateKeyPathForBinding);
        setScreenScale(1);
        window_ = makeWindow({512, 548}, 1);
        tool_ = make<MXTEQToolViewController>(1, 0);
        tool_->view()->setFrame(window_->bounds());
        window_->addSubview(Ref<View>(tool_->view()));
        tool_->beginAppearanceTransition(true, false);
        tool_->endAppearanceTransition();
    }
    void TearDown() override {
        tool_ = nullptr;
        window_ = nullptr;
        QOTMidiModelController::sharedInstance()->setStateKeyPathSource(nullptr);
        RenderedEngine::TearDown();
    }
    MXTResettingSlider& band(int tag) { return dynamic_cast<MXTResettingSlider&>(*tool_->view()->viewWithTag(tag)); }
    // The knob's centre in window points.
    static Point knobOf(Slider& slider) {
        const Rect thumb = slider.thumbRect();
        return slider.convertPoint({thumb.midX(), thumb.midY()}, nullptr);
    }
    // Both tones' levels over the last quarter second, in dB.
    std::pair<double, double> levels() const {
        const std::size_t quarter = static_cast<std::size_t>(kRate / 4);
        const std::vector<float> last(out[0].end() - static_cast<std::ptrdiff_t>(quarter), out[0].end());
        return {decibels(toneAmplitude(last, kLow)), decibels(toneAmplitude(last, kHigh))};
    }

    TempFolder folder_;
    Ref<Window> window_;
    Ref<MXTEQToolViewController> tool_;
};

TEST_F(EQToolTest, TheBandSlidersStandUprightOnTheirArtAndTheLandscapeFileLosesItsOtherViews) {
    View& root = *tool_->view();
    auto png = renderPng(*window_, folder_);
    for (int tag = 1; tag <= 4; ++tag) {
        SCOPED_TRACE(tag);
        MXTResettingSlider& slider = band(tag);
        auto& art = dynamic_cast<ImageView&>(*root.viewWithTag(10 + tag));
        ASSERT_TRUE(art.image());
        EXPECT_EQ(art.image()->size(), (Size{40, 180}));
        EXPECT_EQ(slider.bounds().size, (Size{180, 40})) << "unturned: as long as the art is high";
        const Rect f = slider.frame(), a = art.frame();
        for (auto [got, want] : {std::pair{f.origin.x, a.origin.x},
                                 {f.origin.y, a.origin.y},
                                 {f.size.width, a.size.width},
                                 {f.size.height, a.size.height}})
            EXPECT_NEAR(got, want, 1e-9) << "turned upright over the art";
        EXPECT_EQ(slider.resetValue(), 0.5);
        const Point knob = knobOf(slider);
        EXPECT_NEAR(knob.x, art.frame().midX(), 0.5);
        EXPECT_NEAR(knob.y, art.frame().midY(), 0.5) << "0.5 sits in the middle of the art";
        EXPECT_THAT(png->rgb(int(knob.x) + 5, int(knob.y) - 5), ColorNear(kKnob, 2));
    }
    EXPECT_EQ(band(1).accessibilityLabel(), "Low EQ");
    EXPECT_EQ(band(3).accessibilityLabel(), "High EQ");
    EXPECT_EQ(band(4).accessibilityLabel(), "");
    EXPECT_EQ(root.viewWithTag(24), nullptr);
    EXPECT_EQ(root.viewWithTag(102), nullptr);
    EXPECT_EQ(root.viewWithTag(21)->frame().origin.y, root.viewWithTag(11)->frame().maxY() + 6);
    EXPECT_EQ(root.viewWithTag(20)->frame().size.height, 40) << "as high as the filter knob";
}

// The low band dragged to its bottom cuts 50 Hz as far as the kill does and
// leaves 5 kHz alone; a double tap brings the band and the sound back.
TEST_F(EQToolTest, TheLowBandDraggedDownCutsTheLowToneAsTheKillDoesAndADoubleTapUndoesIt) {
    const std::string path = (home.dir() / "two-tones.wav").string();
    writeFile(path, 8, [](std::int64_t i, float* frame) {
        frame[0] = frame[1] = sineSample(kLow, i, 0.25f) + sineSample(kHigh, i, 0.25f);
    });
    load(1, path);
    model.mixer()->setMasterCrossfade(0.0f);
    model.turntable1()->setIsPlaying(true);
    run(0.75);
    const auto [low0, high0] = levels();
    // The reference: the kill held, then let go.
    QOMidiModel& actions = QOMidiModel::applicationMidiModel();
    actions.setValueForKeyPath(Value(127), "turntable1.lowEQKill");
    run(0.75);
    const double killed = levels().first;
    actions.setValueForKeyPath(Value(0), "turntable1.lowEQKill");
    run(0.75);
    ASSERT_NEAR(levels().first, low0, 0.1);

    MXTResettingSlider& low = band(1);
    const Point from = knobOf(low);
    window_->dispatchTouch(1, TouchPhase::Began, from);
    for (int step = 1; step <= 10; ++step) window_->dispatchTouch(1, TouchPhase::Moved, {from.x, from.y + 15.0 * step});
    window_->dispatchTouch(1, TouchPhase::Ended, {from.x, from.y + 150});
    EXPECT_EQ(low.value(), 0.0);
    run(0.75);
    const auto [low1, high1] = levels();
    EXPECT_LT(low1, low0 - 20);
    EXPECT_NEAR(low1, killed, 0.1);
    EXPECT_NEAR(high1, high0, 0.1);

    const Point knob = knobOf(low);
    for (int tap = 0; tap < 2; ++tap) {
        window_->dispatchTouch(1, TouchPhase::Began, knob);
        window_->dispatchTouch(1, TouchPhase::Ended, knob);
    }
    run(0.75);
    EXPECT_NEAR(low.value(), 0.5, 1e-6);
    EXPECT_NEAR(levels().first, low0, 0.1);
    EXPECT_NEAR(levels().second, high0, 0.1);
}

// A bounce button sweeps the deck's filter to its end while held and back to
// the middle when let go; the filter slider shows where it is.
TEST_F(EQToolTest, EachBounceButtonSweepsTheFilterWhileHeldAndTheFilterSliderFollows) {
    Effect& filter = *model.turntable1()->effect("filter");
    auto& slider = dynamic_cast<Slider&>(*tool_->view()->viewWithTag(20));
    for (auto [tag, end] : {std::pair{22, 0.0}, {23, 1.0}}) {
        SCOPED_TRACE(tag);
        View& button = *tool_->view()->viewWithTag(tag);
        const Point at = button.convertPoint({button.bounds().midX(), button.bounds().midY()}, nullptr);
        window_->dispatchTouch(1, TouchPhase::Began, at);
        run(1.5);
        EXPECT_NEAR(filter.currentValue(), end, 1e-6);
        EXPECT_NEAR(slider.value(), end, 1e-6);
        window_->dispatchTouch(1, TouchPhase::Ended, at);
        run(1.5);
        EXPECT_NEAR(filter.currentValue(), 0.5, 1e-6);
        EXPECT_NEAR(slider.value(), 0.5, 1e-6);
        EXPECT_FALSE(dynamic_cast<Button&>(button).isSelected()) << "no state of its own";
    }
}

}  // namespace
}  // namespace mixlo::test
