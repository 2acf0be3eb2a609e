// SPDX-License-Identifier: GPL-3.0-or-later
// Transactions, implicit and explicit animations on the manual clock.
#include <cmath>
#include <numbers>
#include <vector>

#include "platform/ui/Animation.h"
#include "tests/platform/ui/UiTestSupport.h"

namespace mixlo::test {
namespace {

using AnimationTest = UiTest;

double shownX(const Layer& layer, double time) { return layer.presentationState(time).position.x; }

TEST_F(AnimationTest, TimingCurvesPassTheirKnownPoints) {
    struct Case {
        TimingCurve curve;
        double t, expected;
    };
    const Case cases[] = {
        {TimingCurve::linear(), 0.3, 0.3},
        {TimingCurve::easeInEaseOut(), 0.5, 0.5},  // symmetric: half way at the midpoint
        {TimingCurve::easeInEaseOut(), 0.25, 0.1291},
        {TimingCurve::easeIn(), 0.5, 0.3153},
        {TimingCurve::easeOut(), 0.5, 0.6847},
        {TimingCurve::standard(), 0.5, 0.8024},
        {TimingCurve::standard(), 0.0, 0.0},
        {TimingCurve::standard(), 1.0, 1.0},
        {TimingCurve::easeIn(), -1.0, 0.0},
        {TimingCurve::easeIn(), 2.0, 1.0},
    };
    for (const auto& c : cases) EXPECT_NEAR(c.curve.valueAt(c.t), c.expected, 1e-3) << c.t;
}

TEST_F(AnimationTest, LinearMoveIsHalfWayAtHalfTimeAndLeavesTheModelAlone) {
    auto layer = make<Layer>();
    layer->setPosition({0, 0});
    Transaction::flush();
    auto move = make<BasicAnimation>("position");
    move->setFrom(toValue(Point{0, 0}));
    move->setTo(toValue(Point{100, 0}));
    move->setDuration(0.4);
    move->setCurve(TimingCurve::linear());
    bool finished = false;
    move->setCompletion([&](bool f) { finished = f; });
    layer->addAnimation(move, "move");
    Transaction::flush();
    double start = now();
    EXPECT_DOUBLE_EQ(layer->position().x, 0) << "model untouched";
    EXPECT_NEAR(shownX(*layer, start + 0.2), 50, 1e-9);
    EXPECT_NEAR(shownX(*layer, start + 0.3), 75, 1e-9);
    layer->finishAnimations(start + 0.39);
    EXPECT_FALSE(finished);
    layer->finishAnimations(start + 0.4);
    EXPECT_TRUE(finished);
    EXPECT_FALSE(layer->hasAnimations());
    EXPECT_DOUBLE_EQ(shownX(*layer, start + 0.5), 0) << "back to the model value";
}

TEST_F(AnimationTest, AutoreverseAndRepeatShapeTheCycle) {
    auto layer = make<Layer>();
    auto a = make<BasicAnimation>("opacity");
    a->setFrom(Value(0.0));
    a->setTo(Value(1.0));
    a->setDuration(1);
    a->setCurve(TimingCurve::linear());
    a->setAutoreverses(true);
    a->setRepeatCount(2);
    a->setRemovedOnCompletion(false);
    layer->addAnimation(a, "blink");
    Transaction::flush();
    double t0 = now();
    struct Case {
        double at, opacity;
    };
    for (auto c : {Case{0.25, 0.25}, Case{1.25, 0.75}, Case{2.5, 0.5}, Case{3.75, 0.25}, Case{9, 0}}) {
        EXPECT_NEAR(layer->presentationState(t0 + c.at).opacity, c.opacity, 1e-9) << c.at;
    }
    layer->finishAnimations(t0 + 4);
    EXPECT_TRUE(a->isFinished());
    EXPECT_TRUE(layer->hasAnimations()) << "kept: not removed on completion";
    EXPECT_FALSE(layer->hasRunningAnimations());
}

TEST_F(AnimationTest, StandAloneLayerAnimatesImplicitlyAViewsOwnLayerOnlyInsideAnimationBlocks) {
    auto layer = make<Layer>();
    layer->setOpacity(0);
    Transaction::flush();
    layer->finishAnimations(now() + 1);
    layer->setOpacity(1);
    Transaction::flush();
    auto implicit = layer->animationForKey("opacity");
    ASSERT_TRUE(implicit);
    EXPECT_DOUBLE_EQ(implicit->duration(), 0.25);
    EXPECT_EQ(implicit->curve(), TimingCurve::standard());

    auto view = make<View>(Rect{0, 0, 10, 10});
    view->setAlpha(0.5);
    view->setCenter({50, 50});
    Transaction::flush();
    EXPECT_FALSE(view->layer().hasAnimations());

    View::animate(0.4, [&] { view->setCenter({90, 50}); });
    auto a = view->layer().animationForKey("position");
    ASSERT_TRUE(a);
    EXPECT_DOUBLE_EQ(a->duration(), 0.4);
    EXPECT_EQ(a->curve(), TimingCurve::easeInEaseOut());
    EXPECT_NEAR(view->layer().presentationState(now() + 0.2).position.x, 70, 1e-9);
}

TEST_F(AnimationTest, DisabledAndNullActionsAnimateNothing) {
    auto layer = make<Layer>();
    Transaction::begin();
    Transaction::setDisableActions(true);
    layer->setPosition({10, 10});
    Transaction::commit();
    EXPECT_FALSE(layer->hasAnimations());

    layer->setAction("position", nullptr);
    layer->setPosition({20, 20});
    EXPECT_FALSE(layer->hasAnimations());
    layer->setOpacity(0.5);  // other keys still animate
    EXPECT_TRUE(layer->animationForKey("opacity"));

    auto slow = make<BasicAnimation>();
    slow->setDuration(2);
    slow->setCurve(TimingCurve::linear());
    layer->setAction("bounds", slow);
    layer->setBounds({0, 0, 10, 10});
    ASSERT_TRUE(layer->animationForKey("bounds"));
    EXPECT_DOUBLE_EQ(layer->animationForKey("bounds")->duration(), 2) << "an action lends its timing";
}

TEST_F(AnimationTest, ViewAnimationCompletions) {
    auto view = make<View>(Rect{0, 0, 10, 10});
    std::vector<std::string> events;

    // Zero duration and delay: both blocks at once, nothing animated.
    View::animate(
        0, 0, 0, [&] { view->setAlpha(0.2); }, [&](bool f) { events.push_back(f ? "zero YES" : "zero NO"); });
    EXPECT_EQ(events, std::vector<std::string>{"zero YES"});
    EXPECT_FALSE(view->layer().hasAnimations());
    EXPECT_DOUBLE_EQ(view->alpha(), 0.2);

    // Replaced by a second animation of the same key: the first ends with NO.
    View::animate(
        1,
        [&] {
            view->setCenter({100, 0});
        },
        [&](bool f) { events.push_back(f ? "first YES" : "first NO"); });
    Transaction::flush();
    advance(0.5);
    View::animate(
        1, 0, ViewAnimationBeginFromCurrentState,
        [&] {
            view->setCenter({0, 0});
        },
        [&](bool f) { events.push_back(f ? "second YES" : "second NO"); });
    Transaction::flush();
    EXPECT_EQ(events.back(), "first NO");
    // Begin-from-current-state starts where the first had got to.
    double halfWay = 5 + (100 - 5) * TimingCurve::easeInEaseOut().valueAt(0.5);
    EXPECT_NEAR(shownX(view->layer(), now() + 0.0), halfWay, 1e-6);
    view->layer().finishAnimations(now() + 1);
    EXPECT_EQ(events.back(), "second YES");
}

TEST_F(AnimationTest, WithoutBeginFromCurrentStateAViewStartsFromTheOldModelValue) {
    auto view = make<View>(Rect{0, 0, 10, 10});
    View::animate(1, [&] { view->setCenter({105, 5}); });
    Transaction::flush();
    advance(0.5);
    View::animate(1, [&] { view->setCenter({5, 5}); });
    Transaction::flush();
    EXPECT_NEAR(shownX(view->layer(), now()), 105, 1e-9);
}

TEST_F(AnimationTest, DelayHoldsTheStartValueThenRuns) {
    auto view = make<View>(Rect{0, 0, 10, 10});
    View::animate(0.4, 0.6, ViewAnimationCurveLinear, [&] { view->setAlpha(0); });
    Transaction::flush();
    double t0 = now();
    EXPECT_DOUBLE_EQ(view->layer().presentationState(t0 + 0.3).opacity, 1);
    EXPECT_NEAR(view->layer().presentationState(t0 + 0.8).opacity, 0.5, 1e-9);
}

TEST_F(AnimationTest, RotationInterpolatesTheAngle) {
    auto view = make<View>(Rect{0, 0, 10, 10});
    View::animate(1, 0, ViewAnimationCurveLinear,
                  [&] { view->setTransform(AffineTransform::rotation(std::numbers::pi / 2)); });
    Transaction::flush();
    auto mid = TransformParts::of(view->layer().presentationState(now() + 0.5).transform);
    EXPECT_NEAR(mid.angle, std::numbers::pi / 4, 1e-9);
    EXPECT_NEAR(mid.scaleX, 1, 1e-9) << "a turn, not a squeeze through the diagonal";
    EXPECT_NEAR(mid.scaleY, 1, 1e-9);
}

TEST_F(AnimationTest, NestedCompletionWaitsForEveryAnimationInside) {
    auto a = make<Layer>();
    auto b = make<Layer>();
    std::vector<std::string> order;
    Transaction::begin();
    Transaction::setCompletion([&] { order.push_back("outer"); });
    Transaction::setAnimationDuration(0.2);
    a->setOpacity(0.5);
    Transaction::begin();
    Transaction::setCompletion([&] { order.push_back("inner"); });
    Transaction::setAnimationDuration(0.6);
    EXPECT_DOUBLE_EQ(Transaction::animationDuration(), 0.6);
    b->setOpacity(0.5);
    Transaction::commit();
    EXPECT_DOUBLE_EQ(Transaction::animationDuration(), 0.2);
    Transaction::commit();
    double t0 = now();
    EXPECT_TRUE(order.empty());
    a->finishAnimations(t0 + 0.2);
    EXPECT_TRUE(order.empty()) << "the inner one still runs";
    b->finishAnimations(t0 + 0.6);
    EXPECT_EQ(order, (std::vector<std::string>{"inner", "outer"}));

    // A transaction with no animation completes at its commit.
    bool ran = false;
    Transaction::begin();
    Transaction::setCompletion([&] { ran = true; });
    Transaction::commit();
    EXPECT_TRUE(ran);
}

TEST_F(AnimationTest, AViewFreedMidAnimationStillCompletesOnceUnfinished) {
    auto kept = make<View>(Rect{0, 0, 10, 10});
    auto freed = make<View>(Rect{0, 0, 10, 10});
    std::vector<bool> completions;
    View::animate(
        1, 0, ViewAnimationCurveLinear,
        [&] {
            kept->setCenter({100, 5});
            freed->setCenter({100, 5});
        },
        [&](bool finished) { completions.push_back(finished); });
    Transaction::flush();
    advance(0.5);
    freed = nullptr;
    EXPECT_TRUE(completions.empty()) << "not inside the destructor";
    RunLoop::main().runOnce();
    EXPECT_TRUE(completions.empty()) << "the kept view still animates";
    kept->layer().finishAnimations(now() + 1);
    EXPECT_EQ(completions, std::vector<bool>{false}) << "once, and not finished";

    // Alone in its block, the freed view's completion comes on the next turn.
    auto alone = make<View>(Rect{0, 0, 10, 10});
    View::animate(
        1, [&] { alone->setAlpha(0); }, [&](bool finished) { completions.push_back(finished); });
    Transaction::flush();
    alone = nullptr;
    RunLoop::main().runOnce();
    RunLoop::main().runOnce();
    EXPECT_EQ(completions, (std::vector<bool>{false, false}));
}

TEST_F(AnimationTest, ImplicitTransactionCommitsAtTheEndOfTheTurn) {
    auto layer = make<Layer>();
    layer->setOpacity(0.5);
    auto a = layer->animationForKey("opacity");
    ASSERT_TRUE(a);
    EXPECT_FALSE(a->startTime()) << "starts at the commit";
    EXPECT_TRUE(Transaction::isOpen());
    RunLoop::main().runOnce();
    EXPECT_FALSE(Transaction::isOpen());
    ASSERT_TRUE(a->startTime());
    EXPECT_DOUBLE_EQ(*a->startTime(), now());
}

TEST_F(AnimationTest, WindowFramesSampleAnimationsAndRunCompletions) {
    auto window = makeWindow({100, 100}, 1);
    auto view = make<View>(Rect{0, 0, 10, 10});
    view->setBackgroundColor(Color::rgba(1, 0, 0));
    window->addSubview(view);
    window->renderFrame();
    bool done = false;
    View::animate(
        0.4, 0, ViewAnimationCurveLinear,
        [&] {
            view->setCenter({85, 5});
        },
        [&](bool f) { done = f; });
    TempFolder folder;
    window->renderFrame();
    advance(0.2);
    auto png = renderPng(*window, folder);
    EXPECT_THAT(png->rgb(45, 5), ColorNear(std::array<int, 3>{255, 0, 0}, 0)) << "half way: x 40...50";
    EXPECT_THAT(png->rgb(38, 5), ColorNear(std::array<int, 3>{0, 0, 0}, 0));
    EXPECT_TRUE(window->needsFrame());
    advance(0.2);
    png = renderPng(*window, folder);
    EXPECT_TRUE(done);
    EXPECT_THAT(png->rgb(85, 5), ColorNear(std::array<int, 3>{255, 0, 0}, 0));
    EXPECT_THAT(png->rgb(45, 5), ColorNear(std::array<int, 3>{0, 0, 0}, 0));
    EXPECT_FALSE(window->needsFrame()) << "nothing left to draw";
}

}  // namespace
}  // namespace mixlo::test
