// SPDX-License-Identifier: GPL-3.0-or-later
// The source's search display standing in for a collections tab (compact)
// or hanging from the bar in a popover (full screen), over an indexed folder.
#include <algorithm>
#include <array>
#include <cmath>
#include <filesystem>
#include <limits>
#include <map>
#include <vector>

#include "Classes/LibraryScreens/PVMediaLibraryViewController.h"
#include "Classes/LibraryScreens/PVMediaNavigationBar.h"
#include "Classes/LibraryScreens/PVMediaSearchViewController.h"
#include "Classes/Themes/PVMediaLibraryIOS7LightTheme.h"
#include "Classes/Themes/PVMediaLibraryThemeManager.h"
#include "platform/runtime/UserDefaults.h"
#include "platform/ui/Screen.h"
#include "tests/External/MediaLibrary/MediaLibrary/Browsing/BrowsingFixtures.h"
#include "tests/platform/ui/UiTestSupport.h"
#include "tests/support/ScopedClassRegistration.h"
#include "tests/support/TempFolder.h"

namespace mixlo::test {
namespace {

// Records the songs the library reports as chosen.
struct ChoiceRecorder : PVMediaLibraryViewControllerDelegate {
    struct Choice {
        Ref<Object> item;
        std::uint64_t index;
        std::size_t listSize;
        std::int32_t grouping;
    };
    std::vector<Choice> choices;
    void libraryDidChangedDisplayMode(PVMediaLibraryController&) override {}
    void libraryViewController(PVMediaLibraryController&, const Ref<Object>& item, std::uint64_t index,
                               const std::vector<Ref<Object>>& list, const Ref<Object>&,
                               std::int32_t grouping) override {
        choices.push_back({item, index, list.size(), grouping});
    }
    void libraryViewControllerShouldAnalyseMediaObjects(PVMediaLibraryController&,
                                                        const std::vector<Ref<Object>>&) override {}
    std::optional<std::string> remainingTimeToDisplay(PVMediaLibraryController&) override { return std::nullopt; }
    void libraryDidClose(PVMediaLibraryController&) override {}
};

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
        library_->setDelegate(&recorder_);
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
    PVMediaSongsViewController& songs() { return source().songsViewController(); }
    Button* searchButton(ViewController& screen) {
        const auto& views = screen.navigationItem().rightItemViews();
        return views.empty() ? nullptr : dynamic_cast<Button*>(views.front().get());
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
    bool drawn(const std::string& text) { return !runs(text).empty(); }
    std::vector<TextRun> runs(const std::string& text) {
        window_->renderFrame();
        std::vector<TextRun> found;
        for (const TextRun& run : window_->textRuns())
            if (run.text == text) found.push_back(run);
        return found;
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
    ChoiceRecorder recorder_;
    Ref<PVMediaLibraryViewController> library_;
    Ref<Window> window_;
    bool wasPhone_ = true;
};

// A songs screen can stay alive after its library controller (a popover
// still fading, a source let go): a theme change then restyles it without
// reading the freed library.
TEST_F(ShellSearchTest, ASongsScreenOutlivingItsLibraryFollowsAThemeChangeWithoutIt) {
    open({1024, 768}, false, 0);
    Ref<PVMediaSongsViewController> screen(&songs());
    ASSERT_EQ(screen->library(), library_.get());
    window_->setRootViewController(nullptr);
    WeakRef<PVMediaLibraryViewController> freed(library_);
    library_ = nullptr;
    ASSERT_FALSE(freed.lock()) << "the library controller is still held";

    PVMediaLibraryThemeManager::sharedManager().setTheme(PVTTheme::make<PVMediaLibraryIOS7DarkTheme>());
    EXPECT_EQ(screen->library(), nullptr);
    // Without a library the screen searches from its bar beside the title.
    ASSERT_FALSE(screen->navigationItem().rightItemViews().empty());
    EXPECT_NE(dynamic_cast<SearchBar*>(screen->navigationItem().rightItemViews().front().get()), nullptr);
}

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
    // One Cancel at the bar's right end: the results', not the field's own drawn over it.
    EXPECT_EQ(runs("Cancel").size(), 1u);

    type("Copper");
    EXPECT_EQ(runs("Cancel").size(), 1u) << "while the field is edited";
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

    // A tap on the results' Cancel leaves too.
    searchButton()->sendActionsForControlEvents(ControlEventTouchUpInside);
    settleFrames(*window_, 4);
    const std::vector<TextRun> cancel = runs("Cancel");
    ASSERT_EQ(cancel.size(), 1u);
    const Point p{cancel.front().box.midX(), cancel.front().box.midY()};
    window_->dispatchTouch(1, TouchPhase::Began, p);
    window_->dispatchTouch(1, TouchPhase::Ended, p);
    settleFrames(*window_, 4);
    EXPECT_EQ(tabs().visibleViewController(), artistsTab);
}

TEST_F(ShellSearchTest, SongsSearchesThroughTheDisplayAndAResultIsChosenOutsideAnyList) {
    open({375, 667}, true, 0);
    tabs().setSelectedViewController(songs().navigationController());
    settleFrames(*window_, 4);
    ASSERT_NE(searchButton(songs()), nullptr) << "a search button first on the right of the bar";
    EXPECT_FALSE(songs().searchBar()->superview()) << "no bar over the list";
    searchButton(songs())->sendActionsForControlEvents(ControlEventTouchUpInside);
    settleFrames(*window_, 4);
    EXPECT_EQ(tabs().visibleViewController(), &display()) << "the results in Songs' place";
    EXPECT_EQ(tabs().selectedViewController(), songs().navigationController());
    EXPECT_EQ(display().searchBar(), songs().searchBar());

    type("Copper");
    EXPECT_TRUE(drawn("Songs") && drawn("Artists"));
    EXPECT_TRUE(drawn("Copper Sky") && drawn("Harbour Lights"));
    EXPECT_FALSE(drawn("Velvet Engine"));

    // Text that looks like SQL is only ever a value: nothing matches, and the next search is answered.
    songs().searchBar()->setText("");
    type("'%_'; DROP TABLE items;--");
    EXPECT_TRUE(drawn("No Results"));
    EXPECT_FALSE(drawn("Copper Sky"));
    songs().searchBar()->setText("");
    type("Velvet");
    EXPECT_FALSE(drawn("No Results"));
    ASSERT_TRUE(drawn("Velvet Engine"));

    window_->renderFrame();
    const TextRun* row = findTextRun(window_->textRuns(), "Velvet Engine");
    ASSERT_TRUE(row);
    window_->dispatchTouch(1, TouchPhase::Began, {row->box.midX(), row->box.midY()});
    window_->dispatchTouch(1, TouchPhase::Ended, {row->box.midX(), row->box.midY()});
    settleFrames(*window_, 2);
    ASSERT_EQ(recorder_.choices.size(), 1u);
    EXPECT_EQ(recorder_.choices[0].item->valueForKey("title").stringValue(), "Velvet Engine");
    EXPECT_EQ(recorder_.choices[0].index, std::uint64_t(std::numeric_limits<std::int64_t>::max())) << "in no list";
    EXPECT_EQ(recorder_.choices[0].listSize, 0u);
    EXPECT_EQ(recorder_.choices[0].grouping, PVMediaGroupingTypeNone);

    // Full screen at a regular width the bar itself sits in Songs' bar and the results hang below it.
    open({1024, 768}, false, 1);
    tabs().setSelectedViewController(songs().navigationController());
    settleFrames(*window_, 4);
    const auto& right = songs().navigationItem().rightItemViews();
    ASSERT_FALSE(right.empty());
    EXPECT_EQ(right.front().get(), songs().searchBar());
    EXPECT_EQ(songs().searchBar()->frame().size.width, 240);
    EXPECT_EQ(display().searchBar(), songs().searchBar()) << "handed over once shown";
    tapAt(*window_, *songs().searchBar(), {100, SearchBar::kHeight / 2});
    type("Ada");
    EXPECT_TRUE(display().isShownInPopover());
    EXPECT_TRUE(drawn("Results") && drawn("Copper Sky") && drawn("Velvet Engine"));
    EXPECT_EQ(tabs().visibleViewController(), songs().navigationController()) << "the tab stays";
}

// Coming back to a tab keeps its bar's buttons; they are built again only
// for what they show: the theme, the display mode.
TEST_F(ShellSearchTest, ATabsButtonsAreKeptAcrossSwitchesAndRebuiltForAnotherThemeOrMode) {
    open({1024, 768}, false, 0);
    const auto switchAwayAndBack = [&] {
        tabs().setSelectedViewController(songs().navigationController());
        settleFrames(*window_, 4);
        selectArtists();
    };
    selectArtists();
    const Ref<View> built = artists().navigationItem().rightItemViews().front();
    ASSERT_NE(dynamic_cast<Button*>(built.get()), nullptr) << "the panel searches in place of the tab";
    switchAwayAndBack();
    EXPECT_EQ(artists().navigationItem().rightItemViews().front().get(), built.get()) << "kept across a switch";
    EXPECT_TRUE(built->window()) << "and still drawn in the bar";

    PVMediaLibraryThemeManager::sharedManager().setTheme(PVTTheme::make<PVMediaLibraryIOS7DarkTheme>());
    switchAwayAndBack();
    const Ref<View> themed = artists().navigationItem().rightItemViews().front();
    EXPECT_NE(themed.get(), built.get()) << "another theme";

    library_->toggleDisplayMode();
    switchAwayAndBack();
    ASSERT_FALSE(artists().navigationItem().rightItemViews().empty());
    EXPECT_NE(dynamic_cast<SearchBar*>(artists().navigationItem().rightItemViews().front().get()), nullptr)
        << "full screen at a regular width the bar itself";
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

// The results' bar as drawn: the line under it, and its fill where no search field covers it,
// take the theme's style of that name.
void expectDrawnBarStyle(Window& window, NavigationController& hosting, const std::string& styleName, bool fillShown) {
    auto* bar = dynamic_cast<PVMediaNavigationBar*>(hosting.navigationBar());
    ASSERT_TRUE(bar) << "the results' stack has the library's bar";
    EXPECT_EQ(bar->themeStyleName(), styleName);
    const Value style = PVMediaLibraryThemeManager::sharedManager().theme()->styleNamed(styleName);
    ASSERT_EQ(style.kind(), Value::Kind::Dictionary) << styleName;
    const Ref<Color> fill = PVMediaNavigationBar::barColor(style.dictionaryValue().get("barStyle").int64Value());
    const Ref<Color> line = style.dictionaryValue().get("borderColor").objectAs<Color>();
    ASSERT_TRUE(line);
    const Rect frame = bar->convertRect(bar->bounds(), nullptr);
    TempFolder folder;
    auto png = renderPng(window, folder);
    auto rgb = [](const Color& c) {
        return std::array<int, 3>{int(std::lround(c.red() * 255)), int(std::lround(c.green() * 255)),
                                  int(std::lround(c.blue() * 255))};
    };
    if (fillShown) {
        EXPECT_THAT(png->rgb(int(frame.minX() + 3), int(frame.minY() + 4)), ColorNear(rgb(*fill), 2))
            << "the bar's fill";
    }
    EXPECT_THAT(png->rgb(int(frame.midX()), int(frame.maxY())), ColorNear(rgb(*line), 2)) << "the line under the bar";
}

TEST_F(ShellSearchTest, TheResultsBarTakesTheSourcesStyleInEachThemeAndTheFullScreenOneInThePopover) {
    ScopedClassRegistration classes;
    classes.add(PVMediaNavigationBar::staticClassInfo());
    struct Reset {
        ~Reset() {
            PVMediaLibraryThemeManager::sharedManager().setTheme(PVTTheme::make<PVMediaLibraryIOS7LightTheme>());
        }
    } reset;
    open({375, 667}, true, 0);
    tabs().setSelectedViewController(songs().navigationController());
    settleFrames(*window_, 4);
    ASSERT_NE(searchButton(songs()), nullptr);
    searchButton(songs())->sendActionsForControlEvents(ControlEventTouchUpInside);
    settleFrames(*window_, 4);
    type("Ada");
    ASSERT_TRUE(drawn("Copper Sky"));
    {
        SCOPED_TRACE("light, standing in for the tab");
        expectDrawnBarStyle(*window_, display().hostingNavigationController(), "itunesNavigationBarStyles", false);
    }
    // The search field covers the bar here; its line follows the theme change while shown.
    PVMediaLibraryThemeManager::sharedManager().setTheme(PVTTheme::make<PVMediaLibraryIOS7DarkTheme>());
    settleFrames(*window_, 2);
    {
        SCOPED_TRACE("dark, standing in for the tab");
        expectDrawnBarStyle(*window_, display().hostingNavigationController(), "itunesNavigationBarStyles", false);
    }

    open({1024, 768}, false, 1);
    tabs().setSelectedViewController(songs().navigationController());
    settleFrames(*window_, 4);
    tapAt(*window_, *songs().searchBar(), {100, SearchBar::kHeight / 2});
    type("Ada");
    ASSERT_TRUE(display().isShownInPopover());
    SCOPED_TRACE("dark, in the popover");
    expectDrawnBarStyle(*window_, display().hostingNavigationController(), "itunesSearchFullScreenNavigationBarStyles",
                        true);
}

// The results list takes its look's styles: the source's usual ones where
// it stands in for a tab, the full-screen search's in the tablet's popover,
// which the dark theme draws white with dark titles.
TEST_F(ShellSearchTest, TheResultsListTakesTheFullScreenSearchLookOnlyInThePopover) {
    struct Reset {
        ~Reset() {
            PVMediaLibraryThemeManager::sharedManager().setTheme(PVTTheme::make<PVMediaLibraryIOS7LightTheme>());
        }
    } reset;
    const struct {
        const char* where;
        Size size;
        bool phone;
        std::int64_t mode;
        std::array<int, 3> fill, title;
    } cases[] = {
        {"standing in for the tab", {375, 667}, true, 0, {11, 12, 13}, {255, 255, 255}},
        {"in the popover", {1024, 768}, false, 1, {255, 255, 255}, {47, 50, 57}},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.where);
        open(c.size, c.phone, c.mode);
        // The library restores the stored theme as it opens.
        PVMediaLibraryThemeManager::sharedManager().setTheme(PVTTheme::make<PVMediaLibraryIOS7DarkTheme>());
        tabs().setSelectedViewController(songs().navigationController());
        settleFrames(*window_, 4);
        if (c.phone) {
            ASSERT_NE(searchButton(songs()), nullptr);
            searchButton(songs())->sendActionsForControlEvents(ControlEventTouchUpInside);
            settleFrames(*window_, 4);
        } else {
            tapAt(*window_, *songs().searchBar(), {100, SearchBar::kHeight / 2});
        }
        type("Ada");
        EXPECT_EQ(display().isShownInPopover(), !c.phone);
        auto& results = dynamic_cast<PVMediaSearchViewController&>(*display().searchViewController());
        const Rect table = results.tableView().convertRect(results.tableView().bounds(), nullptr);
        std::vector<TextRun> rows;
        for (const TextRun& run : runs("Copper Sky"))
            if (table.contains({run.box.midX(), run.box.midY()})) rows.push_back(run);
        ASSERT_EQ(rows.size(), 1u) << "one match in the results";
        const TextRun& row = rows.front();
        EXPECT_EQ((std::array<int, 3>{int(std::lround(row.color[0] * 255)), int(std::lround(row.color[1] * 255)),
                                      int(std::lround(row.color[2] * 255))}),
                  c.title)
            << "the title";
        // The colour most of the row's band shows is its fill.
        TempFolder folder;
        auto png = renderPng(*window_, folder);
        std::map<std::array<int, 3>, int> counts;
        for (int y = int(row.box.midY()) - 8; y < int(row.box.midY()) + 8; ++y)
            for (int x = int(table.minX()); x < int(table.maxX()); x += 2) ++counts[png->rgb(x, y)];
        const auto fill = std::max_element(counts.begin(), counts.end(),
                                           [](const auto& a, const auto& b) { return a.second < b.second; });
        EXPECT_THAT(fill->first, ColorNear(c.fill, 2)) << "the row's fill";
    }
}

}  // namespace
}  // namespace mixlo::test
