// SPDX-License-Identifier: GPL-3.0-or-later
#include "Classes/LibraryScreens/PVMediaTabBarController.h"
#include "Classes/Themes/PVMediaLibraryIOS7LightTheme.h"
#include "Classes/Themes/PVMediaLibraryThemeManager.h"
#include "platform/ui/Screen.h"
#include "tests/Classes/LibraryScreens/FakeLibraryController.h"
#include "tests/platform/ui/UiTestSupport.h"

namespace mixlo::test {
namespace {

// A screen that records the external control it is sent.
class Screen : public ViewController, public PVMediaLibraryExternalControl {
    MIXLO_OBJECT(Screen)
public:
    std::vector<std::string> heard;
    void externalControlUp() override { heard.push_back("up"); }
    void externalControlDown() override { heard.push_back("down"); }
    void externalControlBack() override { heard.push_back("back"); }
    void externalControlSelect() override { heard.push_back("select"); }
};
MIXLO_DEFINE_CLASS(Screen, ViewController) {}

struct Recorder : FakeLibraryController, PVMediaTabBarControllerDelegate {
    int reorders = 0;
    void tabBarControllerDidReOrderTabBarItems(PVMediaTabBarController&) override { ++reorders; }
};

const std::vector<std::string> kTabs{"Playlists", "Songs", "Artists", "Queue", "Albums", "Genres", "My Files"};

class PVMediaTabBarControllerTest : public UiTest {
protected:
    void SetUp() override {
        UiTest::SetUp();
        wasPhone_ = screenIsPhone();
        PVMediaLibraryThemeManager::sharedManager().setTheme(PVTTheme::make<PVMediaLibraryIOS7LightTheme>());
    }
    void TearDown() override {
        setScreenIsPhone(wasPhone_);
        UiTest::TearDown();
    }

    // Tabs of `titles`, each a navigation stack over a screen of that title, in a window of `size`.
    void show(std::size_t count, std::int64_t max, Size size = {375, 667}, bool phone = true) {
        setScreenIsPhone(phone);
        window_ = makeWindow(size, 1);
        window_->setCollectsTextRuns(true);
        tabs_ = make<PVMediaTabBarController>();
        tabs_->setDelegate(&recorder_);
        tabs_->moreViewController().setLibrary(&recorder_);
        screens_.clear();
        std::vector<Ref<ViewController>> stacks;
        for (std::size_t i = 0; i < count; ++i) {
            auto screen = make<Screen>();
            screen->navigationItem().setTitle(kTabs[i]);
            auto nav = make<NavigationController>(screen);
            tabBarItemOf(*nav).setTitle(kTabs[i]);
            tabBarItemOf(*nav).setTag(std::int64_t(i));
            screens_.push_back(screen);
            stacks.push_back(nav);
        }
        tabs_->setMaxNumberOfTabs(max);
        tabs_->setViewControllers(stacks);
        window_->setRootViewController(tabs_);
        window_->renderFrame();
    }
    ViewController& stack(std::size_t i) const { return *tabs_->viewControllers()[i]; }
    std::vector<std::string> barTitles() const {
        std::vector<std::string> titles;
        for (const auto& item : tabs_->tabBar()->items()) titles.push_back(item->title());
        return titles;
    }
    std::vector<std::string> moreTitles() const {
        std::vector<std::string> titles;
        for (const auto& c : tabs_->moreViewController().viewControllers()) titles.push_back(tabBarItemOf(*c).title());
        return titles;
    }
    void tapTab(std::size_t index) { tapAt(*window_, *tabs_->tabBar()->itemButtons()[index], {20, 20}); }

