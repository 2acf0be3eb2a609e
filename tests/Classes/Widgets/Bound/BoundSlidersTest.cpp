// SPDX-License-Identifier: GPL-3.0-or-later
#include "BoundWidgets.h"
#include "Classes/Midi/ActionModel/MXMidiModelUtilities.h"
#include "Classes/Widgets/MXGainIndicator.h"
#include "Classes/Widgets/MXTCenterTrackSlider.h"
#include "Classes/Widgets/MXTResettingSlider.h"
#include "Classes/Widgets/MXTSpeedSlider.h"
#include "Classes/Widgets/QOTStyledLabel.h"
#include "Classes/Widgets/SliderConfiguration.h"

namespace mixlo::test {
namespace {

using Sliders = BoundWidgetsTest;

// The low band as the action model sets it from a slider position.
float lowEQFor(double position) { return MXMidiModelUtilities::valueToEQInterval(float(position * 127)); }

TEST_F(Sliders, AnEQSliderSendsItsPositionScaledToTheAction) {
    auto& eq = view<MXTResettingSlider>("eq");
    eq.setValue(0.25);
    EXPECT_FLOAT_EQ(effect("lowEQ"), MXMidiModelUtilities::valueToEQInterval(31.75f));
    EXPECT_NEAR(eq.value(), 0.25, 1e-3);  // the band's state comes back as the same position
}

TEST_F(Sliders, TapsNeverMoveTheValue) {
    auto& eq = view<MXTResettingSlider>("eq");
    events.watch(eq, "eq");
    const float band = effect("lowEQ");
    for (double x : {5.0, 60.0, 100.0, 112.0, 195.0}) {
        tap(eq, {x, 15});
        pause();
        EXPECT_DOUBLE_EQ(eq.value(), 0.5) << x;
        EXPECT_FLOAT_EQ(effect("lowEQ"), band) << x;
    }
    // A press on the knob off its centre that lifts elsewhere: the kit would
    // move the knob at the lift; the slider puts it back and says so once.
    touch(TouchPhase::Began, eq, {100, 15});
    touch(TouchPhase::Ended, eq, {130, 15});
    EXPECT_DOUBLE_EQ(eq.value(), 0.5);
    EXPECT_FLOAT_EQ(effect("lowEQ"), band);
    std::vector<std::string> log = events.take();
    EXPECT_EQ(std::count(log.begin(), log.end(), "eq changed"), 2);  // the kit's move, then the restore
    EXPECT_EQ(log.back(), "eq changed");
}

TEST_F(Sliders, AFingerOffTheKnobPicksItUpWithinPointFourAndNotWithTwoFingers) {
    auto& eq = view<MXTResettingSlider>("eq");
    eq.setValue(0.0);
    // Going down 0.6 from the knob, then towards it.
    drag(eq, {120, 15}, {100, 15});
    EXPECT_DOUBLE_EQ(eq.value(), 0.0);  // still 0.5 away
    touch(TouchPhase::Moved, eq, {78, 15});
    EXPECT_NEAR(eq.value(), 0.39, 1e-6);
    EXPECT_FLOAT_EQ(effect("lowEQ"), lowEQFor(0.39));
    touch(TouchPhase::Moved, eq, {40, 15});
    EXPECT_NEAR(eq.value(), 0.2, 1e-6);  // and follows
    touch(TouchPhase::Ended, eq, {40, 15});
    EXPECT_NEAR(eq.value(), 0.2, 1e-6);

    pause();
    eq.setValue(0.0);
    eq.setMultipleTouchEnabled(true);
    touch(TouchPhase::Began, eq, {120, 15}, 1);
    touch(TouchPhase::Began, eq, {150, 15}, 2);
    touch(TouchPhase::Moved, eq, {60, 15}, 1);
    EXPECT_DOUBLE_EQ(eq.value(), 0.0);
    touch(TouchPhase::Ended, eq, {60, 15}, 1);
    touch(TouchPhase::Ended, eq, {150, 15}, 2);
}

TEST_F(Sliders, ConfiguredUprightASliderKeepsItsCentreFivePointsHigher) {
    auto slider = make<MXTSlider>(Rect{100, 100, 100, 100});
    configureVerticalWithSize(*slider, {40, 200});
    EXPECT_EQ(slider->bounds().size, (Size{200, 40}));
    Rect onScreen = slider->frame();
    EXPECT_NEAR(onScreen.size.width, 40, 1e-9);
    EXPECT_NEAR(onScreen.size.height, 200, 1e-9);
    EXPECT_NEAR(onScreen.midX(), 150, 1e-9);
    EXPECT_NEAR(onScreen.midY(), 145, 1e-9);

    // Only hiding the track leaves the frame alone; adjusting takes the knob's height.
    auto flat = make<MXTSlider>(Rect{10, 10, 100, 31});
    configureWithKnobImageInactive(*flat, Image::draw({12, 20}, 1, [](cairo_t*) {}), nullptr, false);
    EXPECT_EQ(flat->frame(), (Rect{10, 10, 100, 31}));
    EXPECT_EQ(flat->maximumTrackImageForState(ControlStateNormal)->size(), (Size{0, 0}));
    configureWithAdjustingHeightToKnobSize(*flat, true);
    EXPECT_EQ(flat->frame(), (Rect{10, 16, 100, 20}));
    auto bare = make<MXTSlider>(Rect{10, 10, 100, 31});
    configureWithAdjustingHeightToKnobSize(*bare, true);
    EXPECT_EQ(bare->frame(), (Rect{10, 10, 100, 31})) << "no knob image, no height to take";
}

TEST_F(Sliders, TheResettingSliderIsHomeWithinAThousandthAndComesBackOnADoubleTap) {
    auto& eq = view<MXTResettingSlider>("eq");
    EXPECT_DOUBLE_EQ(eq.resetValue(), 0.5);  // the interface file's value
    for (auto [v, home] : {std::pair{0.4995, true}, {0.5005, true}, {0.4989, false}, {0.5011, false}}) {
        eq.setValue(v);
        EXPECT_EQ(eq.isReset(), home) << v;
    }
    events.watch(eq, "eq");
    struct Case {
        int taps;
        int resets;
    } cases[] = {{1, 0}, {2, 1}, {3, 2}};
    for (const Case& c : cases) {
        pause();
        eq.setValue(0.8);
        events.take();
        for (int i = 0; i < c.taps; ++i) {
            if (i > 1) eq.setValue(0.8);  // moved again between the second and third taps
            tap(eq, {20, 15});
            advance(0.1);
        }
        std::vector<std::string> log = events.take();
        EXPECT_EQ(std::count(log.begin(), log.end(), "eq changed"), c.resets) << c.taps;
        EXPECT_EQ(eq.isReset(), c.resets > 0) << c.taps;
        EXPECT_FLOAT_EQ(effect("lowEQ"), c.resets > 0 ? lowEQFor(0.5) : lowEQFor(0.8)) << c.taps;
    }
}

TEST_F(Sliders, FineAdjustmentLeavesHomeQuicklyThenCreeps) {
    // Unbound, so that no model rounding shows in the numbers.
    auto fine = make<MXTSpeedSlider>();
    fine->setFrame({20, 400, 200, 30});
    fine->setValue(0.5);
    fine->awakeFromNib();
    root->addSubview(fine);
    ASSERT_TRUE(fine->isReset());
    drag(*fine, {20, 15}, {30, 15});
    EXPECT_NEAR(fine->value(), 0.5625, 1e-9);  // 1.25 × 10 / 200 while at home
    touch(TouchPhase::Moved, *fine, {40, 15});
    EXPECT_NEAR(fine->value(), 0.5675, 1e-9);  // then a tenth of the finger
    touch(TouchPhase::Ended, *fine, {40, 15});
    EXPECT_NEAR(fine->value(), 0.5675, 1e-9);
    // A second tap after a fine drag is no reset.
    advance(0.1);
    tap(*fine, {40, 15});
    EXPECT_NEAR(fine->value(), 0.5675, 1e-9);

    // On the knob the drag follows the finger, unless every drag is fine.
    pause();
    fine->setValue(0.6);
    double knob = fine->thumbRect().midX();
    drag(*fine, {knob, 15}, {knob + 20, 15});
    touch(TouchPhase::Ended, *fine, {knob + 20, 15});
    EXPECT_NEAR(fine->value(), 0.6 + 20.0 / (200 - Slider::kThumbSize), 1e-9);
    UserDefaults::standard().setObject(Value(true), "MXTFineAdjustSpeedSlider");
    pause();
    fine->setValue(0.6);
    knob = fine->thumbRect().midX();
    drag(*fine, {knob, 15}, {knob + 10, 15});
    touch(TouchPhase::Ended, *fine, {knob + 10, 15});
    EXPECT_NEAR(fine->value(), 0.605, 1e-9);
}

TEST_F(Sliders, TheTempoSliderSetsTheTempoAndItsLabelShowsTheBPMWhileTouched) {
    auto& speed = view<MXTSpeedSlider>("speed");
    auto shown = [&] {
        window->renderFrame();
        std::vector<std::string> texts;
        Rect label = view("tempo").convertRect(view("tempo").bounds(), nullptr);
        for (const TextRun& run : window->textRuns()) {
            if (label.intersects(run.box)) texts.push_back(run.text);
        }
        return texts;
    };
    using Texts = std::vector<std::string>;
    EXPECT_EQ(shown(), Texts{"TEMPO"});
    // The top of the inverted scale is the registered range above the track's tempo.
    speed.setValue(1.0);
    EXPECT_FLOAT_EQ(effect("tempo"), 1.10f);
    EXPECT_NEAR(speed.value(), 1.0, 1e-6);  // and the slider shows it there
    EXPECT_EQ(shown(), Texts{"+10.00%"});
    touch(TouchPhase::Began, speed, {20, 15});
    EXPECT_EQ(shown(), Texts{"140.8 BPM"});
    touch(TouchPhase::Ended, speed, {20, 15});
    EXPECT_EQ(shown(), Texts{"+10.00%"});

    // Cancelled, or taken off the window while touched: the normal text again.
    for (bool leave : {false, true}) {
        pause();
        touch(TouchPhase::Began, speed, {20, 15});
        EXPECT_EQ(shown(), Texts{"140.8 BPM"});
        if (leave) {
            speed.removeFromSuperview();
            root->addSubview(objects["speed"]);
        } else {
            touch(TouchPhase::Cancelled, speed, {20, 15});
        }
        EXPECT_EQ(shown(), Texts{"+10.00%"}) << leave;
    }
}

TEST_F(Sliders, TheGainBarGrowsFromTheMiddleOfTheTrackBesideItsIndicator) {
    auto bar = [](MXTCenterTrackSlider& s) {
        s.layoutIfNeeded();
        return s.convertRect(s.centerTrack()->frame(), nullptr);
    };
    auto plain = make<MXTCenterTrackSlider>();
    plain->setFrame({10, 400, 180, 30});
    plain->awakeFromNib();
    root->addSubview(plain);
    struct Case {
        double value, from, to;
    } cases[] = {{0.25, 55, 100}, {0.5, 100, 100}, {0.9, 100, 172}, {0, 10, 100}};
    for (const Case& c : cases) {
        plain->setValue(c.value);
        EXPECT_NEAR(bar(*plain).minX(), c.from, 1e-9) << c.value;
        EXPECT_NEAR(bar(*plain).maxX(), c.to, 1e-9) << c.value;
        EXPECT_NEAR(bar(*plain).size.height, Slider::kThumbSize - 4, 1e-9);
    }

    // Drawn: white at 0.2 over what lies behind, between the middle and the knob, and nothing beyond the middle.
    plain->setValue(0.25);
    TempFolder folder;
    auto frame = renderPng(*window, folder);
    const int y = 407;  // above the track line, inside the bar's height
    auto behind = frame->rgb(120, y);
    for (int x : {80, 95}) {
        auto bar = frame->rgb(x, y);
        for (int i = 0; i < 3; ++i) EXPECT_NEAR(bar[i], behind[i] * 0.8 + 51, 2) << x;
    }

    // Bound to the gain: the action's conversion of the position, shown back on the bar and the indicator.
    auto& gain = view<MXTCenterTrackSlider>("gain");
    auto& indicator = view<MXGainIndicator>("gainIndicator");
    gain.setValue(0.25);
    EXPECT_FLOAT_EQ(effect("gain"), MXMidiModelUtilities::valueToGainInterval(31.75f));
    EXPECT_NEAR(bar(gain).minX(), 10 + gain.value() * 180, 1e-6);
    EXPECT_NEAR(indicator.value(), gain.value(), 1e-6);
    EXPECT_LT(indicator.value(), 0.5f);
    // Its bar (white at 0.3) runs down from the centre line at 230 to the value.
    const double barEnd = 180 + std::floor((1 - indicator.value()) * 100);
    auto drawn = renderPng(*window, folder, "indicator.png");
    auto above = drawn->rgb(203, 220), on = drawn->rgb(203, int(230 + barEnd) / 2);
    for (int i = 0; i < 3; ++i) EXPECT_NEAR(on[i], above[i] * 0.7 + 76.5, 2);
}

}  // namespace
}  // namespace mixlo::test
