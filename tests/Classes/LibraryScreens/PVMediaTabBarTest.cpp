// SPDX-License-Identifier: GPL-3.0-or-later
#include <cmath>

#include "Classes/LibraryScreens/PVMediaTabBar.h"
#include "Classes/Themes/PVMediaLibraryIOS7LightTheme.h"
#include "Classes/Themes/PVTTheme.h"
#include "platform/runtime/StringTable.h"
#include "platform/ui/Screen.h"
#include "tests/platform/ui/UiTestSupport.h"

namespace mixlo::test {
namespace {

struct SelectionLog : PVMediaTabBarDelegate {
    std::vector<TabBarItem*> taps;
    void tabBarDidSelectItem(PVMediaTabBar&, TabBarItem& item) override { taps.push_back(&item); }
};

class PVMediaTabBarTest : public UiTest {
protected:
    void SetUp() override {
        UiTest::SetUp();
        wasPhone_ = screenIsPhone();
    }
    void TearDown() override {
        setScreenIsPhone(wasPhone_);
        UiTest::TearDown();
    }

    // A window of `size` with a tab bar of `titles` along its bottom, the library's tint on it.
    void show(Size size, bool phone, std::vector<std::string> titles) {
        setScreenIsPhone(phone);
        window_ = makeWindow(size, 1);
        window_->setCollectsTextRuns(true);
        bar_ = make<PVMediaTabBar>(Rect{0, size.height - TabBar::kHeight, size.width, TabBar::kHeight});
        bar_->setTintColor(PVTTheme::itunesTintColor());
        bar_->setDelegate(&log_);
        window_->addSubview(bar_);
        items_.clear();
        for (const std::string& title : titles)
            items_.push_back(make<TabBarItem>(
                title, Image::named("MediaLibrary.bundle/songs")->withRenderingMode(ImageRenderingMode::AlwaysTemplate),
                Image::named("MediaLibrary.bundle/songs-active")
                    ->withRenderingMode(ImageRenderingMode::AlwaysTemplate)));
        bar_->setItems(items_);
        window_->renderFrame();
    }
    const TextRun* run(const std::string& text) {
        window_->renderFrame();
        return findTextRun(window_->textRuns(), text);
    }

