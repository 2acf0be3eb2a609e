// SPDX-License-Identifier: GPL-3.0-or-later
#include "Classes/LibraryScreens/PVMediaNavigationTitleView.h"
#include "platform/ui/Screen.h"
#include "tests/platform/ui/UiTestSupport.h"

namespace mixlo::test {
namespace {

using NavigationTitleViewTest = UiTest;

TEST_F(NavigationTitleViewTest, AnInfoLineRaisesTheTitleAndOnlyNilTakesItAway) {
    struct Case {
        const char* what;
        bool phone;
        Size window;
        std::optional<std::string> info;
        bool twoLines;
        double titleSize, infoGap;
    };
    const Case cases[] = {
        {"no info", true, {375, 667}, std::nullopt, false, 17, 0},
        {"phone portrait", true, {375, 667}, "-01:15", true, 17, 6},
        {"an empty info keeps two lines", true, {375, 667}, "", true, 17, 6},
        {"phone landscape: the compact title", true, {667, 375}, "-01:15", true, 16, 8},
        {"phone landscape without info", true, {667, 375}, std::nullopt, false, 17, 0},
        {"tablet landscape", false, {1024, 768}, "Remaining: -01:15", true, 17, 6},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.what);
        setScreenIsPhone(c.phone);
        auto window = makeWindow(c.window, 1);
        auto view = make<PVMediaNavigationTitleView>();
        view->setFrame({0, 0, 320, 44});
        window->addSubview(view);
        view->setTitle("Songs");
        const Rect centred = view->titleLabel().frame();
        view->setInfo(c.info);
        EXPECT_EQ(view->infoLabel().superview() == view.get(), c.twoLines);
        EXPECT_EQ(view->titleLabel().font()->size(), c.titleSize);
        if (c.twoLines) {
            EXPECT_EQ(view->titleLabel().frame().origin.y, centred.origin.y - 7);
            EXPECT_EQ(view->infoLabel().frame().maxY(), 44 - c.infoGap);
        }
        view->setInfo(std::nullopt);
        EXPECT_FALSE(view->infoLabel().superview()) << "nil re-centres at once";
        EXPECT_EQ(view->titleLabel().frame().origin.y, centred.origin.y);
        EXPECT_EQ(view->sizeThatFits({500, 44}).height, 44);
    }
    setScreenIsPhone(false);
}

}  // namespace
}  // namespace mixlo::test
