// SPDX-License-Identifier: GPL-3.0-or-later
// The store's screens against the loopback store, as drawn: the chart paged
// to 200, search, the error banners and the genres.
#include <cairo.h>

#include <algorithm>
#include <chrono>
#include <filesystem>
#include <fstream>

#include "Classes/LibraryScreens/PVTVideosSourceViewController.h"
#include "Classes/LibraryScreens/PViTunesStoreViewController.h"
#include "Classes/Themes/PVMediaLibraryIOS7LightTheme.h"
#include "Classes/Themes/PVMediaLibraryThemeManager.h"
#include "External/MediaLibrary/MediaLibrary/Store/StoreCountry.h"
#include "External/MediaLibrary/MediaLibrary/Store/StoreErrors.h"
#include "External/MediaLibrary/MediaLibrary/Store/StorePreviewDownload.h"
#include "platform/media/MediaTypes.h"
#include "platform/media/MusicLibrary.h"
#include "platform/runtime/NotificationCenter.h"
#include "platform/runtime/OperationQueue.h"
#include "platform/runtime/RunLoop.h"
#include "platform/runtime/UserDefaults.h"
#include "platform/ui/NavigationController.h"
#include "platform/ui/Screen.h"
#include "tests/Classes/LibraryScreens/FakeLibraryController.h"
#include "tests/platform/media/MediaFixtures.h"
#include "tests/platform/ui/UiTestSupport.h"
#include "tests/support/LogCapture.h"
#include "tests/support/Processes.h"
#include "tests/support/ScopedClassRegistration.h"
#include "tests/support/TempFolder.h"
#include "tests/support/store/ScopedVariable.h"
#include "tests/support/store/StoreServer.h"

