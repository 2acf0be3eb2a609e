// SPDX-License-Identifier: GPL-3.0-or-later
// The gradient and shadow views as drawn: colours probed at positions
// worked out from their frames; the placeholder text view's label as the
// frame's text runs show it while text is typed and deleted.
#include "Classes/Widgets/PVTextView.h"
#include "Classes/Widgets/QOTGradientView.h"
#include "Classes/Widgets/QOTShadowView.h"
#include "tests/platform/ui/UiTestSupport.h"

namespace mixlo::test {
namespace {

using DecorativeViewsTest = UiTest;

// The colour a two-stop gradient from red to blue has at share t.
std::array<int, 3> redToBlue(double t) { return {int(std::lround(255 * (1 - t))), 0, int(std::lround(255 * t))}; }

TEST_F(DecorativeViewsTest, AGradientFillsItsViewAlongItsLineOrFromItsCentre) {
    auto window = makeWindow({400, 300}, 1);
    window->setBackgroundColor(Color::rgba(1, 1, 1));
    auto view = make<QOTGradientView>(Rect{100, 50, 200, 200});
    view->setColors({Color::rgba(1, 0, 0), Color::rgba(0, 0, 1)});
    window->addSubview(view);
    TempFolder folder;

    struct Probe {
        Point at;  // in the view
        std::array<int, 3> rgb;
    };
    struct Case {
        const char* name;
        std::function<void()> setUp;
        std::vector<Probe> probes;
    };
    const std::vector<Case> cases{
        {"top to bottom by default",
         [&] {},
         {{{100, 0.5}, redToBlue(0.0025)}, {{10, 100}, redToBlue(0.5)}, {{190, 150.5}, redToBlue(0.7525)}}},
        {"locations place the colours; beyond them the end colours carry on",
         [&] {
             view->setLocations({0.25, 0.75});
             view->setStartPoint({0, 0.5});
             view->setEndPoint({1, 0.5});
         },
         {{{20, 100}, redToBlue(0)}, {{100.5, 30}, redToBlue(0.5025)}, {{180, 100}, redToBlue(1)}}},
        {"radial from the start point to the end point's radii",
         [&] {
             view->setLocations({});
             view->setType("radial");
             view->setStartPoint({0.5, 0.5});
             view->setEndPoint({1, 0.5});
         },
         {{{100.5, 100.5}, redToBlue(0)},
          {{150.5, 100.5}, redToBlue(0.5)},
          {{100.5, 150.5}, redToBlue(0.5)},
          {{5, 5}, redToBlue(1)}}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        c.setUp();
        auto png = renderPng(*window, folder);
        for (const Probe& probe : c.probes) {
            const Point p = view->convertPoint(probe.at, nullptr);
            EXPECT_THAT(png->rgb(int(p.x), int(p.y)), ColorNear(probe.rgb, 2)) << probe.at.x << "," << probe.at.y;
        }
        EXPECT_THAT(png->rgb(50, 150), ColorNear(std::array{255, 255, 255}, 0)) << "nothing outside the view";
    }
    EXPECT_EQ(view->type(), "radial");
}

TEST_F(DecorativeViewsTest, AShadowFollowsItsViewsSize) {
    auto window = makeWindow({400, 300}, 1);
    window->setBackgroundColor(Color::rgba(1, 1, 1));
    auto view = make<QOTShadowView>(Rect{50, 50, 100, 60});
    view->setBackgroundColor(Color::rgba(0, 1, 0));
    view->setShadowColor(Color::rgba(0, 0, 0));
    view->setShadowOpacity(1);
    view->setShadowRadius(0);
    view->setShadowOffset({10, 10});
    window->addSubview(view);
    TempFolder folder;

    auto png = renderPng(*window, folder);
    EXPECT_THAT(png->rgb(155, 115), ColorNear(std::array{0, 0, 0}, 2)) << "beyond the bottom right corner";
    EXPECT_THAT(png->rgb(255, 175), ColorNear(std::array{255, 255, 255}, 2));

    view->setFrame({50, 50, 200, 120});
    png = renderPng(*window, folder);
    EXPECT_THAT(png->rgb(155, 115), ColorNear(std::array{0, 255, 0}, 2)) << "the old shadow is gone under the view";
    EXPECT_THAT(png->rgb(255, 175), ColorNear(std::array{0, 0, 0}, 2)) << "the new one is past the new corner";
    EXPECT_THAT(png->rgb(265, 185), ColorNear(std::array{255, 255, 255}, 2));
}

TEST_F(DecorativeViewsTest, ThePlaceholderShowsOnlyWhileTheTextViewIsEmpty) {
    auto window = makeWindow({320, 200}, 1);
    window->setCollectsTextRuns(true);
    auto view = make<PVTextView>(Rect{10, 10, 300, 120});
    view->setPlaceholder("Your notes");
    window->addSubview(view);
    auto placeholderShown = [&] {
        window->renderFrame();
        return findTextRun(window->textRuns(), "Your notes") != nullptr;
    };
    EXPECT_FALSE(placeholderShown()) << "an unread label shows nothing before the first change";

    ASSERT_TRUE(view->becomeFirstResponder());
    ASSERT_TRUE(window->dispatchTextInput("a"));
    EXPECT_FALSE(placeholderShown()) << "typing keeps it away";
    ASSERT_TRUE(window->dispatchKeyDown({"\b", 0, false}));
    EXPECT_TRUE(placeholderShown()) << "deleting all text brings it back";
    const Label& label = view->placeHolderLabel();
    EXPECT_EQ(label.frame(), (Rect{PVTextView::kPlaceholderInset, 0, 300 - 2 * PVTextView::kPlaceholderInset,
                                   PVTextView::kPlaceholderHeight}));
    EXPECT_EQ(label.font(), view->font());
    EXPECT_EQ(&view->placeHolderLabel(), &label) << "made once";

    ASSERT_TRUE(window->dispatchTextInput("b"));
    EXPECT_FALSE(placeholderShown());
    view->resignFirstResponder();
    EXPECT_FALSE(placeholderShown()) << "editing ended with text";
    view->setText("");
    ASSERT_TRUE(view->becomeFirstResponder());
    view->resignFirstResponder();
    EXPECT_TRUE(placeholderShown()) << "editing ended without text";

    // Without a placeholder set the label is empty.
    auto plain = make<PVTextView>(Rect{0, 0, 100, 50});
    EXPECT_EQ(plain->placeHolderLabel().text(), "");
}

}  // namespace
}  // namespace mixlo::test
