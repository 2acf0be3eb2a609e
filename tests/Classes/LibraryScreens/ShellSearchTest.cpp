// SPDX-License-Identifier: GPL-3.0-or-later
// The source's search display standing in for a collections tab (compact)
// or hanging from the bar in a popover (full screen), over an indexed folder.
#include <filesystem>

#include "Classes/LibraryScreens/PVMediaLibraryViewController.h"
#include "Classes/Themes/PVMediaLibraryIOS7LightTheme.h"
#include "Classes/Themes/PVMediaLibraryThemeManager.h"
#include "platform/runtime/UserDefaults.h"
#include "platform/ui/Screen.h"
#include "tests/External/MediaLibrary/MediaLibrary/Browsing/BrowsingFixtures.h"
#include "tests/platform/ui/UiTestSupport.h"

namespace mixlo::test {
namespace {

class ShellSearchTest : public UiTest {
protected:
    void SetUp() override {
        UiTest::SetUp();
        wasPhone_ = screenIsPhone();
        for (const char* key : {kPVMediaLibraryTabBarItemOrder, kPVMediaLibraryDisplayMode, kState})
            UserDefaults::standard().removeObject(key);
        PVMediaLibraryThemeManager::sharedManager().setTheme(PVTTheme::make<PVMediaLibraryIOS7LightTheme>());
        MusicLibrary::setDefaultLibrary(libraryWithSongs(
            folder_.path(), {{"Copper Sky", "Ada"}, {"Harbour Lights", "Copperfield"}, {"Velvet Engine", "Ada"}}));
    }
    void TearDown() override {
        if (window_) window_->setRootViewController(nullptr);
        library_ = nullptr;
        MusicLibrary::setDefaultLibrary(nullptr);
        for (const char* key : {kPVMediaLibraryTabBarItemOrder, kPVMediaLibraryDisplayMode, kState})
            UserDefaults::standard().removeObject(key);
        setScreenIsPhone(wasPhone_);
        UiTest::TearDown();
    }
    void open(Size size, bool phone, std::int64_t displayMode) {
        if (window_) window_->setRootViewController(nullptr);
        setScreenIsPhone(phone);
        UserDefaults::standard().setObject(Value(displayMode), kPVMediaLibraryDisplayMode);
        library_ = make<PVMediaLibraryViewController>();
        library_->sourceViewController().setLibrary(library_.get());
        window_ = makeWindow(size, 1);
        window_->setCollectsTextRuns(true);
        window_->setRootViewController(library_);
        settleFrames(*window_, 4);
    }
    PViTunesSourceViewController& source() { return library_->sourceViewController(); }
    PVMediaTabBarController& tabs() { return source().tabController(); }
    PVMediaSearchDisplayViewController& display() { return *source().searchController(); }
    PVMediaCollectionsViewController& artists() { return source().artistsViewController(); }
    void selectArtists() {
        tabs().setSelectedViewController(artists().navigationController());
        settleFrames(*window_, 4);
    }
    Button* searchButton() {
        const auto& views = artists().navigationItem().rightItemViews();
        return views.empty() ? nullptr : dynamic_cast<Button*>(views.front().get());
    }
    // Types into the focused field and lets the search run to its end.
    void type(const std::string& text) {
        for (char c : text) {
            window_->dispatchTextInput(std::string(1, c));
            advance(0.1);
        }
        advance(PVMediaSearchRunner::kTypingPause + 0.1);
        PVMediaSearchRunner::queue().waitUntilAllOperationsAreFinished();
        settleFrames(*window_, 2);
    }
    bool drawn(const std::string& text) {
        window_->renderFrame();
        for (const TextRun& run : window_->textRuns())
            if (run.text == text) return true;
        return false;
    }
    void tapTab(const std::string& title) {
        window_->renderFrame();
        const double top = tabs().tabBar()->convertPoint({0, 0}, nullptr).y;
        for (const TextRun& run : window_->textRuns())
            if (run.text == title && run.box.minY() >= top) {
                const Point p{run.box.midX(), run.box.midY() - 10};
                window_->dispatchTouch(1, TouchPhase::Began, p);
                window_->dispatchTouch(1, TouchPhase::Ended, p);
                return;
            }
        ADD_FAILURE() << "no tab " << title;
    }

