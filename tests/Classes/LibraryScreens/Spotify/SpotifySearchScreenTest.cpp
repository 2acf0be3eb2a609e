// SPDX-License-Identifier: GPL-3.0-or-later
// The streaming search as a user types: one request after a pause, only the
// newest text's answer shown, Cancel, an emptied text and no matches, and
// the results' look on a tablet at a regular width and elsewhere.
#include <atomic>
#include <chrono>
#include <map>
#include <thread>

#include "Classes/LibraryScreens/LibraryScreenClasses.h"
#include "Classes/LibraryScreens/PVMediaNavigationBar.h"
#include "Classes/LibraryScreens/PVMediaSearchDisplayViewController.h"
#include "Classes/LibraryScreens/PVTSpotifySearchViewController.h"
#include "Classes/Themes/PVTTheme.h"
#include "tests/Classes/LibraryScreens/Spotify/SpotifyScreensFixture.h"
#include "tests/platform/ui/UiTestSupport.h"

namespace mixlo::test {
namespace {

class SpotifySearchScreenTest : public SpotifyScreensTest {
protected:
    SpotifySearchScreenTest() {
        api.route("GET", "/v1/search", [this](const RecordedRequest& r) {
            const std::string q = r.query.count("q") ? r.query.find("q")->second : "";
            if (q == "Cop") copArrived = true;
            while (q == "Cop" && holdCop && !released) std::this_thread::sleep_for(std::chrono::milliseconds(2));
            std::vector<json> tracks;
            if (q == "Cop") tracks.push_back(track("x1", "Cop Row"));
            if (q == "Copper") tracks.push_back(track("c1", "Copper Sky"));
            return CannedReply(200, json{{"tracks", page("/v1/search", tracks, 0, 5)}}.dump());
        });
        results->setLibrary(&library);
        display->setDelegate(results.get());
        display->setSearchViewController(results);
        display->setSearchBar(bar.get());
        window->setRootViewController(display);
        frames(2);
    }
    ~SpotifySearchScreenTest() override {
        released = true;
        api.stop();
    }
    void type(const std::string& text) {
        bar->setText(text);
        display->searchBarTextDidChange(*bar, text);
    }
    std::vector<std::string> searched() const {
        std::vector<std::string> terms;
        for (const RecordedRequest& r : api.requests())
            if (r.path == "/v1/search") terms.push_back(r.query.find("q")->second);
        return terms;
    }
    bool spinning() { return results->loadingView().isAnimating(); }

