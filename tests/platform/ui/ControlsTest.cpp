// SPDX-License-Identifier: GPL-3.0-or-later
// The kit's controls, judged by what a user sees: touches go through the
// window, frames are rendered headless and probed.
#include <cmath>
#include <string>
#include <vector>

#include "platform/ui/ActivityIndicator.h"
#include "platform/ui/Button.h"
#include "platform/ui/ProgressView.h"
#include "platform/ui/SegmentedControl.h"
#include "platform/ui/Slider.h"
#include "platform/ui/Switch.h"
#include "tests/platform/ui/UiTestSupport.h"

namespace mixlo::test {
namespace {

using ControlsTest = UiTest;
using Rgb = std::array<int, 3>;
using P = TouchPhase;

constexpr Rgb kTint{0, 122, 255};
constexpr Rgb kBlack{0, 0, 0};

Ref<Image> solid(Size size, double r, double g, double b) {
    return Image::draw(size, 2, [&](cairo_t* cr) {
        cairo_set_source_rgb(cr, r, g, b);
        cairo_paint(cr);
    });
}

// A black window at `scale` whose frames are probed in points.
struct Screenful {
    Screenful(Size size, double scale) : window(makeWindow(size, scale)), scale(scale) {
        window->setBackgroundColor(Color::white(0));
    }
    void render() { png = renderPng(*window, folder); }
    Rgb at(double x, double y) const { return png->rgb(int(std::floor(x * scale)), int(std::floor(y * scale))); }
    bool white(double x, double y) const {
        Rgb c = at(x, y);
        return c[0] >= 245 && c[1] >= 245 && c[2] >= 245;
    }
    // Drags finger 1 from `from` by `by` in `steps` moves, then lifts.
    void drag(Point from, Point by, int steps = 5) {
        window->dispatchTouch(1, P::Began, from);
        for (int i = 1; i <= steps; ++i) {
            window->dispatchTouch(1, P::Moved, {from.x + by.x * i / steps, from.y + by.y * i / steps});
        }
        window->dispatchTouch(1, P::Ended, {from.x + by.x, from.y + by.y});
    }
    void tap(Point p) { drag(p, {0, 0}, 0); }