namespace mixlo::test {
namespace {

// A flat PNG of `side` pixels a side.
std::string flatPng(int side, double r, double g, double b) {
    cairo_surface_t* surface = cairo_image_surface_create(CAIRO_FORMAT_RGB24, side, side);
    cairo_t* cr = cairo_create(surface);
    cairo_set_source_rgb(cr, r, g, b);
    cairo_paint(cr);
    cairo_destroy(cr);
    std::string bytes;
    cairo_surface_write_to_png_stream(
        surface,
        [](void* out, const unsigned char* data, unsigned length) {
            static_cast<std::string*>(out)->append(reinterpret_cast<const char*>(data), length);
            return CAIRO_STATUS_SUCCESS;
        },
        &bytes);
    cairo_surface_destroy(surface);
    return bytes;
}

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
    // Runs the loop until the server has seen `count` requests to `prefix`,
    // leaving the manual clock where it is. The server posts nothing to the
    // main loop, so it is polled in short slices of real time: a plain wait
    // sleeps until its time-out while the client's request times out too.
    bool awaitRequests(const std::string& prefix, std::size_t count) {
        const auto deadline = std::chrono::steady_clock::now() + std::chrono::seconds(30);
        while (server_.requestsTo(prefix).size() < count) {
            if (std::chrono::steady_clock::now() >= deadline) return false;
            RunLoop::main().runUntil([] { return false; }, 0.01);
        }
        return true;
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

    // Taps the buy badge of the chart's row `row`, through the window.
    StoreProductViewController* tapBuy(PViTunesViewController& screen, int row) {
        auto* cell = dynamic_cast<PViTunesItemCell*>(screen.tableView().cellForRow({0, row}));
        if (!cell) return nullptr;
        Button& badge = cell->buyButton();
        tapAt(*window_, badge, {badge.bounds().midX(), badge.bounds().midY()});
        settleFrames(*window_, 5);
        return screen.storeProductViewController();
    }
    // The store-country picker the screen presents, or null.
    static PViTunesStoreSelectionViewController* shownPicker(PViTunesViewController& screen) {
        auto* navigation = dynamic_cast<NavigationController*>(screen.presentedViewController());
        return navigation ? dynamic_cast<PViTunesStoreSelectionViewController*>(navigation->topViewController())
                          : nullptr;
    }
    std::string purchased(const std::string& name) const { return folder_.path() + "/Music/Purchased/" + name; }

    TempFolder folder_;
    StoreServer& server_ = StoreServer::forProgram();
    ScopedVariable config_{"MIXLO_STORE_CONFIG", server_.writeConfiguration(folder_.path())};
    ScopedVariable music_{"MIXLO_MUSIC_DIR", folder_.path() + "/Music"};
    // The receipts go to the data folder: a private one per test.
    ScopedVariable data_{"XDG_DATA_HOME", folder_.path() + "/Data"};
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
    // On a tablet in a panel the tab bar covers the bottom 55 points: the last row rests above it.
    const Rect last = store->tableView().rectForRow({0, 199});
    EXPECT_NEAR(last.maxY(), store->tableView().bounds().maxY() - 55, 1);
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
    ASSERT_TRUE(awaitRequests("/us/rss/", 1));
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
    // Sent in this order; they may arrive in either over two connections.
    std::vector<std::string> searches;
    for (const auto& r : server_.requestsTo("/us/search")) searches.push_back(r.rawQuery);
    std::sort(searches.begin(), searches.end());
    EXPECT_EQ(searches, (std::vector<std::string>{"media=musicVideo&entity=musicVideo&term=i",
                                                  "media=musicVideo&entity=musicVideo&term=idn"}));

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
    EXPECT_EQ(server_.requestsTo("/us/rss/").back().rawPath,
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
    EXPECT_EQ(server_.requestsTo("/de/rss/").back().rawPath, "/de/rss/topmusicvideos/limit=25/json");
}

// Rows show the 170-pixel artwork; a picture too large to decode, or a
// reply that is not a picture, leaves the slot empty.
TEST_F(StoreScreensTest, RowsDrawTheirArtworkAndRefuseHostilePictures) {
    // The header of a PNG claiming 20000 x 20000 pixels, and HTML. Refused
    // pictures are not kept, so the good one below is fetched afresh.
    std::string huge = flatPng(4, 0, 0, 1);
    const unsigned char side[4] = {0, 0, 0x4e, 0x20};
    huge.replace(16, 4, reinterpret_cast<const char*>(side), 4);
    huge.replace(20, 4, reinterpret_cast<const char*>(side), 4);
    for (const StoreReply& hostile : {StoreReply{200, huge, "image/png"}, StoreReply{200, "<html>", "text/html"}}) {
        server_.setReply("/art/", hostile);
        LogCapture log;
        auto store = showStore();
        ASSERT_TRUE(waitFor([&] { return run("1. Copper Sky") != nullptr; }));
        // The client logs each request just before its completion runs; the
        // decoding then runs on the store's queue and answers on this loop.
        // At 768 points at least ten rows show, each asking for its picture.
        ASSERT_TRUE(waitFor([&] { return log.count("/art/170.png") >= 10; }));
        PVAccessor::sharedQueue().waitUntilAllOperationsAreFinished();
        settleFrames(*window_, 3);
        auto* cell = dynamic_cast<PViTunesItemCell*>(store->tableView().cellForRow({0, 0}));
        ASSERT_TRUE(cell);
        EXPECT_FALSE(cell->artworkImageView().image());
        window_->setRootViewController(nullptr);
        server_.clearReplies();
    }

    server_.setReply("/art/170.png", {200, flatPng(170, 1, 0, 0), "image/png"});
    auto store = showStore();
    ASSERT_TRUE(waitFor([&] { return run("1. Copper Sky") != nullptr; }));
    auto* cell = dynamic_cast<PViTunesItemCell*>(store->tableView().cellForRow({0, 0}));
    ASSERT_TRUE(cell);
    ASSERT_TRUE(waitFor([&] { return cell->artworkImageView().image() != nullptr; }));
    const Point centre = cell->artworkImageView().convertPoint({22, 22}, nullptr);
    EXPECT_EQ(cell->artworkImageView().frame(), (Rect{8, 7, 44, 44}));
    auto png = renderPng(*window_, folder_);
    EXPECT_THAT(png->rgb(static_cast<int>(centre.x), static_cast<int>(centre.y)),
                ColorNear(std::array<int, 3>{255, 0, 0}, 2));
    server_.clearReplies();
}

TEST_F(StoreScreensTest, TheBuyBadgeOpensTheProductSheetWhichBuysIntoPurchasedAndTellsEachStage) {
    std::filesystem::create_directories(folder_.path() + "/Music");
    auto store = showStore();
    ASSERT_TRUE(waitFor([&] { return run("1. Copper Sky") != nullptr; }));
    server_.clearRequests();
    StoreProductViewController* sheet = tapBuy(*store, 0);
    ASSERT_TRUE(sheet) << "the sheet is shown at once, while the item loads";
    EXPECT_EQ(store->presentedViewController(), sheet->navigationController());
    ASSERT_TRUE(waitFor([&] { return run("$1.99") != nullptr; }));
    EXPECT_TRUE(run("Copper Sky"));
    EXPECT_TRUE(run("Artist"));
    const auto lookups = server_.requestsTo("/us/lookup");
    ASSERT_EQ(lookups.size(), 1u);
    EXPECT_EQ(lookups[0].rawQuery, "id=1001&at=7xQ3vR&ct=MediaLibrary");

    server_.hold("/download/");
    tapAt(*window_, sheet->buyButton(), {10, 10});
    ASSERT_TRUE(waitFor([&] { return run("Downloading...") != nullptr; }));
    EXPECT_FALSE(sheet->buyButton().isEnabled()) << "one purchase at a time";
    server_.release();
    ASSERT_TRUE(waitFor([&] { return run("Purchased") != nullptr; }));
    ASSERT_TRUE(sheet->purchase());
    EXPECT_EQ(sheet->purchase()->filePath, purchased("Artist - Copper Sky.mp4"));
    std::ifstream file(purchased("Artist - Copper Sky.mp4"), std::ios::binary);
    EXPECT_EQ(std::string(std::istreambuf_iterator<char>(file), {}), server_.downloadBytes());
    EXPECT_EQ(server_.purchaseCount(), 1);

    const Object* finished = nullptr;
    auto observer =
        NotificationCenter::defaultCenter().addObserver(kPViTunesStoreProductViewControllerDidFinishNotification,
                                                        nullptr, [&](const Notification& n) { finished = n.object; });
    ASSERT_TRUE(sheet->navigationItem().rightBarButtonItem()) << "Done closes a finished purchase";
    sheet->navigationItem().rightBarButtonItem()->tap();
    settleFrames(*window_, 5);
    EXPECT_EQ(finished, sheet);
    EXPECT_FALSE(store->presentedViewController());
    EXPECT_FALSE(store->storeProductViewController());
}

// The music library follows the music folder, so a bought video is a music
// video of the Videos source once the index tells of it; the partial file
// the purchase writes first is never listed.
TEST_F(StoreScreensTest, ABoughtVideoIsListedAmongTheLibrarysVideosAfterTheIndexNotice) {
    const std::string music = folder_.path() + "/Music";
    std::filesystem::create_directories(music);
    const std::string video = folder_.path() + "/made.mp4";
    makeMediaFile(video, 1, {"Copper Sky", "Artist"});
    std::ifstream in(video, std::ios::binary);
    server_.setDownloadBytes(std::string(std::istreambuf_iterator<char>(in), {}));
    ReceiptTweak ownId;
    ownId.purchaseId = "p-indexed";  // a receipt of its own, whichever tests ran before
    server_.setReceiptTweak(ownId);
    Ref<Error> error;
    Ref<MusicLibrary> library =
        MusicLibrary::open(folder_.path() + "/MediaIndex.sqlite", {{music, MediaRootKind::Music}}, &error);
    ASSERT_TRUE(library) << (error ? error->localizedDescription() : "");
    int notices = 0;
    auto observer = NotificationCenter::defaultCenter().addObserver(kMusicLibraryDidChangeNotification, library.get(),
                                                                    [&](const Notification&) { ++notices; });
    library->beginGeneratingLibraryChangeNotifications();
    auto videos = [&] { return library->items({MediaPredicate::mediaType(kMediaTypeAnyVideo)}); };

    auto store = showStore();
    ASSERT_TRUE(waitFor([&] { return run("1. Copper Sky") != nullptr; }));
    StoreProductViewController* sheet = tapBuy(*store, 0);
    ASSERT_TRUE(sheet);
    ASSERT_TRUE(waitFor([&] { return sheet->buyButton().isEnabled(); }));
    const int before = notices;
    sheet->buy();
    ASSERT_TRUE(waitFor([&] { return sheet->purchase().has_value(); })) << sheet->statusLabel().text();
    // Nothing wakes the loop while the index waits for the burst to settle on
    // the manual clock: step the clock while polling.
    ASSERT_TRUE(test::waitFor(
        [&] {
            advance(0.1);
            RunLoop::main().runOnce();
            return notices > before && !videos().empty();
        },
        60));
    const auto listed = videos();
    ASSERT_EQ(listed.size(), 1u);
    EXPECT_EQ(listed[0]->valueForKey("assetURL").urlValue().path(), purchased("Artist - Copper Sky.mp4"));
    EXPECT_EQ(listed[0]->title(), "Copper Sky");
    library->endGeneratingLibraryChangeNotifications();
    server_.setDownloadBytes(StoreServer::sampleVideoBytes());
    server_.setReceiptTweak({});
}

TEST_F(StoreScreensTest, AFailedPurchaseStaysInTheSheetWithItsTextAndLeavesNoFile) {
    std::filesystem::create_directories(folder_.path() + "/Music");
    auto store = showStore();
    ASSERT_TRUE(waitFor([&] { return run("1. Copper Sky") != nullptr; }));
    ReceiptTweak forged;
    forged.forgeSignature = true;
    server_.setReceiptTweak(forged);
    StoreProductViewController* sheet = tapBuy(*store, 1);
    ASSERT_TRUE(sheet);
    ASSERT_TRUE(waitFor([&] { return sheet->buyButton().isEnabled(); }));
    sheet->buy();
    ASSERT_TRUE(waitFor([&] { return !sheet->isPurchasing(); }));
    EXPECT_FALSE(sheet->purchase());
    EXPECT_EQ(sheet->statusLabel().text(), "The store's receipt could not be verified.");
    EXPECT_TRUE(run(sheet->statusLabel().text())) << "the failure is drawn";
    EXPECT_TRUE(sheet->buyButton().isEnabled()) << "the user may try again";
    EXPECT_EQ(store->presentedViewController(), sheet->navigationController()) << "other failures stay in the sheet";
    std::error_code none;
    EXPECT_TRUE(std::filesystem::is_empty(folder_.path() + "/Music/Purchased", none) || none);
    server_.setReceiptTweak({});
}

TEST_F(StoreScreensTest, AnItemNotSoldHereClosesTheSheetAndThePickerChangesTheStore) {
    auto store = showStore();
    ASSERT_TRUE(waitFor([&] { return run("1. Copper Sky") != nullptr; }));
    server_.setReply("/us/lookup", {404, R"({"error":"notAvailable"})"});
    LogCapture log;
    tapBuy(*store, 0);  // the sheet may be gone again by the time this returns
    // The sheet slides away on the manual clock, which nothing else wakes: poll.
    ASSERT_TRUE(test::waitFor(
        [&] {
            advance(0.05);
            RunLoop::main().runOnce();
            return shownPicker(*store) != nullptr;
        },
        30));
    EXPECT_FALSE(store->storeProductViewController());
    EXPECT_EQ(log.count("failed to load item itms://"), 1u);
    server_.clearReplies();
    auto* picker = shownPicker(*store);
    settleFrames(*window_, 5);

    // Sorted in the locale's order, the current store checked.
    const auto names = storeCountryNames(shippedStoreCountryCodes());
    ASSERT_EQ(picker->stores().size(), names.size());
    int checked = -1;
    for (int row = 0; row < picker->tableView().numberOfRows(0); ++row)
        if (TableViewCell* cell = picker->tableView().cellForRow({0, row});
            cell && cell->accessoryType() == TableViewCellAccessory::Checkmark)
            checked = row;
    ASSERT_GE(checked, 0) << "the current store is in view and checked";
    EXPECT_EQ(picker->stores()[static_cast<std::size_t>(checked)], "United States");

    int changes = 0;
    auto observer = NotificationCenter::defaultCenter().addObserver(kPViTunesStoreDidChangeNotification, nullptr,
                                                                    [&](const Notification&) { ++changes; });
    picker->done();
    settleFrames(*window_, 5);
    EXPECT_EQ(changes, 0) << "the same store posts nothing";

    store->showiTunesStoreSelectionView();
    settleFrames(*window_, 5);
    picker = shownPicker(*store);
    ASSERT_TRUE(picker);
    const auto germany = std::find(picker->stores().begin(), picker->stores().end(), "Germany");
    ASSERT_NE(germany, picker->stores().end());
    const int row = static_cast<int>(germany - picker->stores().begin());
    picker->tableView().scrollToRow({0, row}, TableViewScrollPosition::Middle, false);
    window_->renderFrame();
    TableViewCell* cell = picker->tableView().cellForRow({0, row});
    ASSERT_TRUE(cell);
    tapAt(*window_, *cell, {cell->bounds().midX(), cell->bounds().midY()});
    settleFrames(*window_, 3);
    EXPECT_EQ(picker->selectedStoreContryCode(), "de");
    EXPECT_EQ(picker->presentingViewController(), store.get()) << "the picker stays until Done";
    picker->done();
    settleFrames(*window_, 5);
    EXPECT_EQ(changes, 1);
    EXPECT_EQ(UserDefaults::standard().objectForKey(kPViTunesStoreCountryCode).stringValue(), "de");
    ASSERT_TRUE(waitFor([&] { return !server_.requestsTo("/de/rss/").empty() && store->items().size() == 25; }));
    EXPECT_EQ(server_.requestsTo("/de/rss/").back().rawPath, "/de/rss/topmusicvideos/limit=25/json");
}

TEST_F(StoreScreensTest, TheVideosStoreButtonOpensTheStoreInAPopoverOnceAndTheTabGetsItBack) {
    ScopedClassRegistration classes;
    classes.add(PViTunesStoreViewController::staticClassInfo());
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

namespace mixlo::test {
namespace {

// A row tap plays that item's preview full screen, kept in a private caches
// folder only while it shows.
TEST_F(StoreScreensTest, ARowTapPlaysItsPreviewFullScreenUntilDone) {
    const std::string video = folder_.path() + "/preview.mp4";
    makeMediaFile(video, 1);
    server_.setReply("/preview/", {200, readTextFile(video), "video/mp4"});
    auto store = showStore();
    ASSERT_TRUE(waitFor([&] { return run("2. Harbour Lights") != nullptr; }));

    tapAt(*window_, store->tableView(), {300, store->tableView().rectForRow({0, 1}).midY()});
    StorePreviewViewController* preview = store->storePreviewViewController();
    ASSERT_TRUE(preview);
    settleFrames(*window_, 5);  // playback starts once the screen has slid in
    ASSERT_TRUE(waitFor([&] { return preview->player().status() == StorePreviewPlayer::ReadyToPlay; }));
    const auto asked = server_.requestsTo("/preview/");
    ASSERT_EQ(asked.size(), 1u);
    EXPECT_EQ(server_.base() + asked[0].path, store->items()[1]->sampleURL.value_or(""));
    const std::string file = preview->player().path();
    EXPECT_EQ(std::filesystem::path(file).parent_path(), StorePreviewDownload::defaultFolder());
    // The decode thread does not wake the loop: the screen is asked for its picture.
    ASSERT_TRUE(test::waitFor(
        [&] {
            preview->refresh();
            return preview->frameView().image() != nullptr;
        },
        20.0));
    EXPECT_TRUE(run("Done"));

    tapAt(*window_, preview->doneButton(), {10, 10});
    settleFrames(*window_, 5);
    EXPECT_FALSE(store->storePreviewViewController());
    EXPECT_FALSE(store->presentedViewController());
    EXPECT_FALSE(std::filesystem::exists(file));
}

}  // namespace
}  // namespace mixlo::test
