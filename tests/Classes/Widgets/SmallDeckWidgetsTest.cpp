// SPDX-License-Identifier: GPL-3.0-or-later
// The gain indicator, pass-through views and slider, the switch, the kill
// slider without a knob, the right-image button, and sliders with no room
// to take a value from the finger, driven through a headless window.
#include "Classes/Widgets/MXGainIndicator.h"
#include "Classes/Widgets/MXTInvisibleSlider.h"
#include "Classes/Widgets/MXTKillSlider.h"
#include "Classes/Widgets/MXTMixerSlider.h"
#include "Classes/Widgets/MXTPassthroughSlider.h"
#include "Classes/Widgets/MXTResettingSlider.h"
#include "Classes/Widgets/MXTRightImageButton.h"
#include "Classes/Widgets/MXTSwitchSlider.h"
#include "Classes/Widgets/QOPassthroughView.h"
#include "tests/platform/ui/UiTestSupport.h"

namespace mixlo::test {
namespace {

class SmallDeckWidgetsTest : public UiTest {
protected:
    void SetUp() override {
        UiTest::SetUp();
        window = makeWindow({400, 300}, 1);
    }
    void touch(TouchPhase phase, const View& v, Point at) {
        window->dispatchTouch(1, phase, v.convertPoint(at, nullptr));
    }
    // The events a control sends, by name.
    static void record(Control& c, std::vector<std::string>& log, const std::string& name) {
        for (auto [mask, event] : {std::pair{ControlEventTouchDown, "down"},
                                   {ControlEventTouchUpInside, "up inside"},
                                   {ControlEventTouchUpOutside, "up outside"},
                                   {ControlEventValueChanged, "changed"}})
            c.addTarget(
                nullptr, [&log, line = name + " " + event](Control&) { log.push_back(line); }, mask);
    }
    Ref<Window> window;
};

TEST_F(SmallDeckWidgetsTest, TheGainIndicatorDrawsFromTheCentreToTheValue) {
    auto gain = make<MXGainIndicator>();
    gain->setFrame({10, 10, 6, 104});
    gain->awakeFromNib();
    struct Case {
        float value;
        double barY, barHeight, thumbY;
    } cases[] = {{0.5f, 50, 0, 50}, {1, 0, 50, 0}, {0, 50, 50, 100}, {0.75f, 25, 25, 25}};
    for (const Case& c : cases) {
        gain->setValue(c.value);
        EXPECT_EQ(gain->trackLayer()->frame().minY(), c.barY) << c.value;
        EXPECT_EQ(gain->trackLayer()->frame().size.height, c.barHeight) << c.value;
        EXPECT_EQ(gain->thumbLayer()->position().y, c.thumbY) << c.value;
    }
    EXPECT_EQ(gain->thumbLayer()->frame().size, (Size{8, 8}));
}

TEST_F(SmallDeckWidgetsTest, PassThroughViewsTakeTouchesOnlyWhereAPartTakesThem) {
    auto behind = make<Control>(Rect{0, 0, 400, 300});
    window->addSubview(behind);
    auto over = make<QOPassthroughView>();
    over->setFrame({0, 0, 400, 300});
    window->addSubview(over);
    auto button = make<Control>(Rect{10, 10, 40, 40});
    auto hidden = make<Control>(Rect{60, 10, 40, 40});
    hidden->setHidden(true);
    auto picture = make<ImageView>();
    picture->setFrame({110, 10, 40, 40});
    auto through = make<QOPassthroughImageView>();
    through->setFrame({160, 10, 40, 40});
    auto disabled = make<View>(Rect{210, 10, 40, 40});
    disabled->setUserInteractionEnabled(false);
    for (const Ref<View>& v :
         {Ref<View>(button), Ref<View>(hidden), Ref<View>(picture), Ref<View>(through), Ref<View>(disabled)})
        over->addSubview(v);
    struct Case {
        Point at;
        View* taker;
    } cases[] = {
        {{30, 30}, button.get()},  {{80, 30}, behind.get()},  {{130, 30}, over.get()},
        {{180, 30}, behind.get()}, {{230, 30}, behind.get()}, {{300, 200}, behind.get()},
    };
    for (const Case& c : cases) EXPECT_EQ(window->hitTest(c.at), c.taker) << c.at.x;

    // The pass-through slider: its 30-point knob and a quarter of it around.
    auto slider = make<MXTPassthroughSlider>();
    slider->setFrame({0, 100, 200, 30});
    slider->setThumbImage(Image::draw({30, 30}, 1, [](cairo_t*) {}), ControlStateNormal);
    slider->setValue(0.5);
    over->addSubview(slider);
    const Rect knob = slider->thumbRect();
    EXPECT_TRUE(slider->pointInside({knob.minX() - 7, knob.midY()}));
    EXPECT_FALSE(slider->pointInside({knob.minX() - 8, knob.midY()}));
    EXPECT_EQ(window->hitTest(slider->convertPoint({knob.minX() - 8, knob.midY()}, nullptr)), behind.get());
}

TEST_F(SmallDeckWidgetsTest, TheSwitchTogglesOnATapSnapsAfterADragAndSaysSoOnce) {
    auto sw = make<MXTSwitchSlider>(Rect{20, 20, 100, 30});
    window->addSubview(sw);
    EXPECT_FALSE(sw->isContinuous());
    std::vector<std::string> log;
    record(*sw, log, "switch");
    const double left = sw->thumbRect().midX(), right = 100 - left;  // the knob's two homes
    struct Case {
        bool startOn;
        std::vector<double> path;  // x of the finger: down, moves, up
        bool endOn;
    } cases[] = {
        {false, {left, left}, true},          // tap on the knob
        {true, {right, right}, false},        // and back
        {false, {90, 90}, true},              // a tap off the knob toggles too
        {false, {left, 60, 70, 70}, true},    // dragged past the middle
        {false, {left, 40, 45, 45}, false},   // not far enough
        {true, {right, 30, 30}, false},       // dragged most of the way back
        {false, {80, 30, 50, 70, 70}, true},  // picked up off the knob, then let go past the middle
    };
    for (const Case& c : cases) {
        advance(1);
        sw->setOn(c.startOn);
        log.clear();
        touch(TouchPhase::Began, *sw, {c.path.front(), 15});
        for (std::size_t i = 1; i + 1 < c.path.size(); ++i) touch(TouchPhase::Moved, *sw, {c.path[i], 15});
        touch(TouchPhase::Ended, *sw, {c.path.back(), 15});
        EXPECT_EQ(sw->isOn(), c.endOn) << c.path.size() << " " << c.path.front();
        EXPECT_EQ(sw->value(), c.endOn ? 1 : 0);
        EXPECT_EQ(std::count(log.begin(), log.end(), "switch changed"), 1) << c.path.size() << " " << c.path.front();
        EXPECT_EQ(log.back(), "switch changed");
    }
    sw->setValue(0.5);
    EXPECT_FALSE(sw->isOn());
}

TEST_F(SmallDeckWidgetsTest, AKillSliderWithoutAKnobKillsEverywhereButAtItsValue) {
    auto kill = make<MXTKillSlider>();
    kill->setFrame({0, 0, 200, 30});
    kill->awakeFromNib();
    kill->setValue(0.5);
    window->addSubview(kill);
    std::vector<std::string> log;
    record(*kill->killControl(), log, "kill");
    for (double x : {20.0, 99.0, 101.0, 140.0}) {
        advance(1);
        touch(TouchPhase::Began, *kill, {x, 15});
        touch(TouchPhase::Cancelled, *kill, {x, 15});
        EXPECT_EQ(log, (std::vector<std::string>{"kill down", "kill up outside"})) << x;
        log.clear();
    }
    advance(1);
    touch(TouchPhase::Began, *kill, {170, 15});  // the upper quarter is an ordinary slider
    touch(TouchPhase::Ended, *kill, {170, 15});
    EXPECT_TRUE(log.empty());
    // Held while the slider leaves its window.
    touch(TouchPhase::Began, *kill, {20, 15});
    kill->removeFromSuperview();
    EXPECT_EQ(log, (std::vector<std::string>{"kill down", "kill up outside"}));
}

// A control squeezed to nothing still answers touches here, as one laid out
// to no size by constraints would while a finger is on it.
template <class C>
class Squeezed : public C {
public:
    bool pointInside(Point) const override { return true; }
};

// A slider of no width, or with no range, takes no value from the finger
// rather than dividing by zero.
TEST_F(SmallDeckWidgetsTest, SlidersWithoutWidthOrRangeTakeNoValueFromTheFinger) {
    auto flat = make<Squeezed<MXTResettingSlider>>();
    flat->setFrame({0, 0, 0, 30});
    flat->setValue(0.3);
    auto fine = make<Squeezed<MXTFineAdjustSlider>>();
    fine->setFrame({0, 40, 0, 30});
    fine->setValue(0.3);
    auto fader = make<MXTMixerSlider>();
    fader->setFrame({0, 80, 200, 30});
    fader->setMaximumValue(0);
    auto knob = make<Squeezed<MXTInvisibleSlider>>();
    knob->setFrame({0, 120, 40, 0});
    knob->setValue(0.3);
    auto kill = make<Squeezed<MXTKillSlider>>();
    kill->setFrame({0, 160, 0, 30});
    kill->setValue(0.3);
    struct Case {
        Ref<View> slider;
        std::function<double()> value;
    } cases[] = {
        {flat, [&] { return flat->value(); }},   {fine, [&] { return fine->value(); }},
        {fader, [&] { return fader->value(); }}, {knob, [&] { return knob->value(); }},
        {kill, [&] { return kill->value(); }},
    };
    for (const Case& c : cases) {
        window->addSubview(c.slider);
        const double before = c.value();
        for (Point p : {Point{5, 5}, Point{60, -40}, Point{120, -80}}) {
            advance(1);
            touch(TouchPhase::Began, *c.slider, {0, 5});
            touch(TouchPhase::Moved, *c.slider, p);
            touch(TouchPhase::Ended, *c.slider, p);
            EXPECT_EQ(c.value(), before) << c.slider->className() << " " << p.x;
        }
        c.slider->removeFromSuperview();
    }
    EXPECT_FALSE(fader->cutControl()->isSelected());
}

TEST_F(SmallDeckWidgetsTest, TheRightImageButtonPutsItsImageAfterTheTitle) {
    auto button = make<MXTRightImageButton>();
    button->setFrame({0, 0, 200, 40});
    button->setTitle("Cue");
    window->addSubview(button);
    const Rect plainTitle = button->titleRect();
    button->setImage(Image::draw({16, 10}, 1, [](cairo_t*) {}));
    const Rect image = button->imageRect(), title = button->titleRect();
    EXPECT_LE(title.maxX(), image.minX() + 1);               // both rounded out to whole points
    EXPECT_NEAR((title.minX() + image.maxX()) / 2, 100, 1);  // the pair stays centred
    EXPECT_EQ(button->leftImageView()->frame(), Rect{});

    // A 20-point left image: title and image move right by half of it plus the gap the kit leaves (none).
    button->leftImageView()->setImage(Image::draw({20, 12}, 1, [](cairo_t*) {}));
    button->setNeedsLayout();
    button->layoutIfNeeded();
    EXPECT_NEAR(button->titleRect().minX(), title.minX() + 10, 1);
    EXPECT_NEAR(button->imageRect().minX(), image.minX() + 10, 1);
    Rect left = button->leftImageView()->frame();
    EXPECT_NEAR(left.size.width, 20, 1);
    EXPECT_NEAR(left.size.height, 12, 1);
    EXPECT_NEAR(left.maxX(), button->titleRect().minX(), 1);
    EXPECT_NEAR(left.midY(), 20, 0.5);
    button->leftImageView()->setHidden(true);
    button->setNeedsLayout();
    button->layoutIfNeeded();
    EXPECT_EQ(button->leftImageView()->frame(), Rect{});
    EXPECT_EQ(button->titleRect(), title);

    // Without an image the kit's layout stays.
    button->setImage(nullptr);
    EXPECT_EQ(button->titleRect(), plainTitle);
}

}  // namespace
}  // namespace mixlo::test
