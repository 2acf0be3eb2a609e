// SPDX-License-Identifier: GPL-3.0-or-later
// Tab bar controllers in headless windows: the tabs that fit, "More" and
// its table, driven by taps through the window.
#include <string>
#include <vector>

#include "platform/ui/containers/TabBarController.h"
#include "platform/ui/lists/TableView.h"
#include "tests/platform/ui/UiTestSupport.h"

namespace mixlo::test {
namespace {

class TabBarControllerTest : public UiTest {
protected:
    void TearDown() override {
        if (window) window->setRootViewController(nullptr);
        setScreenIsPhone(false);
        UiTest::TearDown();
    }
    void open(Size size, bool phone, int count) {
        setScreenIsPhone(phone);
        window = makeWindow(size, 1);
        tabs = make<TabBarController>();
        controllers.clear();
        for (int i = 1; i <= count; ++i) {
            auto c = make<ViewController>();
            c->navigationItem().setTitle("Tab " + std::to_string(i));
            controllers.push_back(c);
        }
        tabs->setViewControllers(controllers);
        window->setRootViewController(tabs);
    }
    std::vector<std::string> titles() {
        std::vector<std::string> out;
        for (const auto& item : tabs->visibleItems()) out.push_back(item->title());
        return out;
    }
    void tap(Point p) {
        window->renderFrame(now());  // touches land on what is shown
        window->dispatchTouch(1, TouchPhase::Began, p);
        window->dispatchTouch(1, TouchPhase::Ended, p);
        advance(0.5);
    }
    void tapTab(std::size_t index) {
        TabBar* bar = tabs->tabBar();
        const Rect r = bar->convertRect(bar->itemRect(index), nullptr);
        tap({r.midX(), r.midY()});
    }

    Ref<Window> window;
    Ref<TabBarController> tabs;
    std::vector<Ref<ViewController>> controllers;
};

TEST_F(TabBarControllerTest, TabsBeyondWhatFitsGoBehindMore) {
    struct Case {
        Size size;
        bool phone;
        int count;
        std::vector<std::string> shown;
    } cases[] = {
        {{375, 667}, true, 5, {"Tab 1", "Tab 2", "Tab 3", "Tab 4", "Tab 5"}},
        {{375, 667}, true, 7, {"Tab 1", "Tab 2", "Tab 3", "Tab 4", "More"}},
        {{736, 414}, true, 7, {"Tab 1", "Tab 2", "Tab 3", "Tab 4", "Tab 5", "Tab 6", "Tab 7"}},
        {{1024, 768}, false, 8, {"Tab 1", "Tab 2", "Tab 3", "Tab 4", "Tab 5", "Tab 6", "Tab 7", "Tab 8"}},
        {{1024, 768}, false, 9, {"Tab 1", "Tab 2", "Tab 3", "Tab 4", "Tab 5", "Tab 6", "Tab 7", "More"}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(std::to_string(c.count) + " tabs at " + std::to_string(int(c.size.width)));
        open(c.size, c.phone, c.count);
        EXPECT_EQ(titles(), c.shown);
        EXPECT_EQ(tabs->tabBar()->frame(), (Rect{0, c.size.height - 49, c.size.width, 49}));
        window->setRootViewController(nullptr);
    }
}

TEST_F(TabBarControllerTest, SevenTabsOnAPhoneShowFourAndMoreWhoseTablePushesTheFifth) {
    open({375, 667}, true, 7);
    EXPECT_EQ(controllers[0]->view()->window(), window.get());
    tapTab(2);
    EXPECT_EQ(tabs->selectedIndex(), 2u);
    EXPECT_EQ(controllers[2]->view()->window(), window.get());
    EXPECT_FALSE(controllers[0]->view()->window()) << "one controller at a time";
    EXPECT_TRUE(controllers[2]->isVisible());

    tapTab(4);  // "More"
    ASSERT_TRUE(tabs->isShowingMore());
    NavigationController* more = tabs->moreNavigationController();
    ASSERT_TRUE(more);
    EXPECT_EQ(more->titleLabel()->text(), "More");
    auto* table = dynamic_cast<TableView*>(more->topViewController()->view());
    ASSERT_TRUE(table);
    window->renderFrame(now());
    EXPECT_EQ(table->numberOfRows(0), 3);
    const Rect row = table->convertRect(table->rectForRow({0, 0}), nullptr);
    tap({row.midX(), row.midY()});
    EXPECT_EQ(more->topViewController(), controllers[4].get());
    EXPECT_EQ(more->viewControllers().size(), 2u);
    EXPECT_EQ(tabs->selectedIndex(), 4u);
    EXPECT_EQ(controllers[4]->view()->window(), window.get());
    EXPECT_EQ(more->leftButton()->currentTitle(), "More") << "the way back to the list";

    // Turned wide enough for a regular width, every tab fits and the fifth has its own.
    window->resize({736, 414});
    EXPECT_EQ(titles().size(), 7u);
    EXPECT_FALSE(tabs->moreNavigationController());
    EXPECT_EQ(tabs->selectedIndex(), 4u);
    EXPECT_EQ(controllers[4]->view()->window(), window.get());
    EXPECT_EQ(controllers[4]->parentViewController(), tabs.get());
}

}  // namespace
}  // namespace mixlo::test