    Ref<Window> window;
    double scale;
    TempFolder folder;
    std::unique_ptr<Png> png;
};

// Counts one control's events by kind.
struct EventCounter {
    explicit EventCounter(Control& control) {
        control.addTarget(
            nullptr, [this](Control&) { ++valueChanged; }, ControlEventValueChanged);
        control.addTarget(
            nullptr, [this](Control&) { ++touchDown; }, ControlEventTouchDown);
    }
    int valueChanged = 0, touchDown = 0;
};

TEST_F(ControlsTest, ApplicationStateBitsReachPerStateLookupsAndEditingEventsHaveNames) {
    auto button = make<Button>(Rect{0, 0, 80, 40});
    button->setTitle("Plain", ControlStateNormal);
    button->setTitle("Armed", 0x00010000);
    button->setTitle("Armed, held", 0x00010000 | ControlStateHighlighted);
    struct Case {
        unsigned applicationBits;
        bool highlighted;
        const char* title;
        unsigned state;
    };
    for (auto c : {Case{0, false, "Plain", 0}, Case{0x00010000, false, "Armed", 0x00010000},
                   Case{0x00010000, true, "Armed, held", 0x00010001},
                   Case{0xFF02FFFF, false, "Plain", 0x00020000},  // bits outside the application's are dropped
                   Case{0x00020000, false, "Plain", 0x00020000}}) {
        button->setApplicationState(c.applicationBits);
        button->setHighlighted(c.highlighted);
        EXPECT_EQ(button->state(), c.state) << std::hex << c.applicationBits;
        EXPECT_EQ(button->currentTitle(), c.title) << std::hex << c.applicationBits;
    }
    for (auto [name, event] : {std::pair{"editingDidBegin", 65536u}, std::pair{"editingChanged", 131072u},
                               std::pair{"editingDidEnd", 262144u}, std::pair{"editingDidEndOnExit", 524288u}}) {
        EXPECT_EQ(controlEventNamed(name), event) << name;
    }
}

// A slider with 200 pt of travel for its 28-pt thumb, at value 0.25.
struct SliderFixture : Screenful {
    explicit SliderFixture(double scale) : Screenful({300, 300}, scale) {
        slider->setValue(0.25);
        window->addSubview(slider);
    }
    Ref<Slider> slider = make<Slider>(Rect{20, 40, 228, 40});
    double thumbX() const { return 20 + 14 + slider->value() * 200; }  // in the window
};

TEST_F(ControlsTest, SliderThumbFollowsTheDragOnlyWhenGrabbed) {
    for (double scale : {1.0, 2.0}) {
        for (bool continuous : {true, false}) {
            SCOPED_TRACE(std::to_string(scale) + (continuous ? " continuous" : " on release"));
            setScreenScale(scale);
            SliderFixture f(scale);
            f.slider->setContinuous(continuous);
            EventCounter events(*f.slider);
            EXPECT_DOUBLE_EQ(f.slider->thumbRect().midX(), 14 + 50);

            // Grabbed 6 pt right of its centre: the grab offset is kept.
            f.drag({f.thumbX() + 6, 62}, {50, 0});
            EXPECT_NEAR(f.slider->value(), 0.5, 0.005);
            if (continuous)
                EXPECT_GE(events.valueChanged, 1);
            else
                EXPECT_EQ(events.valueChanged, 1);
            f.render();
            EXPECT_TRUE(f.white(f.thumbX(), 60)) << "the thumb at 0.5";
            EXPECT_EQ(f.at(f.thumbX() - 20, 60), kTint) << "the tint left of the thumb";
            EXPECT_EQ(f.at(f.thumbX() + 20, 60), (Rgb{181, 181, 181})) << "grey right of it";
            EXPECT_EQ(f.at(f.thumbX(), 75), kBlack);

            // Taps and drags starting on the track away from the thumb move nothing.
            int before = events.valueChanged;
            for (double x : {f.thumbX() + 40, f.thumbX() - 30, 240.0}) {
                f.drag({x, 60}, {-30, 0});
                f.tap({x, 60});
            }
            EXPECT_NEAR(f.slider->value(), 0.5, 0.005);
            EXPECT_EQ(events.valueChanged, before);
            EXPECT_EQ(events.touchDown, 1);

            // Dragged past the end it stops at the maximum.
            f.drag({f.thumbX(), 60}, {300, 0});
            EXPECT_DOUBLE_EQ(f.slider->value(), 1);
        }
    }
}

TEST_F(ControlsTest, SliderShowsTheThumbOfItsState) {
    SliderFixture f(2);
    f.slider->setThumbImage(solid({20, 20}, 1, 0, 0), ControlStateNormal);
    f.slider->setThumbImage(solid({20, 20}, 0, 1, 0), ControlStateHighlighted);
    f.slider->setThumbImage(solid({20, 20}, 0, 0, 1), ControlStateDisabled);
    f.slider->setThumbImage(solid({20, 20}, 1, 1, 0), 0x00010000);
    EXPECT_DOUBLE_EQ(f.slider->thumbRect().midX(), 10 + 0.25 * 208) << "the image's width sets the travel";
    double x = 20 + f.slider->thumbRect().midX();
    struct Step {
        const char* what;
        std::function<void()> act;
        Rgb thumb;
    };
    const Step steps[] = {
        {"normal", [] {}, {255, 0, 0}},
        {"finger down on it",
         [&] {
             f.window->dispatchTouch(1, P::Began, {x + 12, 60});
         },
         {0, 255, 0}},
        {"lifted",
         [&] {
             f.window->dispatchTouch(1, P::Ended, {x + 12, 60});
         },
         {255, 0, 0}},
        {"down on the track",
         [&] {
             f.window->dispatchTouch(1, P::Began, {x + 60, 60});
         },
         {255, 0, 0}},
        {"disabled",
         [&] {
             f.window->dispatchTouch(1, P::Ended, {x + 60, 60}), f.slider->setEnabled(false);
         },
         {0, 0, 127}},  // disabled controls show at half opacity
        {"application state",
         [&] {
             f.slider->setEnabled(true);
             f.slider->setApplicationState(0x00010000);
         },
         {255, 255, 0}},
    };
    for (const auto& s : steps) {
        s.act();
        f.render();
        EXPECT_THAT(f.at(x, 54), ColorNear(s.thumb, 1)) << s.what;  // above the track
    }

    // An empty track image hides that side of the track.
    f.slider->setMaximumTrackImage(make<Image>(), ControlStateNormal);
    f.slider->setApplicationState(0);
    f.render();
    EXPECT_EQ(f.at(x - 30, 60), kTint);
    EXPECT_EQ(f.at(x + 30, 60), kBlack);
}

TEST_F(ControlsTest, TurnedSliderFollowsVerticalDrags) {
    for (double scale : {1.0, 2.0}) {
        SCOPED_TRACE(scale);
        setScreenScale(scale);
        SliderFixture f(scale);
        f.slider->setCenter({150, 150});
        f.slider->setTransform(AffineTransform::rotation(-M_PI / 2));
        // Its start (value 0) is at the bottom: the thumb at 0.25 sits 50 pt below the centre.
        f.render();
        EXPECT_TRUE(f.white(150, 200));
        f.drag({150, 200}, {0, -50});
        EXPECT_NEAR(f.slider->value(), 0.5, 0.005);
        f.drag({150, 150}, {30, 0});
        EXPECT_NEAR(f.slider->value(), 0.5, 0.005) << "across its track nothing moves";
        f.render();
        EXPECT_TRUE(f.white(150, 150));
        EXPECT_EQ(f.at(150, 180), kTint);
    }
}

TEST_F(ControlsTest, AnimatedSliderValueTakesAFifthOfASecond) {
    SliderFixture f(1);
    f.render();
    f.slider->setValue(0.75, true);
    f.window->renderFrame();
    advance(0.1);
    f.render();
    EXPECT_FALSE(f.white(f.thumbX(), 60)) << "still on its way";
    advance(0.1);
    f.render();
    EXPECT_TRUE(f.white(f.thumbX(), 60));
}

// A switch at (20, 20): its knob's centre row is y = 35.5.
struct SwitchFixture : Screenful {
    explicit SwitchFixture(double scale) : Screenful({200, 100}, scale) { window->addSubview(toggle); }
    Ref<Switch> toggle = make<Switch>(Rect{20, 20, 100, 100});
    // The knob's left edge lies in [from, to) when these probes say so.
    bool knobSpans(double from, double to) const {
        return !white(from - 1.5, 35.5) && white(from + 1.5, 35.5) && white(to - 1.5, 35.5) && !white(to + 1.5, 35.5);
    }
    bool knobAt(bool on) const {
        double left = 20 + Switch::knobCentreX(on) - Switch::kKnobSize / 2;
        return knobSpans(left, left + Switch::kKnobSize);
    }
};

TEST_F(ControlsTest, SwitchTapSlidesTheKnobOverAQuarterSecond) {
    for (double scale : {1.0, 2.0}) {
        SCOPED_TRACE(scale);
        setScreenScale(scale);
        SwitchFixture f(scale);
        EXPECT_EQ(f.toggle->frame(), (Rect{20, 20, 51, 31}));
        EventCounter events(*f.toggle);
        f.render();
        EXPECT_TRUE(f.knobAt(false));
        f.tap({45, 35});
        EXPECT_TRUE(f.toggle->isOn());
        EXPECT_EQ(events.valueChanged, 1);
        f.window->renderFrame();
        advance(0.125);
        f.render();
        EXPECT_TRUE(f.knobSpans(20 + 12, 20 + 12 + 27)) << "half way";
        advance(0.125);
        f.render();
        EXPECT_TRUE(f.knobAt(true));
        EXPECT_THAT(f.at(25, 35), ColorNear(Rgb{76, 217, 100}, 1)) << "the on tint";
    }
}

TEST_F(ControlsTest, SwitchDragSnapsToTheNearerSide) {
    struct Case {
        bool startOn;
        double dx;
        bool endsOn;
        int valueChanged;
    };
    for (auto c :
         {Case{false, 12, true, 1}, Case{false, 8, false, 0}, Case{true, -12, false, 1}, Case{true, -8, true, 0},
          Case{false, 40, true, 1}, Case{false, 2, true, 1} /* a tap */, Case{true, 12, true, 0}}) {
        SCOPED_TRACE(std::to_string(c.startOn) + " by " + std::to_string(c.dx));
        SwitchFixture f(1);
        f.toggle->setOn(c.startOn);
        EventCounter events(*f.toggle);
        double knob = 20 + Switch::knobCentreX(c.startOn);
        f.window->dispatchTouch(1, P::Began, {knob, 35});
        f.window->dispatchTouch(1, P::Moved, {knob + c.dx, 35});
        if (std::abs(c.dx) > Switch::kDragSlop) {
            f.render();
            double left = std::clamp(knob + c.dx, 20 + Switch::knobCentreX(false), 20 + Switch::knobCentreX(true)) -
                          Switch::kKnobSize / 2;
            EXPECT_TRUE(f.knobSpans(left, left + Switch::kKnobSize)) << "the knob follows the finger";
        }
        f.window->dispatchTouch(1, P::Ended, {knob + c.dx, 35});
        EXPECT_EQ(f.toggle->isOn(), c.endsOn);
        EXPECT_EQ(events.valueChanged, c.valueChanged);
        f.window->renderFrame();
        advance(Switch::kToggleDuration);
        f.render();
        EXPECT_TRUE(f.knobAt(c.endsOn));
    }
}

TEST_F(ControlsTest, SegmentedControlSelectsOnLiftInAnotherSegment) {
    struct Case {
        const char* what;
        bool momentary;
        std::vector<std::pair<double, double>> drags;  // x from, x by
        std::int64_t selected;
        int valueChanged;
    };
    const Case cases[] = {
        {"tap the third", false, {{260, 0}}, 2, 1},
        {"tap it twice", false, {{260, 0}, {260, 0}}, 2, 1},
        {"slide from the first to the third", false, {{60, 200}}, 2, 1},
        {"lift outside", false, {{60, 0}, {260, 0}, {260, 0}}, 2, 2},
        {"lift below it", false, {}, SegmentedControl::kNoSegment, 0},
        {"momentary taps", true, {{160, 0}, {160, 0}}, 1, 2},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.what);
        Screenful f({320, 100}, 2);
        auto segments = make<SegmentedControl>(Rect{10, 10, 300, 60});
        segments->setTitles({"One", "Two", "Three"});
        segments->setMomentary(c.momentary);
        f.window->addSubview(segments);
        EXPECT_EQ(segments->frame().size.height, 29);
        EventCounter events(*segments);
        for (auto [x, dx] : c.drags) f.drag({x, 20}, {dx, 0});
        if (c.drags.empty()) f.drag({60, 20}, {0, 40});
        EXPECT_EQ(segments->selectedSegmentIndex(), c.selected);
        EXPECT_EQ(events.valueChanged, c.valueChanged);

        f.render();
        for (std::int64_t i = 0; i < 3; ++i) {
            bool filled = i == c.selected && !c.momentary;
            Rgb corner = f.at(10 + 100 * double(i) + 6, 34);  // clear of the titles
            if (filled)
                EXPECT_EQ(corner, kTint) << "segment " << i;
            else
                EXPECT_EQ(corner, kBlack) << "segment " << i;
        }
    }
}

TEST_F(ControlsTest, ProgressFillsItsShareOfTheWidth) {
    for (double scale : {1.0, 2.0}) {
        setScreenScale(scale);
        Screenful f({240, 40}, scale);
        auto bar = make<ProgressView>(Rect{10, 10, 200, 30});
        f.window->addSubview(bar);
        EXPECT_EQ(bar->frame().size.height, ProgressView::kBarHeight);
        auto fillPixels = [&] {
            int n = 0;
            for (int x = 0; x < f.png->width(); ++x) n += f.png->rgb(x, int(11 * scale)) == kTint;
            return n;
        };
        for (double p : {0.0, 0.1, 0.333, 0.5, 1.0, 1.5}) {
            SCOPED_TRACE(std::to_string(scale) + " at " + std::to_string(p));
            bar->setProgress(p);
            f.render();
            EXPECT_NEAR(fillPixels(), std::min(p, 1.0) * 200 * scale, 1);
            EXPECT_EQ(f.at(12, 9), kBlack) << "2 pt high";
            EXPECT_EQ(f.at(12, 12), kBlack) << "2 pt high";
        }
        bar->setProgress(0.2);
        f.render();
        bar->setProgress(0.8, true);
        f.window->renderFrame();
        advance(0.125);
        f.render();
        EXPECT_GT(fillPixels(), 0.25 * 200 * scale);
        EXPECT_LT(fillPixels(), 0.75 * 200 * scale);
        advance(0.125);
        f.render();
        EXPECT_NEAR(fillPixels(), 0.8 * 200 * scale, 1);
    }
}

TEST_F(ControlsTest, ActivityIndicatorStepsASpokeEveryTwelfthOfASecond) {
    for (double scale : {1.0, 2.0}) {
        SCOPED_TRACE(scale);
        setScreenScale(scale);
        Screenful f({60, 60}, scale);
        auto spinner = make<ActivityIndicator>(Rect{10, 10, 40, 40});
        spinner->setColor(Color::white(1));
        f.window->addSubview(spinner);
        // The brightest of the 12 spokes, probed 70 % out from the centre.
        auto brightest = [&] {
            int best = -1, level = -1;
            for (int i = 0; i < ActivityIndicator::kSpokes; ++i) {
                double a = 2 * M_PI * i / ActivityIndicator::kSpokes;
                int v = f.at(30 + 14 * std::sin(a), 30 - 14 * std::cos(a))[0];
                if (v > level) best = i, level = v;
            }
            return best;
        };
        f.render();
        EXPECT_EQ(f.at(30, 16), kBlack) << "hidden while stopped";
        spinner->startAnimating();
        f.render();
        int first = brightest();
        advance(0.25);
        f.render();
        EXPECT_EQ(brightest(), (first + 3) % 12);
        advance(1.0 / 12);
        f.render();
        EXPECT_EQ(brightest(), (first + 4) % 12);
        spinner->stopAnimating();
        f.render();
        EXPECT_EQ(f.at(30, 16), kBlack);

        spinner->startAnimatingAfterDelay(0.5);
        advance(0.3);
        spinner->stopAnimating();
        advance(1);
        EXPECT_FALSE(spinner->isAnimating()) << "the delayed start was cancelled";
        EXPECT_TRUE(spinner->isHidden());
        spinner->startAnimatingAfterDelay(0.5);
        advance(0.5);
        EXPECT_TRUE(spinner->isAnimating());
        spinner->stopAnimating();
    }
}

}  // namespace
}  // namespace mixlo::test