    Ref<PVTSpotifySearchViewController> results = make<PVTSpotifySearchViewController>();
    Ref<PVMediaSearchDisplayViewController> display = make<PVMediaSearchDisplayViewController>();
    Ref<SearchBar> bar = make<SearchBar>(Rect{0, 0, 240, SearchBar::kHeight});
    std::atomic<bool> holdCop{false}, released{false}, copArrived{false};
};

TEST_F(SpotifySearchScreenTest, TypingSearchesOnceAfterAPauseForTheLastText) {
    type("Cop");
    frames(4);  // 0.2 s
    type("Copper");
    frames(7);  // 0.35 s after the last key
    EXPECT_TRUE(searched().empty());
    EXPECT_TRUE(spinning());
    frames(2);
    ASSERT_TRUE(waitForRun("Copper Sky"));
    EXPECT_EQ(searched(), std::vector<std::string>{"Copper"});
    EXPECT_FALSE(spinning());
    EXPECT_FALSE(results->isSearching());
}

TEST_F(SpotifySearchScreenTest, AnOlderAnswerNeitherShowsNorEndsTheWaitForTheNewestText) {
    holdCop = true;
    type("Cop");
    frames(10);
    ASSERT_TRUE(waitFor([&] { return copArrived.load(); }));
    type("Copper");
    released = true;  // "Cop" is answered while "Copper" waits for its pause
    ASSERT_TRUE(waitFor([&] { return searched().size() == 2; }));
    ASSERT_TRUE(waitForRun("Copper Sky"));
    EXPECT_FALSE(spinning());
    EXPECT_EQ(searched(), (std::vector<std::string>{"Cop", "Copper"}));
    EXPECT_FALSE(run("Cop Row"));
}

TEST_F(SpotifySearchScreenTest, TheOlderAnswerArrivingFirstKeepsTheSpinner) {
    holdCop = true;
    type("Cop");
    frames(10);
    ASSERT_TRUE(waitFor([&] { return copArrived.load(); }));
    type("Copper");
    released = true;
    // The "Cop" answer lands while "Copper" is not yet due (0.2 s of its 0.4).
    for (int i = 0; i < 20; ++i) {
        RunLoop::main().advance(0.01);
        RunLoop::main().runUntil([] { return false; }, 0.05);
    }
    window->renderFrame();
    ASSERT_EQ(searched(), std::vector<std::string>{"Cop"});
    EXPECT_TRUE(spinning()) << "still waiting for Copper";
    EXPECT_TRUE(results->isSearching());
    EXPECT_FALSE(run("Cop Row"));
    EXPECT_EQ(results->mediaGroup(), nullptr);
    ASSERT_TRUE(waitForRun("Copper Sky"));
    EXPECT_FALSE(spinning());
}

TEST_F(SpotifySearchScreenTest, CancelEmptyTextAndNoMatches) {
    // Cancel while a search waits: nothing is asked, text and results go.
    type("Copper");
    frames(2);
    display->cancel();
    frames(12);
    EXPECT_TRUE(searched().empty());
    EXPECT_EQ(display->searchText(), "");
    EXPECT_FALSE(spinning());

    // Results, then an emptied text: they go at once, with the spinner.
    type("Copper");
    ASSERT_TRUE(waitForRun("Copper Sky"));
    type("C");
    type("");
    window->renderFrame();
    EXPECT_FALSE(run("Copper Sky"));
    EXPECT_FALSE(spinning());
    frames(12);
    EXPECT_EQ(searched().size(), 1u) << "the emptied text dropped the pending search";

    // No matches: the search placeholder.
    type("Zzz");
    const std::string noResults = PVTTheme::bundleString("SearchNoResultsPlaceholder");
    ASSERT_TRUE(waitForRun(noResults));
    EXPECT_FALSE(results->placeholderView().isHidden());
}

TEST_F(SpotifySearchScreenTest, DraggingTheResultsPutsTheKeyboardAway) {
    type("Copper");
    ASSERT_TRUE(waitForRun("Copper Sky"));
    window->rootViewController()->view()->addSubview(bar);
    ASSERT_TRUE(bar->becomeFirstResponder());
    const TextRun* row = run("Copper Sky");
    ASSERT_TRUE(row);
    Point p{row->box.midX(), row->box.midY()};
    window->dispatchTouch(1, TouchPhase::Began, p);
    for (int i = 0; i < 6; ++i) {
        p.y += 12;
        RunLoop::main().advance(0.016);
        window->dispatchTouch(1, TouchPhase::Moved, p);
    }
    window->dispatchTouch(1, TouchPhase::Ended, p);
    frames(10);
    EXPECT_FALSE(bar->isFirstResponder());
}

// The colour most of a band of the frame shows.
std::array<int, 3> commonColour(const Png& png, Rect band) {
    std::map<std::array<int, 3>, int> counts;
    for (int y = int(band.minY()); y < int(band.maxY()); ++y)
        for (int x = int(band.minX()); x < int(band.maxX()); x += 2) ++counts[png.rgb(x, y)];
    std::pair<std::array<int, 3>, int> best{{-1, -1, -1}, 0};
    for (const auto& entry : counts)
        if (entry.second > best.second) best = entry;
    return best.first;
}

auto near(double r, double g, double b) {
    return ColorNear(
        std::array<int, 3>{int(std::lround(r * 255)), int(std::lround(g * 255)), int(std::lround(b * 255))}, 2);
}

TEST_F(SpotifySearchScreenTest, TheResultsAndTheirBarTakeTheFullScreenSearchLookOnlyOnATabletAtARegularWidth) {
    registerLibraryScreenClasses();
    PVMediaLibraryThemeManager::sharedManager().setTheme(PVTTheme::make<PVMediaLibraryIOS7DarkTheme>());
    struct Reset {
        ~Reset() { setScreenIsPhone(false); }
    } reset;
    TempFolder folder;
    const struct {
        Size size;
        bool phone;
        std::string look;
        std::array<double, 3> rows, bar;
    } cases[] = {
        // The dark theme's usual rows and black bar; the full-screen search is white on a light bar.
        {{375, 667}, true, "", {0.043, 0.047, 0.051}, {0.114, 0.122, 0.122}},
        {{1024, 768}, false, "SearchFullScreen", {1, 1, 1}, {0.97, 0.97, 0.97}},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.look.empty() ? "usual look" : c.look);
        setScreenIsPhone(c.phone);
        auto screen = make<PVTSpotifySearchViewController>();
        screen->setLibrary(&library);
        auto searchDisplay = make<PVMediaSearchDisplayViewController>();
        searchDisplay->setDelegate(screen.get());
        searchDisplay->setSearchViewController(screen);
        // The display stands in a source container, as in the program, and lays the results out compact.
        auto source = make<ViewController>();
        screen->setSourceViewController(source.get());
        window = make<Window>(c.size, 1, std::make_unique<HeadlessBackend>());
        window->setCollectsTextRuns(true);
        window->setRootViewController(source);
        source->addChildViewController(searchDisplay);
        searchDisplay->view()->setFrame(source->view()->bounds());
        source->view()->addSubview(Ref<View>(searchDisplay->view()));
        searchDisplay->didMoveToParentViewController(source.get());
        frames(2);
        EXPECT_EQ(screen->traitCollection().horizontalSizeClass, UserInterfaceSizeClass::Compact);
        bar->setText("Copper");
        searchDisplay->searchBarTextDidChange(*bar, "Copper");
        ASSERT_TRUE(waitForRun("Copper Sky"));
        frames(2);

        const auto names = screen->themeStyleNames();
        EXPECT_EQ(names.tableView, "spotify" + c.look + "TableViewStyles");
        EXPECT_EQ(names.tableCellView, "spotify" + c.look + "TableCellViewStyles");
        EXPECT_EQ(names.tableCellDetailsView, "spotify" + c.look + "TableCellDetailsViewStyles");
        EXPECT_EQ(names.tableHeader, "spotify" + c.look + "TableHeaderViewStyles");
        auto* navigationBar =
            dynamic_cast<PVMediaNavigationBar*>(searchDisplay->hostingNavigationController().navigationBar());
        ASSERT_TRUE(navigationBar);
        EXPECT_EQ(navigationBar->themeStyleName(), "spotify" + c.look + "NavigationBarStyles");

        const TextRun* row = run("Copper Sky");
        ASSERT_TRUE(row);
        auto png = renderPng(*window, folder);
        EXPECT_THAT(commonColour(*png, {0, row->box.midY() - 15, c.size.width, 30}),
                    near(c.rows[0], c.rows[1], c.rows[2]))
            << "the rows' fill";
        EXPECT_THAT(commonColour(*png, {0, 2, c.size.width, 38}), near(c.bar[0], c.bar[1], c.bar[2])) << "the bar";
        const Ref<Color> line = PVMediaLibraryThemeManager::sharedManager()
                                    .theme()
                                    ->styleNamed("spotify" + c.look + "NavigationBarStyles")
                                    .dictionaryValue()
                                    .get("borderColor")
                                    .objectAs<Color>();
        ASSERT_TRUE(line);
        EXPECT_THAT(png->rgb(int(c.size.width / 2), int(NavigationController::kBarHeight)),
                    near(line->red(), line->green(), line->blue()))
            << "the line under the bar";
        window->setRootViewController(nullptr);
    }
}

}  // namespace
}  // namespace mixlo::test