    static constexpr const char* kState = "PViTunesSourceViewController";
    TempFolder folder_;
    Ref<PVMediaLibraryViewController> library_;
    Ref<Window> window_;
    bool wasPhone_ = true;
};

TEST_F(ShellSearchTest, InACompactWidthTheResultsStandInForTheTabUntilItIsLeftOrTappedAgain) {
    open({375, 667}, true, 0);
    selectArtists();
    ViewController* artistsTab = artists().navigationController();
    ASSERT_NE(searchButton(), nullptr) << "a search button on the right of the bar";
    searchButton()->sendActionsForControlEvents(ControlEventTouchUpInside);
    settleFrames(*window_, 4);
    EXPECT_EQ(tabs().visibleViewController(), &display()) << "the results in Artists' place";
    EXPECT_EQ(tabs().selectedViewController(), artistsTab) << "Artists still selected";
    EXPECT_EQ(display().searchBar(), &artists().searchBar());
    EXPECT_EQ(display().searchViewController()->navigationItem().titleView(), &artists().searchBar())
        << "the bar is the results' title";
    EXPECT_TRUE(drawn("Cancel"));

    type("Copper");
    EXPECT_EQ(display().searchText(), "Copper");
    EXPECT_TRUE(drawn("Songs") && drawn("Artists")) << "a section per matched property";
    EXPECT_TRUE(drawn("Copper Sky") && drawn("Harbour Lights"));
    EXPECT_FALSE(drawn("Velvet Engine"));

    // Re-tapping Artists cross-fades its own screen back and forgets the results.
    tapTab("Artists");
    EXPECT_EQ(tabs().visibleViewController(), artistsTab);
    EXPECT_EQ(tabs().substituteForTabBarItem(tabs().selectedTabBarItem()), nullptr);
    advance(0.15);
    EXPECT_NEAR(display().view()->layer().presentationState(now()).opacity, 0.5, 0.05) << "half-way through the fade";
    settleFrames(*window_, 4);

    // Moving to Songs drops it; coming back shows Artists' own screen.
    searchButton()->sendActionsForControlEvents(ControlEventTouchUpInside);
    settleFrames(*window_, 4);
    EXPECT_EQ(tabs().visibleViewController(), &display());
    tapTab("Songs");
    settleFrames(*window_, 4);
    tapTab("Artists");
    settleFrames(*window_, 4);
    EXPECT_EQ(tabs().visibleViewController(), artistsTab);

    // The results' Cancel leaves too.
    searchButton()->sendActionsForControlEvents(ControlEventTouchUpInside);
    settleFrames(*window_, 4);
    display().cancel();
    settleFrames(*window_, 4);
    EXPECT_EQ(tabs().visibleViewController(), artistsTab);
}

TEST_F(ShellSearchTest, ADisplayModeChangeTakesTheResultsAwayAtOnce) {
    open({320, 568}, false, 0);
    selectArtists();
    ASSERT_NE(searchButton(), nullptr);
    searchButton()->sendActionsForControlEvents(ControlEventTouchUpInside);
    settleFrames(*window_, 4);
    ASSERT_EQ(tabs().visibleViewController(), &display());
    library_->toggleDisplayMode();
    EXPECT_EQ(tabs().visibleViewController(), artists().navigationController()) << "without a fade";
    EXPECT_EQ(display().displayMode(), 1);
    EXPECT_FALSE(display().view()->superview());
}

TEST_F(ShellSearchTest, FullScreenTheResultsHangInAPopoverThatComesBackWithTheSource) {
    open({1024, 768}, false, 1);
    selectArtists();
    const auto& right = artists().navigationItem().rightItemViews();
    ASSERT_EQ(right.size(), 1u);
    EXPECT_EQ(right.front().get(), &artists().searchBar()) << "the bar itself in the bar";
    EXPECT_EQ(artists().searchBar().frame().size.width, 240);
    EXPECT_EQ(display().searchBar(), &artists().searchBar()) << "handed over once shown";
    tapAt(*window_, artists().searchBar(), {100, SearchBar::kHeight / 2});
    type("Ada");
    ASSERT_TRUE(display().isShownInPopover());
    PopoverController* popover = display().popoverDisplayController();
    ASSERT_TRUE(popover && popover->isPopoverVisible());
    EXPECT_EQ(popover->panel()->frame().size, PVMediaSearchDisplayViewController::kPopoverSize);
    const Rect bar = artists().searchBar().convertRect(artists().searchBar().bounds(), nullptr);
    EXPECT_GT(popover->panel()->frame().minY(), bar.maxY()) << "hanging below the bar";
    EXPECT_TRUE(drawn("Results") && drawn("Copper Sky") && drawn("Velvet Engine"));
    EXPECT_EQ(tabs().visibleViewController(), artists().navigationController()) << "the tab stays";

    // The source leaves with the popover open and comes back: it reopens.
    source().beginAppearanceTransition(false, false);
    source().endAppearanceTransition();
    EXPECT_FALSE(display().isShownInPopover());
    source().beginAppearanceTransition(true, false);
    source().endAppearanceTransition();
    settleFrames(*window_, 2);
    EXPECT_TRUE(display().isShownInPopover());
    EXPECT_TRUE(drawn("Copper Sky"));
}

}  // namespace
}  // namespace mixlo::test
