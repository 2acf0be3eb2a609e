// SPDX-License-Identifier: GPL-3.0-or-later
// The view tree: coordinates through transforms, hit testing, layout and window moves.
#include <numbers>
#include <string>
#include <vector>

#include "tests/platform/ui/UiTestSupport.h"

namespace mixlo::test {
namespace {

using ViewTest = UiTest;

void expectNear(const Rect& a, const Rect& b) {
    EXPECT_NEAR(a.origin.x, b.origin.x, 1e-9);
    EXPECT_NEAR(a.origin.y, b.origin.y, 1e-9);
    EXPECT_NEAR(a.size.width, b.size.width, 1e-9);
    EXPECT_NEAR(a.size.height, b.size.height, 1e-9);
}

TEST_F(ViewTest, ConvertRectRoundTripsThroughRotationsAndScales) {
    auto window = makeWindow({300, 300}, 2);
    auto outer = make<View>(Rect{20, 30, 200, 100});
    outer->setTransform(AffineTransform::rotation(std::numbers::pi / 2));
    auto inner = make<View>(Rect{10, 10, 50, 40});
    inner->setTransform(AffineTransform::scale(2, 0.5).concat(AffineTransform::rotation(0.3)));
    inner->setBounds({-5, 7, 50, 40});  // a shifted bounds origin moves the content
    auto other = make<View>(Rect{150, 150, 60, 60});
    window->addSubview(outer);
    outer->addSubview(inner);
    window->addSubview(other);

    const Rect r{3, 4, 10, 0};  // a quarter turn turns the whole outer view: axis-aligned stays axis-aligned
    for (const View* to : std::initializer_list<const View*>{outer.get(), other.get(), window.get(), nullptr}) {
        Point p{12.5, -3};
        Point there = inner->convertPoint(p, to);
        Point back = inner->convertPointFrom(there, to);
        EXPECT_NEAR(back.x, p.x, 1e-9);
        EXPECT_NEAR(back.y, p.y, 1e-9);
    }
    // Outer's centre stays at (120, 80); its point (0, 0) lands at its top-right corner.
    Point corner = outer->convertPoint({0, 0}, window.get());
    EXPECT_NEAR(corner.x, 170, 1e-9);
    EXPECT_NEAR(corner.y, -20, 1e-9);
    expectNear(outer->convertRect({0, 0, 200, 100}, nullptr), outer->frame());
    expectNear(outer->convertRectFrom(outer->convertRect(r, other.get()), other.get()), r);
}

// A view that answers only its left half.
class LeftHalfView : public View {
public:
    using View::View;
    bool pointInside(Point p) const override { return p.x < bounds().size.width / 2 && View::pointInside(p); }
};

TEST_F(ViewTest, HitTesting) {
    auto window = makeWindow({200, 200}, 1);
    auto panel = make<View>(Rect{0, 0, 100, 100});
    auto button = make<View>(Rect{10, 10, 30, 30});
    auto outside = make<View>(Rect{90, 90, 40, 40});  // sticks out of the panel
    auto halfOnly = Ref<View>(new LeftHalfView(Rect{50, 10, 40, 40}));
    auto off = make<View>(Rect{10, 50, 30, 30});
    off->setUserInteractionEnabled(false);
    auto hidden = make<View>(Rect{10, 50, 10, 10});
    auto faint = make<View>(Rect{120, 10, 30, 30});
    faint->setAlpha(0.009);
    auto visible = make<View>(Rect{120, 50, 30, 30});
    visible->setAlpha(0.01);
    window->addSubview(panel);
    for (auto& v : {button, outside, halfOnly, off}) panel->addSubview(v);
    off->addSubview(hidden);
    hidden->setHidden(true);
    window->addSubview(faint);
    window->addSubview(visible);
    // Points reach subviews through their parents' bounds origins and transforms.
    auto scrolled = make<View>(Rect{100, 130, 40, 40});
    scrolled->setBounds({0, 20, 40, 40});
    auto inner = make<View>(Rect{0, 20, 20, 20});  // at the scrolled view's top left
    auto turned = make<View>(Rect{150, 130, 20, 60});
    turned->setTransform(AffineTransform::rotation(std::numbers::pi));
    auto top = make<View>(Rect{0, 0, 20, 30});  // drawn in the turned view's lower half
    window->addSubview(scrolled);
    scrolled->addSubview(inner);
    window->addSubview(turned);
    turned->addSubview(top);

    struct Case {
        Point p;
        View* expected;
        const char* what;
    };
    const Case cases[] = {
        {{20, 20}, button.get(), "a subview"},
        {{95, 95}, outside.get(), "inside both"},
        {{110, 110}, window.get(), "the part outside its parent is unreachable"},
        {{55, 20}, halfOnly.get(), "its own pointInside says yes"},
        {{80, 20}, panel.get(), "its own pointInside says no: passes through"},
        {{15, 55}, panel.get(), "non-interactive, with its subviews"},
        {{130, 20}, window.get(), "alpha below 0.01"},
        {{130, 60}, visible.get(), "alpha 0.01"},
        {{-1, 5}, nullptr, "outside the window"},
        {{110, 140}, inner.get(), "under a scrolled origin"},
        {{110, 160}, scrolled.get(), "beside it"},
        {{160, 175}, top.get(), "turned upside down"},
        {{160, 145}, turned.get(), "where it was before the turn"},
    };
    for (const auto& c : cases) EXPECT_EQ(window->hitTest(c.p), c.expected) << c.what;
}

TEST_F(ViewTest, AutoresizingSharesTheChangeAmongFlexibleParts) {
    auto parent = make<View>(Rect{0, 0, 100, 100});
    auto stretch = make<View>(Rect{10, 10, 80, 20});
    stretch->setAutoresizingMask(AutoresizingFlexibleWidth);
    auto pinnedRight = make<View>(Rect{70, 40, 20, 20});
    pinnedRight->setAutoresizingMask(AutoresizingFlexibleLeftMargin | AutoresizingFlexibleBottomMargin);
    auto both = make<View>(Rect{25, 70, 50, 10});
    both->setAutoresizingMask(AutoresizingFlexibleLeftMargin | AutoresizingFlexibleRightMargin);
    auto fixed = make<View>(Rect{0, 0, 5, 5});
    for (auto& v : {stretch, pinnedRight, both, fixed}) parent->addSubview(v);

    parent->setFrame({0, 0, 200, 150});
    expectNear(stretch->frame(), {10, 10, 180, 20});
    expectNear(pinnedRight->frame(), {170, 40, 20, 20});
    expectNear(both->frame(), {75, 70, 50, 10});
    expectNear(fixed->frame(), {0, 0, 5, 5});
    EXPECT_TRUE(parent->needsLayout());

    // Narrower than the children and back: each returns to its place, an
    // off-centre one with both margins flexible included.
    auto offCentre = make<View>(Rect{120, 90, 40, 10});
    offCentre->setAutoresizingMask(AutoresizingFlexibleLeftMargin | AutoresizingFlexibleRightMargin);
    parent->addSubview(offCentre);
    for (double narrow : {0.0, 30.0, 170.0}) {
        parent->setFrame({0, 0, narrow, 150});
        parent->setFrame({0, 0, 200, 150});
        expectNear(offCentre->frame(), {120, 90, 40, 10});
        expectNear(both->frame(), {75, 70, 50, 10});
        expectNear(pinnedRight->frame(), {170, 40, 20, 20});
    }
}

// Records what a view is told.
class RecordingView : public View {
public:
    explicit RecordingView(std::vector<std::string>& log, std::string name) : log_(log), name_(std::move(name)) {}
    void willMoveToWindow(Window* w) override { log_.push_back(name_ + (w ? " will in" : " will out")); }
    void didMoveToWindow() override { log_.push_back(name_ + (window() ? " did in" : " did out")); }
    void layoutSubviews() override { log_.push_back(name_ + " layout"); }

private:
    std::vector<std::string>& log_;
    std::string name_;
};

TEST_F(ViewTest, WindowMovesReachTheWholeSubtreeAndLayoutRunsTopDown) {
    std::vector<std::string> log;
    auto window = makeWindow({100, 100}, 1);
    auto parent = Ref<View>(new RecordingView(log, "parent"));
    auto child = Ref<View>(new RecordingView(log, "child"));
    parent->addSubview(child);
    EXPECT_TRUE(log.empty()) << "no window yet";
    window->addSubview(parent);
    EXPECT_EQ(log, (std::vector<std::string>{"parent will in", "child will in", "parent did in", "child did in"}));
    log.clear();
    window->renderFrame();
    EXPECT_EQ(log, (std::vector<std::string>{"parent layout", "child layout"}));
    log.clear();
    window->renderFrame();
    EXPECT_TRUE(log.empty()) << "laid out once until asked again";

    auto other = make<View>(Rect{0, 0, 10, 10});
    other->addSubview(parent);  // moved out of the window by re-parenting
    EXPECT_EQ(log, (std::vector<std::string>{"parent will out", "child will out", "parent did out", "child did out"}));
}

TEST_F(ViewTest, SubviewOrderKeepsLayersAddedDirectlyInPlace) {
    auto root = make<View>(Rect{0, 0, 100, 100});
    auto a = make<View>(), b = make<View>(), c = make<View>();
    auto loose = make<Layer>();
    root->addSubview(a);
    root->layer().addSublayer(loose);
    root->addSubview(b);
    root->insertSubview(c, 1);  // between a and b
    root->bringSubviewToFront(a.get());
    EXPECT_EQ(root->subviews(), (std::vector<Ref<View>>{c, b, a}));
    std::vector<Layer*> layers;
    for (auto& l : root->layer().sublayers()) layers.push_back(l.get());
    EXPECT_EQ(layers, (std::vector<Layer*>{loose.get(), &c->layer(), &b->layer(), &a->layer()}));
    a->setTag(7);
    EXPECT_EQ(root->viewWithTag(7), a.get());
    EXPECT_EQ(root->viewWithTag(8), nullptr);
    root->addSubview(root);  // a view cannot contain itself
    a->addSubview(root);     // nor an ancestor
    EXPECT_EQ(root->superview(), nullptr);
}

}  // namespace
}  // namespace mixlo::test
