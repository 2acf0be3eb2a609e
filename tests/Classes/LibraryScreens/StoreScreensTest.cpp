// SPDX-License-Identifier: GPL-3.0-or-later
// The store's screens against the loopback store, as drawn: the chart paged
// to 200, search, the error banners and the genres.
#include "Classes/LibraryScreens/PVTVideosSourceViewController.h"
#include "Classes/LibraryScreens/PViTunesStoreViewController.h"
#include "Classes/Themes/PVMediaLibraryIOS7LightTheme.h"
#include "Classes/Themes/PVMediaLibraryThemeManager.h"
#include "External/MediaLibrary/MediaLibrary/Store/StoreErrors.h"
#include "platform/runtime/ClassRegistry.h"
#include "platform/runtime/RunLoop.h"
#include "platform/runtime/UserDefaults.h"
#include "platform/ui/NavigationController.h"
#include "platform/ui/Screen.h"
#include "tests/Classes/LibraryScreens/FakeLibraryController.h"
#include "tests/platform/ui/UiTestSupport.h"
#include "tests/support/LogCapture.h"
#include "tests/support/TempFolder.h"
#include "tests/support/store/ScopedVariable.h"
#include "tests/support/store/StoreServer.h"

namespace mixlo::test {
namespace {

class StoreScreensTest : public UiTest {
protected:
    void SetUp() override {
        UiTest::SetUp();
        server_.reset();
        PVMediaLibraryThemeManager::sharedManager().setTheme(PVTTheme::make<PVMediaLibraryIOS7LightTheme>());
        UserDefaults::standard().setObject(Value("us"), kPViTunesStoreCountryCode);
    }
    void TearDown() override {
        if (window_) window_->setRootViewController(nullptr);
        UserDefaults::standard().removeObject(kPViTunesStoreCountryCode);
        server_.reset();
        UiTest::TearDown();
    }
    Ref<PViTunesStoreViewController> showStore(Size size = {1024, 768}, int settle = 3) {
        auto store = make<PViTunesStoreViewController>(0);
        store->setLibrary(&library_);
        window_ = makeWindow(size, 1);
        window_->setCollectsTextRuns(true);
        window_->setRootViewController(make<NavigationController>(store));
        window_->renderFrame();
        if (settle) settleFrames(*window_, settle);
        return store;
    }
    // Runs the loop (real time for the network, the manual clock for the screen) until `done`.
    bool waitFor(const std::function<bool()>& done) {
        return RunLoop::main().runUntil(
            [&] {
                advance(0.05);
                window_->renderFrame();
                return done();
            },
            30);
    }
    const TextRun* run(const std::string& text) {
        window_->renderFrame();
        for (const TextRun& r : window_->textRuns())
            if (r.text == text) return &(runs_ = r);
        return nullptr;
    }
    // The banner's lines as drawn, joined by spaces.
    std::string bannerText(PViTunesViewController& screen) {
        window_->renderFrame();
        const Rect box =
            screen.messageView().messageLabel().convertRect(screen.messageView().messageLabel().bounds(), nullptr);
        std::string text;
        for (const TextRun& r : window_->textRuns())
            if (box.contains({r.box.midX(), r.box.midY()})) {
                std::string line = r.text;
                while (!line.empty() && line.back() == ' ') line.pop_back();
                text += (text.empty() ? "" : " ") + line;
            }
        return text;
    }
    std::vector<std::string> chartLimits() const {
        std::vector<std::string> limits;
        for (const auto& r : server_.requestsTo("/us/rss/")) limits.push_back(r.rawPath);
        return limits;
    }
    // Wheel notches at the table until it rests at its end.
    void scrollToEnd(PViTunesViewController& screen) {
        auto& backend = static_cast<HeadlessBackend&>(window_->backend());
        // A point of the table on screen: its own coordinates move with the content.
        const Point at = screen.view()->convertPoint({100, 200}, nullptr);
        while (backend.sendWheel(at, 0, -100)) window_->renderFrame();
    }