    Ref<Window> window_;
    Ref<PVMediaTabBarController> tabs_;
    std::vector<Ref<Screen>> screens_;
    Recorder recorder_;
    bool wasPhone_ = true;
};

TEST_F(PVMediaTabBarControllerTest, TabsBeyondTheMaximumGoUnderMore) {
    show(5, 5);
    EXPECT_EQ(barTitles(), (std::vector<std::string>{"Playlists", "Songs", "Artists", "Queue", "Albums"}));
    EXPECT_TRUE(moreTitles().empty());

    show(6, 5);
    EXPECT_EQ(barTitles(), (std::vector<std::string>{"Playlists", "Songs", "Artists", "Queue", "More"}));
    EXPECT_EQ(moreTitles(), (std::vector<std::string>{"Albums", "Genres"}));
    EXPECT_EQ(tabs_->selectedIndex(), 0u);

    // A tab under More: the More item is marked and its screen pushed over the list.
    tabs_->setSelectedIndex(5);
    EXPECT_EQ(tabs_->tabBar()->selectedItem(), &tabs_->moreItem());
    EXPECT_EQ(tabs_->moreNavController().topViewController(), screens_[5].get());
    EXPECT_TRUE(dynamic_cast<NavigationController&>(stack(5)).viewControllers().empty())
        << "the screen is in one stack at a time";

    // Choosing another More tab first gives the pushed screen back to its tab.
    tabs_->setSelectedIndex(4);
    EXPECT_EQ(tabs_->moreNavController().viewControllers().size(), 2u);
    EXPECT_EQ(dynamic_cast<NavigationController&>(stack(5)).topViewController(), screens_[5].get());
    tabs_->setSelectedIndex(6);
    EXPECT_EQ(tabs_->selectedViewController(), &stack(4)) << "an index past the tabs changes nothing";

    // A new list keeps the selection when it holds it, else selects its first tab.
    std::vector<Ref<ViewController>> reversed(tabs_->viewControllers().rbegin(), tabs_->viewControllers().rend());
    Ref<ViewController> albums(&stack(4));
    tabs_->setViewControllers(reversed);
    EXPECT_EQ(tabs_->selectedViewController(), albums.get());
    EXPECT_EQ(tabs_->tabBar()->selectedItem(), &tabBarItemOf(*albums));
    tabs_->setViewControllers({reversed[0], reversed[2]});
    EXPECT_EQ(tabs_->selectedViewController(), reversed[0].get());
    tabs_->setViewControllers({});
    EXPECT_EQ(tabs_->tabBar()->items().size(), 0u);
}

TEST_F(PVMediaTabBarControllerTest, AMoreTapWithNothingPushedSelectsTheMorePlace) {
    show(6, 5);
    tapTab(4);
    EXPECT_TRUE(tabs_->isMoreViewControllerVisible());
    EXPECT_EQ(tabs_->selectedIndex(), 4u);
    EXPECT_EQ(tabs_->moreNavController().topViewController(), &tabs_->moreViewController());
    tabs_->setSelectedIndex(4);
    EXPECT_EQ(tabs_->moreNavController().topViewController(), screens_[4].get());
    EXPECT_EQ(tabs_->selectedIndex(), 4u);
}

TEST_F(PVMediaTabBarControllerTest, NextAndPreviousStopAtTheEndsAndARetapPopsToTheRoot) {
    show(7, 5);
    tabs_->selectPreviousTabBarItem();
    EXPECT_EQ(tabs_->selectedIndex(), 0u);
    for (int i = 0; i < 6; ++i) tabs_->selectNextTabBarItem();
    EXPECT_EQ(tabs_->tabBar()->selectedItem(), &tabs_->moreItem()) << "next stops on More";
    EXPECT_EQ(tabs_->visibleViewController(), &tabs_->moreNavController());
    tabs_->selectPreviousTabBarItem();
    EXPECT_EQ(tabs_->selectedIndex(), 3u);

    auto pushed = make<ViewController>();
    dynamic_cast<NavigationController&>(stack(3)).pushViewController(pushed, false);
    tapTab(3);
    settleFrames(*window_, 5);
    EXPECT_EQ(dynamic_cast<NavigationController&>(stack(3)).topViewController(), screens_[3].get());
}

TEST_F(PVMediaTabBarControllerTest, AnAnimatedChangeCrossFadesOverThreeTenthsOfASecond) {
    show(2, 5);
    tabs_->view()->setBackgroundColor(Color::white(1));
    screens_[0]->view()->setBackgroundColor(Color::rgba(1, 0, 0));
    screens_[1]->view()->setBackgroundColor(Color::rgba(0, 0, 1));
    TempFolder folder;
    tabs_->setSelectedViewController(&stack(1), true);
    window_->renderFrame();
    advance(0.15);
    auto png = renderPng(*window_, folder);
    // Blue at half over red at half over white.
    EXPECT_THAT(png->rgb(100, 300), ColorNear(std::array<int, 3>{128, 64, 191}, 4));
    advance(0.16);
    png = renderPng(*window_, folder);
    EXPECT_THAT(png->rgb(100, 300), ColorNear(std::array<int, 3>{0, 0, 255}, 2));
    EXPECT_EQ(stack(0).parentViewController(), nullptr);
    EXPECT_EQ(tabs_->childViewControllers().back().get(), &stack(1));
}

TEST_F(PVMediaTabBarControllerTest, ASubstituteStandsInForItsTabUntilTheTabIsLeftOrTappedAgain) {
    show(3, 5);
    tapTab(2);
    auto results = make<ViewController>();
    tabs_->setSubstituteViewControllerForCurrentTabBarItem(results, false);
    EXPECT_EQ(tabs_->visibleViewController(), results.get());
    EXPECT_EQ(tabs_->tabBar()->selectedItem(), &tabBarItemOf(stack(2))) << "its tab stays selected";

    tapTab(2);  // the tab's own screen cross-fades back and the substitute is forgotten
    settleFrames(*window_, 4);
    EXPECT_EQ(tabs_->visibleViewController(), &stack(2));
    EXPECT_EQ(tabs_->substituteForTabBarItem(&tabBarItemOf(stack(2))), nullptr);
    EXPECT_EQ(results->parentViewController(), nullptr);

    tabs_->setSubstituteViewControllerForCurrentTabBarItem(results, false);
    tapTab(1);
    EXPECT_EQ(tabs_->substituteForTabBarItem(&tabBarItemOf(stack(2))), nullptr) << "leaving drops it";
    tapTab(2);
    EXPECT_EQ(tabs_->visibleViewController(), &stack(2));
}

TEST_F(PVMediaTabBarControllerTest, EditingMarksTheBarPlacesAndADragReordersTheBarAtOnce) {
    show(7, 5);
    tapTab(4);
    PVMediaTabBarMoreViewController& more = tabs_->moreViewController();
    more.edit();
    settleFrames(*window_, 5);
    TableView& table = more.tableView();
    ASSERT_EQ(table.numberOfRows(0), 7);
    const Ref<Color> primary = PVMediaLibraryThemeManager::sharedManager().theme()->primaryTextColor();
    for (int row = 0; row < 7; ++row) {
        TableViewCell* cell = table.cellForRow({0, row});
        ASSERT_NE(cell, nullptr);
        const TextRun* run = nullptr;
        for (const TextRun& r : window_->textRuns())
            if (r.text == kTabs[std::size_t(row)] && r.box.minY() < 667 - TabBar::kHeight) run = &r;
        ASSERT_NE(run, nullptr) << row;
        const bool barPlace = row < 4;
        EXPECT_NEAR(run->color[0], barPlace ? primary->red() : 2.0 / 3.0, 0.01) << kTabs[std::size_t(row)];
        EXPECT_EQ(cell->imageView().alpha(), barPlace ? 1 : 0.6);
    }

    // A drop in place tells nobody.
    more.moveRow(table, {0, 2}, {0, 2});
    EXPECT_EQ(recorder_.reorders, 0);

    // Genres dragged by its grip to the top.
    TableViewCell* genres = table.cellForRow({0, 5});
    const Rect grip = genres->reorderControlRect();
    const Point from = genres->convertPoint({grip.midX(), grip.midY()}, nullptr);
    const Point top = table.cellForRow({0, 0})->convertPoint({grip.midX(), 5}, nullptr);
    window_->dispatchTouch(1, TouchPhase::Began, from);
    for (int step = 1; step <= 10; ++step) {
        advance(0.02);
        window_->dispatchTouch(1, TouchPhase::Moved, {from.x, from.y + (top.y - from.y) * step / 10.0});
    }
    window_->dispatchTouch(1, TouchPhase::Ended, top);
    EXPECT_EQ(recorder_.reorders, 1);
    EXPECT_EQ(barTitles(), (std::vector<std::string>{"Genres", "Playlists", "Songs", "Artists", "More"}));
    EXPECT_EQ(moreTitles(), (std::vector<std::string>{"Queue", "Albums", "My Files"}));
    std::vector<std::int64_t> tags;
    for (const auto& c : tabs_->viewControllers()) tags.push_back(tabBarItemOf(*c).tag());
    EXPECT_EQ(tags, (std::vector<std::int64_t>{5, 0, 1, 2, 3, 4, 6}));

    // Re-marked after the move: Artists now in a bar place, Queue greyed.
    settleFrames(*window_, 3);
    EXPECT_EQ(table.cellForRow({0, 3})->imageView().alpha(), 1);
    EXPECT_EQ(table.cellForRow({0, 4})->imageView().alpha(), 0.6);

    more.edit();
    settleFrames(*window_, 5);
    EXPECT_EQ(table.numberOfRows(0), 3) << "Done leaves the More tabs in their new order";
}

TEST_F(PVMediaTabBarControllerTest, ExternalControlWalksTheMoreListAndBackClosesTheLibrary) {
    show(7, 5);
    tapTab(4);
    PVMediaTabBarMoreViewController& more = tabs_->moreViewController();
    more.externalControlUp();
    EXPECT_EQ(more.externalControlIndexPathForHighlightedRow(), (IndexPath{0, 0}));
    more.externalControlDown();
    more.externalControlDown();
    more.externalControlDown();
    EXPECT_EQ(more.externalControlIndexPathForHighlightedRow(), (IndexPath{0, 2})) << "no wrap at the end";
    more.externalControlUp();
    more.externalControlUp();
    more.externalControlSelect();
    EXPECT_EQ(tabs_->moreNavController().topViewController(), screens_[4].get());
    EXPECT_EQ(tabs_->selectedViewController(), &stack(4));

    more.externalControlDown();
    more.externalControlBack();
    EXPECT_EQ(screens_[4]->heard, (std::vector<std::string>{"down", "back"}));
    settleFrames(*window_, 5);
    EXPECT_EQ(tabs_->moreNavController().topViewController(), &more);
    EXPECT_EQ(recorder_.cancels, 0);
    more.externalControlBack();
    EXPECT_EQ(recorder_.cancels, 1);
}

TEST_F(PVMediaTabBarControllerTest, OnlyAPhoneListHasCancel) {
    const struct {
        const char* label;
        bool phone;
        bool cancel;
    } cases[] = {{"phone", true, true}, {"tablet", false, false}};
    for (const auto& c : cases) {
        SCOPED_TRACE(c.label);
        show(7, 5, {375, 667}, c.phone);
        tapTab(4);
        window_->renderFrame();
        BarButtonItem* left = tabs_->moreViewController().navigationItem().leftBarButtonItem();
        ASSERT_EQ(left != nullptr, c.cancel);
        if (!left) continue;
        left->tap();
        EXPECT_EQ(recorder_.cancels, 1);
        recorder_.cancels = 0;
    }
}

}  // namespace
}  // namespace mixlo::test
