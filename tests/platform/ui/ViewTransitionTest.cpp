// SPDX-License-Identifier: GPL-3.0-or-later
// The flip that replaces one view by another, read from drawn frames.
#include <cmath>

#include "platform/ui/View.h"
#include "platform/ui/Window.h"
#include "tests/platform/ui/UiTestSupport.h"
#include "tests/support/TempFolder.h"

namespace mixlo::test {
namespace {

class ViewTransitionTest : public UiTest {
protected:
    void SetUp() override {
        UiTest::SetUp();
        build();
    }
    void build() {
        window_ = makeWindow({200, 100}, 1);
        window_->setBackgroundColor(Color::rgba(0, 0, 0));
        from_ = card(1, 0, 0);
        window_->addSubview(from_);
        window_->addSubview(make<View>(Rect{0, 0, 10, 10}));  // a sibling above: the order must hold
    }
    static Ref<View> card(double r, double g, double b) {
        auto v = make<View>(Rect{50, 20, 100, 60});
        v->setBackgroundColor(Color::rgba(r, g, b));
        return v;
    }
    // The run of the card's colour along the middle row: its width and centre.
    struct Run {
        int width = 0;
        double centre = 0;
    };
    Run runOf(std::array<int, 3> colour) {
        auto png = renderPng(*window_, folder_);
        int first = -1, last = -1;
        for (int x = 0; x < png->width(); ++x)
            if (png->rgb(x, 50) == colour) {
                if (first < 0) first = x;
                last = x;
            }
        return first < 0 ? Run{} : Run{last - first + 1, (first + last + 1) / 2.0};
    }
    static int flipWidth(double degrees) { return int(std::lround(100 * std::fabs(std::cos(degrees * M_PI / 180)))); }

    TempFolder folder_;
    Ref<Window> window_;
    Ref<View> from_;
};

constexpr std::array<int, 3> kRed{255, 0, 0}, kBlue{0, 0, 255}, kGreen{0, 255, 0};

// Linear over 1 s: the angle is 180° times the time fraction.
TEST_F(ViewTransitionTest, TheOldViewNarrowsThenTheNewOneWidensAboutTheCentreLine) {
    auto to = card(0, 0, 1);
    std::vector<bool> done;
    View::transition(from_.get(), to, 1.0, ViewAnimationTransitionFlipFromLeft | ViewAnimationCurveLinear,
                     [&](bool finished) { done.push_back(finished); });
    struct Probe {
        double at;
        std::array<int, 3> colour;
        double degrees;
    };
    double elapsed = 0;
    for (Probe p : {Probe{0.25, kRed, 45}, Probe{0.4, kRed, 72}, Probe{0.6, kBlue, 108}, Probe{0.75, kBlue, 135}}) {
        SCOPED_TRACE(p.at);
        advance(p.at - elapsed);
        elapsed = p.at;
        Run run = runOf(p.colour);
        EXPECT_NEAR(run.width, flipWidth(p.degrees), 2);  // within one step of the flip
        EXPECT_NEAR(run.centre, 100, 1);
        EXPECT_EQ(runOf(p.colour == kRed ? kBlue : kRed).width, 0);
        EXPECT_TRUE(done.empty());
    }
    advance(0.3);
    EXPECT_EQ(runOf(kBlue).width, 100);
    EXPECT_EQ(done, std::vector<bool>{true});
    EXPECT_EQ(from_->superview(), nullptr);
    EXPECT_EQ(window_->subviews().front(), to);
    EXPECT_TRUE(to->transform().isIdentity());
    EXPECT_TRUE(from_->transform().isIdentity());
}

TEST_F(ViewTransitionTest, ADurationOfZeroSwapsAtOnce) {
    auto to = card(0, 0, 1);
    int done = 0;
    View::transition(from_.get(), to, 0, ViewAnimationTransitionFlipFromRight, [&](bool finished) {
        EXPECT_TRUE(finished);
        ++done;
    });
    EXPECT_EQ(done, 1);
    EXPECT_EQ(window_->subviews().front(), to);
    EXPECT_EQ(runOf(kBlue).width, 100);
}

// A second flip started on the view a first one still narrows: the first
// stops unfinished and never shows its new view; the second starts from the
// angle the first reached only when asked to.
TEST_F(ViewTransitionTest, AFlipOverARunningOneStartsFromItsAngleOnlyWhenAsked) {
    for (bool fromCurrent : {true, false}) {
        SCOPED_TRACE(fromCurrent);
        build();
        auto blue = card(0, 0, 1), green = card(0, 1, 0);
        std::vector<bool> first, second;
        const unsigned linear = ViewAnimationTransitionFlipFromLeft | ViewAnimationCurveLinear;
        View::transition(from_.get(), blue, 1.0, linear, [&](bool f) { first.push_back(f); });
        advance(0.25);
        View::transition(from_.get(), green, 1.0,
                         linear | (fromCurrent ? unsigned(ViewAnimationBeginFromCurrentState) : 0u),
                         [&](bool f) { second.push_back(f); });
        EXPECT_EQ(first, std::vector<bool>{false});
        EXPECT_NEAR(runOf(kRed).width, fromCurrent ? flipWidth(45) : 100, 2);
        advance(1.1);
        EXPECT_EQ(runOf(kGreen).width, 100);
        EXPECT_EQ(blue->superview(), nullptr);
        EXPECT_EQ(second, std::vector<bool>{true});
    }
}

// Red dissolving into blue over black: at a fraction t the blue card is drawn
// at t over the red one at 1 − t.
TEST_F(ViewTransitionTest, ACrossDissolveBlendsTheTwoViewsAndLeavesTheNewOneInThePlaceOfTheOld) {
    for (double duration : {0.15, 0.0}) {
        SCOPED_TRACE(duration);
        build();
        auto to = card(0, 0, 1);
        std::vector<bool> done;
        View::transition(from_.get(), to, duration, ViewAnimationTransitionCrossDissolve | ViewAnimationCurveLinear,
                         [&](bool finished) { done.push_back(finished); });
        if (duration > 0) {
            EXPECT_EQ(window_->subviews()[1], to) << "just above the old view";
            double elapsed = 0;
            for (double t : {0.25, 0.5}) {
                advance(duration * t - elapsed);
                elapsed = duration * t;
                auto png = renderPng(*window_, folder_);
                const auto rgb = png->rgb(100, 50);
                EXPECT_NEAR(rgb[0], 255 * (1 - t) * (1 - t), 3) << t;
                EXPECT_EQ(rgb[1], 0);
                EXPECT_NEAR(rgb[2], 255 * t, 3) << t;
                EXPECT_TRUE(done.empty());
            }
            advance(duration * 0.6);
        }
        EXPECT_EQ(done, std::vector<bool>{true});
        EXPECT_EQ(runOf(kBlue).width, 100);
        EXPECT_EQ(runOf(kRed).width, 0);
        EXPECT_EQ(from_->superview(), nullptr);
        EXPECT_EQ(window_->subviews().front(), to);
        EXPECT_EQ(from_->alpha(), 1.0);
        EXPECT_EQ(to->alpha(), 1.0);
    }
}

}  // namespace
}  // namespace mixlo::test