    TempFolder folder_;
    StoreServer& server_ = StoreServer::forProgram();
    ScopedVariable config_{"MIXLO_STORE_CONFIG", server_.writeConfiguration(folder_.path())};
    FakeLibraryController library_;
    Ref<Window> window_;
    TextRun runs_;
};

TEST_F(StoreScreensTest, TheChartPagesBy25UpTo200AsScrollsRestOnTheLoadingRow) {
    auto store = showStore();
    ASSERT_TRUE(waitFor([&] { return run("1. Copper Sky") != nullptr; }));
    const TextRun* header = run("Tap to preview music videos, provided courtesy of iTunes.");
    ASSERT_TRUE(header);
    EXPECT_EQ(header->fontSize, 12);
    EXPECT_TRUE(run("Artist"));
    EXPECT_EQ(store->tableView().numberOfRows(0), 26);
    EXPECT_EQ(store->resultsPerPage(), 50);

    for (int page = 2; page <= 8; ++page) {
        scrollToEnd(*store);
        const TextRun* loading = run("Loading...");
        ASSERT_TRUE(loading) << "page " << page;
        EXPECT_EQ(loading->fontWeight, 700);
        ASSERT_TRUE(waitFor([&] { return store->items().size() == static_cast<std::size_t>(25 * page); }))
            << "page " << page;
    }
    scrollToEnd(*store);
    RunLoop::main().runOnce();
    EXPECT_EQ(store->tableView().numberOfRows(0), 200);
    EXPECT_FALSE(run("Loading..."));
    EXPECT_TRUE(run("200. Video 200"));
    EXPECT_EQ(store->resultsPerPage(), 200);
    std::vector<std::string> expected;
    for (int limit = 25; limit <= 200; limit += 25)
        expected.push_back("/us/rss/topmusicvideos/limit=" + std::to_string(limit) + "/json");
    EXPECT_EQ(chartLimits(), expected) << "one request per page, none after 200";
}

TEST_F(StoreScreensTest, AShortChartKeepsItsLoadingRowAndAppendsNothing) {
    server_.setChartSize("us", 30);
    auto store = showStore();
    ASSERT_TRUE(waitFor([&] { return store->items().size() == 25; }));
    scrollToEnd(*store);
    ASSERT_TRUE(waitFor([&] { return store->items().size() == 30; }));
    scrollToEnd(*store);
    ASSERT_TRUE(waitFor([&] { return chartLimits().size() == 3 && !store->accessor()->isRunning(); }));
    EXPECT_EQ(store->items().size(), 30u);
    EXPECT_EQ(store->tableView().numberOfRows(0), 31);
}

TEST_F(StoreScreensTest, AQuickChartNeverShowsTheSpinnerAndAHeldOneDoes) {
    server_.hold("/us/rss/");
    auto store = showStore({1024, 768}, 0);
    ASSERT_TRUE(RunLoop::main().runUntil([&] { return server_.requests().size() == 1; }, 30));
    advance(0.2);
    EXPECT_FALSE(store->loadingView().isAnimating());
    advance(0.2);
    EXPECT_TRUE(store->loadingView().isAnimating()) << "held past 0.3 s";
    server_.release();
    ASSERT_TRUE(waitFor([&] { return run("1. Copper Sky") != nullptr; }));
    EXPECT_FALSE(store->loadingView().isAnimating());
}

TEST_F(StoreScreensTest, SearchShowsPlainNamesOnlyForTheNewestTextAndCancelShowsTheChart) {
    auto store = showStore();
    ASSERT_TRUE(waitFor([&] { return run("1. Copper Sky") != nullptr; }));
    store->setSearchActive(true);
    SearchBar& bar = store->searchBar();
    // Typed at once: the answer for "i" (many rows) must never replace the one for "idn" (one row).
    bar.textField().insertText("i");
    bar.textField().insertText("dn");
    ASSERT_TRUE(waitFor([&] { return server_.requestsTo("/us/search").size() == 2 && run("Midnight Ferry"); }));
    RunLoop::main().runUntil([] { return false; }, 0.5);
    RunLoop::main().runOnce();
    EXPECT_EQ(store->tableView().numberOfRows(0), 1) << "the answer for \"i\" never shows";
    EXPECT_FALSE(run("Video 4"));
    EXPECT_FALSE(run("3. Midnight Ferry")) << "search rows carry no position";
    const auto searches = server_.requestsTo("/us/search");
    EXPECT_EQ(searches[0].rawQuery, "media=musicVideo&entity=musicVideo&term=i");
    EXPECT_EQ(searches[1].rawQuery, "media=musicVideo&entity=musicVideo&term=idn");

    bar.textField().setText("");
    bar.textField().insertText("a b&c");
    ASSERT_TRUE(waitFor([&] { return server_.requestsTo("/us/search").size() == 3; }));
    EXPECT_EQ(server_.requestsTo("/us/search")[2].rawQuery, "media=musicVideo&entity=musicVideo&term=a%20b%26c");

    bar.textField().insertText("zzz");
    ASSERT_TRUE(waitFor([&] { return bannerText(*store) == PVTTheme::bundleString("SearchNoResultsPlaceholder"); }));
    EXPECT_TRUE(store->isMessageShown());

    store->cancelSearch();
    settleFrames(*window_, 5);
    EXPECT_FALSE(store->isMessageShown());
    EXPECT_TRUE(run("1. Copper Sky"));
    EXPECT_EQ(store->tableView().numberOfRows(0), 26);
}

TEST_F(StoreScreensTest, FailuresShowTheirTextInTheBannerAndATapRetriesTheChart) {
    struct Failure {
        const char* name;
        StoreReply reply;
        std::string text;
    };
    const Failure failures[] = {
        {"html", {200, "<html></html>", "text/html"}, kStoreUnavailableText},
        {"404", {404, "{}"}, "not found"},
        {"not JSON", {200, "{", "application/json"}, kStoreInvalidResponseText},
        {"a string entry", {200, R"({"feed":{"entry":["x"]}})"}, kStoreUnexpectedFormatText},
    };
    LogCapture log;
    for (const Failure& f : failures) {
        SCOPED_TRACE(f.name);
        server_.clearReplies();
        server_.clearRequests();
        server_.setReply("/us/rss/", f.reply);
        auto store = showStore();
        ASSERT_TRUE(waitFor([&] { return store->isMessageShown(); }));
        settleFrames(*window_, 5);
        EXPECT_EQ(bannerText(*store), f.text);
        EXPECT_FALSE(store->tableView().superview()) << "the banner took the table's place";
        const TextRun* line = findTextRun(window_->textRuns(), f.text.substr(0, f.text.find(' ')));
        ASSERT_TRUE(line);
        EXPECT_EQ(line->fontSize, 18);
        EXPECT_EQ(line->fontWeight, 700);
        EXPECT_TRUE(store->isMessageShown());
        ASSERT_TRUE(store->searchButton());
        EXPECT_FALSE(store->searchButton()->isEnabled());

        server_.clearReplies();
        tapAt(*window_, store->messageView(), {20, 20});
        EXPECT_TRUE(store->tableView().superview()) << "tapped";
        ASSERT_TRUE(waitFor([&] { return run("1. Copper Sky") != nullptr; }));
        EXPECT_EQ(server_.requestsTo("/us/rss/").size(), 2u);
        EXPECT_TRUE(store->searchButton()->isEnabled());
    }
}

TEST_F(StoreScreensTest, GenresListTheShippedFileAndPushTheirOwnChart) {
    auto store = showStore();
    ASSERT_TRUE(waitFor([&] { return run("1. Copper Sky") != nullptr; }));
    const auto genres = PViTunesGenre::musicVideoGenres();
    ASSERT_GE(genres.size(), 3u);
    store->modeControl().setSelectedSegmentIndex(1);
    store->changeMode();
    settleFrames(*window_, 3);
    EXPECT_EQ(store->tableView().numberOfRows(0), static_cast<int>(genres.size()));
    EXPECT_EQ(store->tableView().rectForRow({0, 1}).size.height, 44);
    EXPECT_TRUE(run(genres[0]->name()));
    EXPECT_FALSE(run("1. Copper Sky"));
    EXPECT_EQ(store->tableView().cellForRow({0, 0})->accessoryType(), TableViewCellAccessory::DisclosureIndicator);

    tapAt(*window_, store->tableView(), {100, store->tableView().rectForRow({0, 2}).midY()});
    settleFrames(*window_, 5);
    ASSERT_TRUE(store->currentGenreViewController());
    ASSERT_TRUE(waitFor([&] { return !store->currentGenreViewController()->items().empty(); }));
    EXPECT_EQ(store->currentGenreViewController()->navigationItem().title(), genres[2]->name());
    EXPECT_EQ(server_.requests().back().rawPath,
              "/us/rss/topmusicvideos/limit=25/genre=" + genres[2]->identifier() + "/json");

    store->modeControl().setSelectedSegmentIndex(0);
    store->changeMode();
    EXPECT_EQ(store->tableView().numberOfRows(0), 26) << "the chart as it was";
}

TEST_F(StoreScreensTest, ANewStoreCountryRestartsTheChartUnderItsPath) {
    auto store = showStore();
    ASSERT_TRUE(waitFor([&] { return store->items().size() == 25; }));
    scrollToEnd(*store);
    ASSERT_TRUE(waitFor([&] { return store->items().size() == 50; }));
    UserDefaults::standard().setObject(Value("DE"), kPViTunesStoreCountryCode);
    NotificationCenter::defaultCenter().post(kPViTunesStoreDidChangeNotification);
    ASSERT_TRUE(waitFor([&] { return store->items().size() == 25; }));
    EXPECT_EQ(server_.requests().back().rawPath, "/de/rss/topmusicvideos/limit=25/json");
}

TEST_F(StoreScreensTest, TheVideosStoreButtonOpensTheStoreInAPopoverOnceAndTheTabGetsItBack) {
    ClassRegistry::shared().registerClass(PViTunesStoreViewController::staticClassInfo());
    library_.mode = 1;  // full screen on a tablet in landscape: Queue and Store are buttons
    const bool wasPhone = screenIsPhone();
    setScreenIsPhone(false);
    auto source = make<PVTVideosSourceViewController>();
    source->setLibrary(&library_);
    window_ = makeWindow({1024, 768}, 1);
    window_->setCollectsTextRuns(true);
    window_->setRootViewController(source);
    settleFrames(*window_, 3);

    auto* store = dynamic_cast<PViTunesStoreViewController*>(source->itunesStoreViewController());
    ASSERT_TRUE(store);
    PVMediaTabBar* bar = source->tabController().tabBar();
    Button& button = source->itunesStoreButton();
    ASSERT_EQ(button.superview(), bar);
    EXPECT_EQ(button.frame().minX(), 10);
    EXPECT_NEAR(button.frame().midY(), bar->bounds().midY(), 1);
    if (Button* queue = source->queueButton()) {
        EXPECT_NEAR(queue->frame().maxX(), bar->bounds().size.width - 10, 1);
    }

    tapAt(*window_, button, {button.bounds().midX(), button.bounds().midY()});
    settleFrames(*window_, 5);
    ASSERT_TRUE(source->itunesStorePopover());
    PopoverController* shown = source->itunesStorePopover();
    EXPECT_TRUE(source->itunesStoreNavController()->viewControllers().empty()) << "the home screen moved";
    ASSERT_TRUE(waitFor([&] { return run("1. Copper Sky") != nullptr; })) << "the chart in the popover";
    tapAt(*window_, button, {button.bounds().midX(), button.bounds().midY()});
    EXPECT_EQ(source->itunesStorePopover(), shown) << "a second tap opens nothing more";

    shown->dismissPopoverAnimated(false);
    settleFrames(*window_, 5);
    EXPECT_FALSE(source->itunesStorePopover());
    ASSERT_EQ(source->itunesStoreNavController()->viewControllers().size(), 1u);
    EXPECT_EQ(source->itunesStoreNavController()->viewControllers().front().get(), store);
    EXPECT_EQ(server_.requestsTo("/us/rss/").size(), 1u) << "the chart loaded once, kept when it moved back";

    window_->setRootViewController(nullptr);
    setScreenIsPhone(wasPhone);
}

}  // namespace
}  // namespace mixlo::test