    Ref<Window> window_;
    Ref<PVMediaTabBar> bar_;
    std::vector<Ref<TabBarItem>> items_;
    SelectionLog log_;
    TempFolder folder_;
    bool wasPhone_ = true;
};

TEST_F(PVMediaTabBarTest, TabsAreOneWidthInACentredRow) {
    const struct {
        const char* label;
        Size window;
        bool phone;
        std::size_t tabs;
        double width, first;
    } cases[] = {
        {"phone landscape, compact", {667, 375}, true, 5, 64, 173},
        {"320 panel", {320, 568}, true, 5, 64, 0},
        {"tablet portrait", {768, 1024}, false, 7, 80, 104},
        {"tablet landscape", {1024, 768}, false, 6, 80, 272},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.label);
        std::vector<std::string> titles;
        for (std::size_t i = 0; i < c.tabs; ++i) titles.push_back("T" + std::to_string(i));
        show(c.window, c.phone, titles);
        ASSERT_EQ(bar_->itemButtons().size(), c.tabs);
        for (std::size_t i = 0; i < c.tabs; ++i) {
            const Rect f = bar_->itemButtons()[i]->frame();
            EXPECT_EQ(f.origin.x, c.first + c.width * double(i));
            EXPECT_EQ(f.size.width, c.width);
            EXPECT_EQ(f.size.height, TabBar::kHeight);
        }
        // Each title centred in its tab, 2 pt above the bar's bottom.
        const TextRun* last = run("T" + std::to_string(c.tabs - 1));
        ASSERT_NE(last, nullptr);
        const double centre = c.first + c.width * (double(c.tabs) - 0.5);
        EXPECT_NEAR(last->box.midX(), centre, 1);
        EXPECT_NEAR(last->box.maxY(), c.window.height - 2, 1);
        EXPECT_EQ(last->fontSize, 10);
    }
}

TEST_F(PVMediaTabBarTest, OneTabShowsNoButtonAndShortTitlesWin) {
    show({375, 667}, true, {"Songs"});
    EXPECT_TRUE(bar_->itemButtons()[0]->isHidden());
    EXPECT_EQ(run("Songs"), nullptr);

    auto files = make<TabBarItem>("My Files", nullptr);
    files->setShortTitle("Files");
    items_.push_back(files);
    Ref<PVMediaTabBarItemButton> kept = bar_->itemButtons()[0];
    bar_->setItems(items_);
    EXPECT_EQ(bar_->itemButtons()[0], kept) << "a staying item keeps its button";
    EXPECT_FALSE(kept->isHidden());
    EXPECT_NE(run("Songs"), nullptr);
    EXPECT_NE(run("Files"), nullptr);
    EXPECT_EQ(findTextRun(window_->textRuns(), "My Files"), nullptr);

    bar_->setItems({files});
    EXPECT_EQ(kept->superview(), nullptr) << "a dropped item's button leaves the bar";
}

TEST_F(PVMediaTabBarTest, TheSelectedTabTakesTheTintAndEveryTapIsReported) {
    show({375, 667}, true, {"Playlists", "Songs", "Artists"});
    tapAt(*window_, *bar_->itemButtons()[1], {32, 20});
    tapAt(*window_, *bar_->itemButtons()[1], {32, 20});
    EXPECT_EQ(log_.taps, (std::vector<TabBarItem*>{items_[1].get(), items_[1].get()}));
    EXPECT_EQ(bar_->selectedItem(), items_[1].get());

    const TextRun* songs = run("Songs");
    ASSERT_NE(songs, nullptr);
    EXPECT_NEAR(songs->color[0], 252 / 255.0, 2 / 255.0);
    EXPECT_NEAR(songs->color[1], 49 / 255.0, 2 / 255.0);
    EXPECT_NEAR(songs->color[2], 89 / 255.0, 2 / 255.0);
    for (const char* other : {"Playlists", "Artists"}) {
        const TextRun* r = findTextRun(window_->textRuns(), other);
        ASSERT_NE(r, nullptr);
        for (int c = 0; c < 3; ++c) EXPECT_NEAR(r->color[std::size_t(c)], 0.502, 2 / 255.0) << other;
    }
    // The selected image is drawn in the tint (its filled middle), an unselected one in grey.
    auto png = renderPng(*window_, folder_);
    const Rect songsImage = bar_->itemButtons()[1]->imageRect();
    const Point p = bar_->itemButtons()[1]->convertPoint({songsImage.minX() + 8, songsImage.minY() + 19}, nullptr);
    EXPECT_THAT(png->rgb(int(p.x), int(p.y)), ColorNear(std::array<int, 3>{252, 49, 89}, 2));
}

TEST_F(PVMediaTabBarTest, TheLibraryThemeColoursTheTopBorderAndTheBarAndEachSwitchRestylesIt) {
    const struct {
        const char* label;
        Ref<PVTTheme> theme;
        std::array<int, 3> border;
    } cases[] = {
        {"light", PVTTheme::make<PVMediaLibraryIOS7LightTheme>(), {219, 220, 223}},
        {"dark", PVTTheme::make<PVMediaLibraryIOS7DarkTheme>(), {42, 44, 46}},
    };
    show({375, 667}, true, {"Playlists", "Songs"});
    bar_->setThemeStyleName("tabBarStyles");
    for (const auto& c : cases) {
        SCOPED_TRACE(c.label);
        PVMediaLibraryThemeManager::sharedManager().setTheme(c.theme);  // the bar is on screen already
        auto png = renderPng(*window_, folder_);
        const int top = 667 - int(TabBar::kHeight);
        EXPECT_THAT(png->rgb(5, top), ColorNear(c.border, 2));
        const auto below = png->rgb(5, top + 1);
        EXPECT_FALSE(std::abs(below[0] - c.border[0]) <= 2 && std::abs(below[2] - c.border[2]) <= 2)
            << "the bar under the border has its own colour";
        EXPECT_EQ(bar_->barStyle(), c.theme == cases[1].theme ? 1 : 0);
    }
    PVMediaLibraryThemeManager::sharedManager().setTheme(nullptr);
}

TEST_F(PVMediaTabBarTest, FullScreenTitlesGrowAtTheNextRefreshAndTabletImagesRise) {
    const struct {
        const char* label;
        bool phone;
        double imageTop;
    } cases[] = {{"tablet", false, 2}, {"phone", true, 3}};
    for (const auto& c : cases) {
        SCOPED_TRACE(c.label);
        show({768, 1024}, c.phone, {"Playlists", "Songs"});
        EXPECT_EQ(bar_->itemButtons()[0]->imageRect().minY(), 3);
        bar_->setFullScreen(true);
        EXPECT_EQ(run("Songs")->fontSize, 10) << "only stored until the next refresh";
        bar_->setItems(items_);
        EXPECT_EQ(run("Songs")->fontSize, 12);
        EXPECT_EQ(bar_->itemButtons()[0]->imageRect().minY(), c.imageTop);
    }
    // Moving to a window refreshes on the next pass of the run loop.
    show({375, 667}, true, {"Playlists", "Songs"});
    bar_->removeFromSuperview();
    bar_->setFullScreen(true);
    window_->addSubview(bar_);
    EXPECT_EQ(run("Songs")->fontSize, 10);
    RunLoop::main().runOnce();
    EXPECT_EQ(run("Songs")->fontSize, 12);
}

TEST_F(PVMediaTabBarTest, AnAnimatedReorderMovesTheButtonsOverAFifthOfASecond) {
    show({375, 667}, true, {"Playlists", "Songs", "Artists"});
    const double from = run("Artists")->box.midX();
    std::swap(items_[0], items_[2]);
    bar_->setItems(items_, true);
    const double to = bar_->itemButtons()[0]->frame().midX();
    EXPECT_EQ(to, 91 + 32);
    advance(0.1);
    const double half = run("Artists")->box.midX();
    EXPECT_NEAR(half, (from + to) / 2, 12) << "half-way in time is near half-way on the default curve";
    EXPECT_GT(half, to + 1);
    EXPECT_LT(half, from - 1);
    advance(0.1);
    window_->renderFrame();
    advance(0.01);
    EXPECT_NEAR(run("Artists")->box.midX(), to, 1);
}

}  // namespace
}  // namespace mixlo::test
