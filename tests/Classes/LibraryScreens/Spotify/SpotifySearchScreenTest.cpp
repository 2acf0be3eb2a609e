// SPDX-License-Identifier: GPL-3.0-or-later
// The streaming search as a user types: one request after a pause, only the
// newest text's answer shown, and Cancel, an emptied text and no matches.
#include <atomic>
#include <chrono>
#include <thread>

#include "Classes/LibraryScreens/PVMediaSearchDisplayViewController.h"
#include "Classes/LibraryScreens/PVTSpotifySearchViewController.h"
#include "Classes/Themes/PVTTheme.h"
#include "tests/Classes/LibraryScreens/Spotify/SpotifyScreensFixture.h"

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

}  // namespace
}  // namespace mixlo::test
