// SPDX-License-Identifier: GPL-3.0-or-later
#include <chrono>
#include <filesystem>
#include <future>
#include <map>
#include <thread>

#include "Classes/LibraryScreens/PVMediaItemTableViewCell.h"
#include "Classes/LibraryScreens/PVMediaSongsViewController.h"
#include "Classes/LibraryScreens/PVTMediaItemCollectionViewCell.h"
#include "Classes/Themes/PVMediaLibraryIOS7LightTheme.h"
#include "Classes/Themes/PVMediaLibraryThemeManager.h"
#include "External/MediaLibrary/MediaLibrary/Browsing/PVMediaItemsSortOptions.h"
#include "External/MediaLibrary/MediaLibrary/Model/PVMediaObjectExtendedInfoDataSource.h"
#include "platform/runtime/UserDefaults.h"
#include "platform/ui/EditMenu.h"
#include "platform/ui/NavigationController.h"
#include "platform/ui/PopoverController.h"
#include "platform/ui/Screen.h"
#include "platform/ui/entry/SearchBar.h"
#include "tests/External/MediaLibrary/MediaLibrary/Browsing/BrowsingFixtures.h"
#include "tests/platform/ui/UiTestSupport.h"

namespace mixlo::test {
namespace {

// A library controller that records what its screens report.
struct RecordingLibrary : PVMediaLibraryController, PVMediaLibraryViewControllerDelegate {
    struct Choice {
        Ref<Object> item;
        std::uint64_t index;
        std::vector<Ref<Object>> list;
        Ref<Object> collection;
        std::int32_t grouping;
    };
    std::vector<Choice> choices;

    RecordingLibrary() { setDelegate(this); }
    void libraryDidChangedDisplayMode(PVMediaLibraryController&) override {}
    void libraryDidClose(PVMediaLibraryController&) override {}
    void libraryViewController(PVMediaLibraryController&, const Ref<Object>& item, std::uint64_t index,
                               const std::vector<Ref<Object>>& list, const Ref<Object>& collection,
                               std::int32_t grouping) override {
        choices.push_back({item, index, list, collection, grouping});
    }
    void libraryViewControllerShouldAnalyseMediaObjects(PVMediaLibraryController&,
                                                        const std::vector<Ref<Object>>& objects) override {
        analysed.push_back(objects);
    }
    std::vector<std::vector<Ref<Object>>> analysed;
    std::int32_t mode = 0;
    std::optional<std::string> remainingTimeToDisplay(PVMediaLibraryController&) override { return std::nullopt; }
    std::vector<std::int64_t> activeSources() const override { return {1}; }
    std::int64_t currentSource() const override { return 1; }
    void setCurrentSource(std::int64_t, bool, bool) override {}
    std::int64_t themeStyle() const override { return 0; }
    void setThemeStyle(std::int64_t) override {}
    std::int32_t displayMode() const override { return mode; }
    void toggleDisplayMode() override {}
    void initiateRestoreState() override {}
    void cancel() override {}
    void externalControlUp() override {}
    void externalControlDown() override {}
    void externalControlBack() override {}
    void externalControlSelect() override {}
};

// Keys by song title, written as "K<n>", and keys supported.
class KeyText : public ValueTransformer {
public:
    Value transformedValue(const Value& key) const override {
        return key.isNumber() ? Value("K" + std::to_string(key.intValue())) : Value();
    }
};
class KeysByTitle : public PVMediaObjectExtendedInfoDataSource {
public:
    std::map<std::string, int> keys;
    Value keyForMediaObject(Object& object) override {
        auto found = keys.find(object.valueForKey("title").stringValue());
        return found == keys.end() ? Value() : Value(found->second);
    }
    bool isKeySupported() const override { return true; }
    Ref<ValueTransformer> valueTransformerForProperty(std::string_view property) const override {
        if (property == "key") return make<KeyText>();
        return PVMediaObjectExtendedInfoDataSource::valueTransformerForProperty(property);
    }
};

// The history's current track: a track whose "mediaObject" is a song.
class FakeTrack : public Object {
    MIXLO_OBJECT(FakeTrack)
public:
    Ref<MusicItem> song;
};
class FakeHistory : public Object {
    MIXLO_OBJECT(FakeHistory)
public:
    Ref<Object> track;
    void setTrack(Ref<Object> t) { setAndNotify(track, std::move(t), "currentTrack"); }
};
MIXLO_DEFINE_CLASS(FakeTrack, Object) {
    builder.property("mediaObject", [](FakeTrack& t) { return Value(t.song); });
}
MIXLO_DEFINE_CLASS(FakeHistory, Object) {
    builder.property("currentTrack", [](FakeHistory& h) { return Value(h.track); });
}

class SongsScreenTest : public UiTest {
protected:
    void SetUp() override {
        UiTest::SetUp();
        setScreenIsPhone(true);
        PVMediaLibraryThemeManager::sharedManager().setTheme(PVTTheme::make<PVMediaLibraryIOS7LightTheme>());
        forgetSorting();
    }
    void TearDown() override {
        if (window_) window_->setRootViewController(nullptr);
        setScreenIsPhone(false);
        forgetSorting();
        UiTest::TearDown();
    }
    // A run starts unsorted and ascending; a case that sorts must not hand its order to the next.
    static void forgetSorting() {
        for (const char* key : {kPVMediaItemsSortOption, kPVMediaItemsSortDirection})
            UserDefaults::standard().removeObject(key);
    }
    // The Songs screen over `songs` in a window (375 x 667 unless said; in a
    // navigation stack when asked), loaded.
    PVMediaSongsViewController& open(const std::vector<FixtureSong>& songs, Size size = {375, 667},
                                     bool inNavigation = false) {
        // Each in a fresh index.
        const std::string folder = folder_.path() + "/" + std::to_string(++opened_);
        std::filesystem::create_directory(folder);
        library_ = libraryWithSongs(folder, songs);
        EXPECT_TRUE(library_);
        // The index announces the fixture's writes just after they are in: heard
        // once the screen listens, they would reload its list in the middle of a case.
        bool announced = false;
        Ref<NotificationObserver> notice = NotificationCenter::defaultCenter().addObserver(
            kMusicLibraryDidChangeNotification, library_.get(), [&](const Notification&) { announced = true; });
        if (!songs.empty()) {
            EXPECT_TRUE(RunLoop::main().runUntil([&] { return announced; }, 30));
        }
        notice->invalidate();
        window_ = makeWindow(size, 1);
        songs_ = make<PVMediaSongsViewController>(library_);
        songs_->setLibrary(&recorder_);
        if (inNavigation)
            window_->setRootViewController(make<NavigationController>(songs_));
        else
            window_->setRootViewController(songs_);
        waitUntilLoaded();
        return *songs_;
    }
    // The load runs on the data sources' worker and posts back; animations finish meanwhile.
    void waitUntilLoaded() {
        for (int i = 0; i < 2000 && (i < 10 || songs_->dataSource().state() != PVMediaDataSource::StateLoaded); ++i) {
            advance(0.05);
            std::this_thread::sleep_for(std::chrono::milliseconds(2));
        }
        EXPECT_EQ(songs_->dataSource().state(), PVMediaDataSource::StateLoaded);
    }
    void touch(Point p, double hold = 0) {
        window_->dispatchTouch(1, TouchPhase::Began, p);
        if (hold > 0) advance(hold);
        window_->dispatchTouch(1, TouchPhase::Ended, p);
        advance(0.5);
    }
    void tap(const std::vector<TextRun>& all, std::string_view text) {
        const TextRun* run = findTextRun(all, text);
        ASSERT_TRUE(run) << text;
        window_->dispatchTouch(1, TouchPhase::Began, {run->box.midX(), run->box.midY()});
        window_->dispatchTouch(1, TouchPhase::Ended, {run->box.midX(), run->box.midY()});
        advance(0.5);
    }
    std::vector<TextRun> runs() {
        window_->setCollectsTextRuns(true);
        window_->renderFrame();
        return window_->textRuns();
    }
    // The title runs of rows, top to bottom.
    std::vector<std::string> rowTitles(const std::vector<TextRun>& all, const std::vector<std::string>& titles) {
        std::vector<const TextRun*> found;
        for (const TextRun& run : all)
            if (std::find(titles.begin(), titles.end(), run.text) != titles.end()) found.push_back(&run);
        std::sort(found.begin(), found.end(), [](auto* a, auto* b) { return a->box.minY() < b->box.minY(); });
        std::vector<std::string> out;
        for (const TextRun* run : found) out.push_back(run->text);
        return out;
    }

    TempFolder folder_;
    Ref<MusicLibrary> library_;
    Ref<Window> window_;
    Ref<PVMediaSongsViewController> songs_;
    RecordingLibrary recorder_;
    int opened_ = 0;
};

TEST_F(SongsScreenTest, HeaderCountsTheSongsAndPlacesItsButtons) {
    open({{"Copper Sky", "Band Y", 185, Value(120)}, {"apple", "The Band X", 62}, {"Harbour Lights", "", 3}});
    const auto all = runs();
    ASSERT_TRUE(findTextRun(all, "3 Songs"));
    const TextRun* sort = findTextRun(all, "Sort");
    const TextRun* more = findTextRun(all, "More...");
    ASSERT_TRUE(sort && more);
    EXPECT_NEAR(sort->box.maxX(), 375 - 45, 0.5);
    EXPECT_NEAR(more->box.maxX(), sort->box.minX() - 10, 0.5) << "compact width";
    EXPECT_EQ(rowTitles(all, {"Copper Sky", "apple", "Harbour Lights"}),
              (std::vector<std::string>{"apple", "Copper Sky", "Harbour Lights"}))
        << "the query's A-Z order";
    const TextRun* tempo = findTextRun(all, "120 BPM");
    ASSERT_TRUE(tempo) << "the tag's tempo";
    EXPECT_TRUE(findTextRun(all, "3:05")) << "the duration";
    EXPECT_TRUE(findTextRun(all, "The Band X"));
    EXPECT_GT(tempo->box.minY(), findTextRun(all, "apple")->box.minY()) << "in the second row";
}

TEST_F(SongsScreenTest, OneSongAndNone) {
    open({{"Copper Sky"}});
    auto all = runs();
    EXPECT_TRUE(findTextRun(all, "1 Song"));
    EXPECT_FALSE(findTextRun(all, "No Songs"));
    window_->setRootViewController(nullptr);
    open({});
    all = runs();
    EXPECT_FALSE(findTextRun(all, "0 Songs")) << "a loaded empty list has no header";
    EXPECT_FALSE(findTextRun(all, "Sort"));
    const TextRun* none = findTextRun(all, "No Songs");
    ASSERT_TRUE(none) << "but says so";
    EXPECT_NEAR(none->box.midX(), 375 / 2.0, 1);
}

TEST_F(SongsScreenTest, TappingASongReportsItsPlaceInTheList) {
    open({{"Copper Sky"}, {"apple"}, {"Harbour Lights"}, {"Midnight Ferry"}, {"Velvet Engine"}});
    const auto all = runs();
    const TextRun* target = findTextRun(all, "Midnight Ferry");
    ASSERT_TRUE(target);
    window_->dispatchTouch(1, TouchPhase::Began, {200, target->box.midY()});
    window_->dispatchTouch(1, TouchPhase::Ended, {200, target->box.midY()});
    ASSERT_EQ(recorder_.choices.size(), 1u);
    const auto& choice = recorder_.choices[0];
    EXPECT_EQ(choice.item->valueForKey("title").stringValue(), "Midnight Ferry");
    EXPECT_EQ(choice.index, 3u);
    EXPECT_EQ(titlesOf(choice.list),
              (std::vector<std::string>{"apple", "Copper Sky", "Harbour Lights", "Midnight Ferry", "Velvet Engine"}));
    EXPECT_FALSE(choice.collection);
    EXPECT_EQ(choice.grouping, PVMediaGroupingTypeSongs);
}

TEST_F(SongsScreenTest, TheMoreSheetAsksTheLibraryToAnalyseEverySongListed) {
    struct Case {
        const char* name;
        bool phone;
        std::int32_t mode;
        Size size;
        bool cancel;  // a sheet with Cancel, else a popover at More...
    };
    for (const Case& c : {Case{"compact panel", true, 0, {375, 667}, true},
                          Case{"full screen at a regular width", false, 1, {1024, 768}, false}}) {
        SCOPED_TRACE(c.name);
        UserDefaults::standard().setObject(Value(std::int64_t(0)), kPVMediaSongsContentLayoutKey);
        setScreenIsPhone(c.phone);
        recorder_.mode = c.mode;
        recorder_.analysed.clear();
        if (window_) window_->setRootViewController(nullptr);
        open({{"Copper Sky"}, {"apple"}, {"Harbour Lights"}}, c.size);
        auto all = runs();
        tap(all, "More...");
        all = runs();
        const TextRun* analyse = findTextRun(all, "Analyze Songs");
        ASSERT_TRUE(analyse);
        EXPECT_EQ(findTextRun(all, "Cancel") != nullptr, c.cancel);
        if (!c.cancel) {
            const TextRun* more = findTextRun(all, "More...");
            ASSERT_TRUE(more);
            EXPECT_LT(std::abs(analyse->box.midX() - more->box.midX()), 200) << "at the button, not mid-window";
        }
        EXPECT_TRUE(recorder_.analysed.empty()) << "nothing before a choice";
        tap(all, "Analyze Songs");
        ASSERT_EQ(recorder_.analysed.size(), 1u);
        EXPECT_EQ(titlesOf(recorder_.analysed[0]), (std::vector<std::string>{"apple", "Copper Sky", "Harbour Lights"}));
        EXPECT_FALSE(findTextRun(runs(), "Analyze Songs")) << "the sheet has closed";
        if (c.cancel) {
            tap(runs(), "More...");
            tap(runs(), "Cancel");
            EXPECT_EQ(recorder_.analysed.size(), 1u) << "Cancel asks nothing";
        }
    }
    recorder_.mode = 0;
}

// The compact panel is a popover on a tablet's wide window: a sheet from the
// whole screen has no room beside it, yet shows every row.
TEST_F(SongsScreenTest, InThePanelOnAWideWindowTheMoreSheetShowsEveryRow) {
    setScreenIsPhone(false);
    recorder_.mode = 0;
    library_ = libraryWithSongs(folder_.path(), {{"Copper Sky"}, {"apple"}});
    window_ = makeWindow({1024, 768}, 1);
    window_->setRootViewController(make<ViewController>());
    songs_ = make<PVMediaSongsViewController>(library_);
    songs_->setLibrary(&recorder_);
    auto stack = make<NavigationController>(songs_);
    stack->setPreferredContentSize({320, 568});
    auto popover = make<PopoverController>(stack);
    popover->presentFromRect({40, 20, 40, 30}, window_->rootViewController()->view(), PopoverArrowAny, false);
    waitUntilLoaded();
    tap(runs(), "More...");
    const std::vector<TextRun> all = runs();
    for (const char* row : {"Analyze Songs", "Cancel"}) {
        const TextRun* run = findTextRun(all, row);
        ASSERT_TRUE(run) << row << " is drawn";
        EXPECT_GE(run->box.minY(), 0);
        EXPECT_LE(run->box.maxY(), 768);
    }
    tap(all, "Analyze Songs");
    EXPECT_EQ(recorder_.analysed.size(), 1u);
    popover->dismissPopoverAnimated(false);
}

TEST_F(SongsScreenTest, TheSortSheetOrdersTheListInSectionsAndStoresTheChoice) {
    UserDefaults::standard().removeObject(kPVMediaItemsSortOption);
    const std::vector<std::string> titles{"Copper Sky", "apple", "Harbour Lights", "Midnight Ferry"};
    open({{"Copper Sky", "Zed", 200},
          {"apple", "Band Y", 100},
          {"Harbour Lights", "Abba", 300},
          {"Midnight Ferry", "Band Y", 50}});
    auto sheetButtons = [&](const std::vector<TextRun>& all) {
        std::vector<std::string> names;
        for (const char* name :
             {"Reset", "BPM", "Title", "Title ↑", "Artist", "Artist ↑", "Artist ↓", "Time", "Key", "Cancel"})
            if (const TextRun* run = findTextRun(all, name); run && run->text == name) names.push_back(name);
        return names;
    };
    tap(runs(), "Sort");
    auto all = runs();
    EXPECT_TRUE(findTextRun(all, "Sort songs by:"));
    EXPECT_EQ(sheetButtons(all), (std::vector<std::string>{"BPM", "Title", "Artist", "Time", "Cancel"}))
        << "unsorted, no Reset; no Key without key detection; Cancel at a compact width";

    tap(all, "Artist");
    waitUntilLoaded();
    all = runs();
    EXPECT_EQ(rowTitles(all, titles),
              (std::vector<std::string>{"Harbour Lights", "apple", "Midnight Ferry", "Copper Sky"}))
        << "by artist, stable within one";
    auto hasRun = [](const std::vector<TextRun>& runs, std::string_view text) {
        return std::any_of(runs.begin(), runs.end(), [&](const TextRun& r) { return r.text == text; });
    };
    EXPECT_EQ(songs_->dataSource().numberOfSections(), 3u) << "in sections by artist (four rows show no index)";
    EXPECT_TRUE(songs_->tableView()->sectionIndexView().isHidden());
    EXPECT_EQ(UserDefaults::standard().objectForKey(kPVMediaItemsSortOption).int64Value(),
              PVMediaItemsSortOptionArtist);

    tap(all, "Sort");
    all = runs();
    EXPECT_EQ(sheetButtons(all), (std::vector<std::string>{"Reset", "BPM", "Title", "Artist ↑", "Time", "Cancel"}));
    tap(all, "Artist ↑");
    waitUntilLoaded();
    EXPECT_EQ(rowTitles(runs(), titles),
              (std::vector<std::string>{"Copper Sky", "apple", "Midnight Ferry", "Harbour Lights"}))
        << "the same option again turns round";

    // Time: no sections.
    tap(runs(), "Sort");
    tap(runs(), "Time");
    waitUntilLoaded();
    all = runs();
    EXPECT_EQ(rowTitles(all, titles),
              (std::vector<std::string>{"Midnight Ferry", "apple", "Copper Sky", "Harbour Lights"}));
    EXPECT_FALSE(hasRun(all, "Z")) << "no section headers";

    // A new screen starts as stored.
    window_->setRootViewController(nullptr);
    open({{"Copper Sky", "", 200}, {"apple", "", 100}});
    EXPECT_EQ(rowTitles(runs(), titles), (std::vector<std::string>{"apple", "Copper Sky"}));
    tap(runs(), "Sort");
    tap(runs(), "Reset");
    waitUntilLoaded();
    EXPECT_EQ(UserDefaults::standard().objectForKey(kPVMediaItemsSortOption).int64Value(), PVMediaItemsSortOptionReset);
    EXPECT_FALSE(songs_->dataSource().sortDescriptor());
}

TEST_F(SongsScreenTest, SortedByKeyTheKeysMatchingTheCurrentTrackAreTinted) {
    auto provider = make<KeysByTitle>();
    provider->keys = {{"Copper Sky", 6},    {"Harbour Lights", 7}, {"Midnight Ferry", 14}, {"Velvet Engine", 15},
                      {"Granite Steps", 9}, {"On Deck 6", 6},      {"On Deck 14", 14}};
    PVMediaObjectExtendedInfoDataSource::setSharedDataSource(provider);
    auto history = make<FakeHistory>();
    auto track = [](const std::string& title) {
        auto t = make<FakeTrack>();
        t->song = makeSong({title}, 99);
        return t;
    };
    history->setTrack(track("On Deck 6"));
    recorder_.setHistoryDataSource(history);
    auto tinted = [&] {
        std::vector<std::string> keys;
        const Ref<Color> tint = PVTTheme::itunesTintColor();
        for (const TextRun& run : runs())
            if (run.text.starts_with("K") && run.color[0] == tint->red() && run.color[1] == tint->green() &&
                run.color[2] == tint->blue())
                keys.push_back(run.text);
        std::sort(keys.begin(), keys.end());
        return keys;
    };
    const std::vector<FixtureSong> songs{{"Copper Sky"},    {"Harbour Lights"}, {"Midnight Ferry"},
                                         {"Velvet Engine"}, {"Granite Steps"},  {"apple"}};
    UserDefaults::standard().setObject(Value(std::int64_t(PVMediaItemsSortOptionKey)), kPVMediaItemsSortOption);
    open(songs);
    ASSERT_TRUE(findTextRun(runs(), "K9")) << "keys are drawn";
    EXPECT_EQ(tinted(), (std::vector<std::string>{"K6", "K7"})) << "the same key signature; unknown keys never";

    history->setTrack(track("On Deck 14"));
    EXPECT_EQ(tinted(), (std::vector<std::string>{"K14", "K15"})) << "the rows follow the current track";
    history->setTrack(track("Not Analysed"));
    EXPECT_EQ(tinted(), std::vector<std::string>{}) << "an unknown current key matches nothing";
    history->setTrack(nullptr);
    EXPECT_EQ(tinted(), std::vector<std::string>{});

    history->setTrack(track("On Deck 6"));
    window_->setRootViewController(nullptr);
    UserDefaults::standard().setObject(Value(std::int64_t(PVMediaItemsSortOptionReset)), kPVMediaItemsSortOption);
    open(songs);
    ASSERT_TRUE(findTextRun(runs(), "K6"));
    EXPECT_EQ(tinted(), std::vector<std::string>{}) << "unsorted: no marks";
    window_->setRootViewController(nullptr);
    recorder_.setHistoryDataSource(nullptr);
    PVMediaObjectExtendedInfoDataSource::setSharedDataSource(nullptr);
}

TEST_F(SongsScreenTest, OnlyALoadLongerThanHalfASecondShowsTheSpinner) {
    library_ = libraryWithSongs(folder_.path(), {{"Copper Sky"}, {"apple"}});
    window_ = makeWindow({375, 667}, 1);
    // The browsing worker held until the test lets it go.
    auto latch = [] {
        auto gate = std::make_shared<std::promise<void>>();
        PVMediaDataSource::queue().addOperation([held = gate->get_future().share()](Operation&) { held.wait(); });
        return gate;
    };
    auto settle = [&] {
        for (int i = 0; i < 500 && songs_->dataSource().state() != PVMediaDataSource::StateLoaded; ++i) {
            RunLoop::main().runOnce();
            std::this_thread::sleep_for(std::chrono::milliseconds(2));
        }
    };
    for (double held : {0.4, 0.8}) {
        SCOPED_TRACE(held);
        auto gate = latch();
        songs_ = make<PVMediaSongsViewController>(library_);
        window_->setRootViewController(songs_);
        ActivityIndicator& spinner = songs_->loadingView();
        EXPECT_EQ(spinner.superview(), songs_->view()) << "placed while the list is empty";
        std::vector<int> spokes;
        for (double t = 0; t < held; t += 0.1) {
            advance(0.1);
            runs();
            if (spinner.isAnimating()) spokes.push_back(spinner.brightestSpoke());
        }
        gate->set_value();
        settle();
        EXPECT_EQ(songs_->dataSource().state(), PVMediaDataSource::StateLoaded);
        EXPECT_FALSE(spinner.isAnimating());
        EXPECT_FALSE(spinner.superview()) << "gone with the load";
        advance(1);
        EXPECT_FALSE(spinner.isAnimating()) << "its delayed start cancelled";
        if (held < 0.5) {
            EXPECT_TRUE(spokes.empty()) << "a quick load never spins";
        } else {
            ASSERT_GE(spokes.size(), 2u);
            EXPECT_NE(spokes.front(), spokes.back()) << "the spokes turn between frames";
        }
        window_->setRootViewController(nullptr);
    }
}

TEST_F(SongsScreenTest, ADarkThemeRestylesTheShownScreenInTheNextFrame) {
    open({{"Copper Sky", "Band Y"}, {"apple"}});
    TempFolder shots;
    auto look = [&] {
        const auto all = runs();
        const TextRun* title = findTextRun(all, "Copper Sky");
        EXPECT_TRUE(title);
        std::array<int, 3> color{};
        if (title)
            for (int i = 0; i < 3; ++i) color[i] = int(std::lround(title->color[i] * 255));
        // Below the last row, the list's own background.
        return std::pair{renderPng(*window_, shots)->rgb(100, 600), color};
    };
    auto [lightBackground, lightTitle] = look();
    EXPECT_EQ(lightBackground, (std::array<int, 3>{255, 255, 255}));
    EXPECT_EQ(lightTitle, (std::array<int, 3>{47, 50, 57}));
    PVMediaLibraryThemeManager::sharedManager().setTheme(PVTTheme::make<PVMediaLibraryIOS7DarkTheme>());
    auto [darkBackground, darkTitle] = look();
    EXPECT_THAT(darkBackground, ColorNear((std::array<int, 3>{11, 12, 13}), 1));
    EXPECT_EQ(darkTitle, (std::array<int, 3>{255, 255, 255}));
}

}  // namespace
}  // namespace mixlo::test

namespace mixlo::test {
namespace {

const std::vector<FixtureSong> kEightSongs{{"Copper Sky"},    {"apple"},         {"Harbour Lights"}, {"Midnight Ferry"},
                                           {"Velvet Engine"}, {"Granite Steps"}, {"Blue Note"},      {"Dune"}};

TEST_F(SongsScreenTest, AtARegularWidthTheSongsShowAsTilesAndTheBarsButtonsSwitchBetweenGridAndList) {
    setScreenIsPhone(false);
    UserDefaults::standard().setObject(Value(std::int64_t(1)), kPVMediaSongsContentLayoutKey);
    auto& songs = open(kEightSongs, {1024, 768}, true);
    ASSERT_EQ(songs.contentLayout(), 1);
    CollectionView& grid = *songs.collectionView();
    EXPECT_FALSE(grid.isHidden());
    EXPECT_TRUE(songs.tableView()->isHidden());

    // Four 226-point columns 24 points apart; each tile's title in the strip under its artwork.
    const Rect first = *grid.frameForItem({0, 0});
    EXPECT_EQ(first, (Rect{24, 5, 226, 284}));
    EXPECT_EQ(grid.frameForItem({0, 1})->minX(), 24 + 226 + 24);
    EXPECT_EQ(grid.frameForItem({0, 4})->minY(), first.maxY() + grid.collectionViewLayout().minimumLineSpacing());
    auto* tile = dynamic_cast<PVTMediaItemCollectionViewCell*>(grid.cellForItem({0, 0}));
    ASSERT_TRUE(tile);
    EXPECT_EQ(tile->imageView().frame(), (Rect{6, 6, 214, 284 - 12 - 57}));
    EXPECT_EQ(tile->contextMenuButton().frame(), (Rect{6 + 214 - 40, 6, 40, 40}));
    EXPECT_FALSE(tile->contextMenuButton().isHidden()) << "the grid previews";
    auto all = runs();
    const TextRun* apple = findTextRun(all, "apple");
    ASSERT_TRUE(apple);
    const Rect strip = grid.convertRect(first, window_.get());
    EXPECT_GE(apple->box.minY(), strip.minY() + 6 + 215);
    EXPECT_LE(apple->box.maxY(), strip.maxY() - 6);
    EXPECT_GE(apple->box.minX(), strip.minX() + 6);

    // Tapping item 5 reports it at 5 in the list.
    const Rect fifth = grid.convertRect(*grid.frameForItem({0, 5}), window_.get());
    touch({fifth.midX(), fifth.midY()});
    ASSERT_EQ(recorder_.choices.size(), 1u);
    EXPECT_EQ(recorder_.choices[0].item->valueForKey("title").stringValue(), "Harbour Lights") << "A-Z order";
    EXPECT_EQ(recorder_.choices[0].index, 5u);
    EXPECT_EQ(recorder_.choices[0].list.size(), 8u);

    // A controller moves a highlight through the tiles from the first one shown and loads it.
    songs.externalControlDown();
    songs.externalControlDown();
    ASSERT_EQ(songs.highlightedIndexPath(), (IndexPath{0, 1}));
    ASSERT_TRUE(grid.cellForItem({0, 1}));
    EXPECT_TRUE(grid.cellForItem({0, 1})->isHighlighted());
    EXPECT_FALSE(grid.cellForItem({0, 0})->isHighlighted());
    {
        // Framed in the tint: a probe on the highlighted tile's edge.
        auto png = renderPng(*window_, folder_);
        const Rect tile1 = grid.convertRect(*grid.frameForItem({0, 1}), window_.get());
        const Ref<Color> tint = PVTTheme::itunesTintColor();
        EXPECT_THAT(
            png->at(int(tile1.midX()), int(tile1.minY()) + 1),
            ColorNear(std::array<int, 3>{int(tint->red() * 255), int(tint->green() * 255), int(tint->blue() * 255)},
                      3));
    }
    songs.externalControlUp();
    songs.externalControlUp();
    EXPECT_EQ(songs.highlightedIndexPath(), (IndexPath{0, 0})) << "the first keeps it";
    songs.externalControlSelect();
    ASSERT_EQ(recorder_.choices.size(), 2u);
    EXPECT_EQ(recorder_.choices[1].item->valueForKey("title").stringValue(), "apple");
    EXPECT_EQ(recorder_.choices[1].index, 0u);

    // Sort opens its sheet as a popover beside the button, without Cancel.
    tap(all, "Sort");
    all = runs();
    const TextRun* sheetTitle = findTextRun(all, "Sort songs by:");
    ASSERT_TRUE(sheetTitle);
    EXPECT_FALSE(findTextRun(all, "Cancel"));
    const TextRun* sortRun = findTextRun(all, "Sort");
    ASSERT_TRUE(sortRun);
    EXPECT_LT(std::abs(sheetTitle->box.midX() - sortRun->box.midX()), 200) << "at the Sort button, not mid-window";
    tap(all, "Title");
    waitUntilLoaded();
    EXPECT_EQ(recorder_.choices.size(), 2u);

    // After the search button, the list button (the second of the bar's own) stores 0 and shows the list; the
    // grid button goes back.
    auto& navigation = static_cast<NavigationController&>(*window_->rootViewController());
    const auto& buttons = songs.navigationItem().rightItemViews();
    ASSERT_EQ(buttons.size(), 3u);
    EXPECT_EQ(buttons[2]->superview(), navigation.navigationBar());
    auto press = [&](View& button) {
        const Rect r = button.convertRect(button.bounds(), window_.get());
        touch({r.midX(), r.midY()});
    };
    press(*buttons[2]);
    EXPECT_EQ(UserDefaults::standard().integerForKey(kPVMediaSongsContentLayoutKey), 0);
    EXPECT_EQ(songs.contentLayout(), 0);
    EXPECT_FALSE(songs.tableView()->isHidden());
    EXPECT_TRUE(grid.isHidden());
    press(*songs.navigationItem().rightItemViews()[1]);
    EXPECT_EQ(songs.contentLayout(), 1);

    // A compact width lists the songs whatever is stored, without the two buttons.
    window_->setRootViewController(nullptr);
    setScreenIsPhone(true);
    auto& phone = open(kEightSongs, {375, 667}, true);
    EXPECT_EQ(phone.contentLayout(), 0);
    EXPECT_TRUE(phone.collectionView()->isHidden());
    EXPECT_EQ(phone.navigationItem().rightItemViews().size(), 2u) << "only the search and theme buttons";
    UserDefaults::standard().removeObject(kPVMediaSongsContentLayoutKey);
}

TEST_F(SongsScreenTest, ALongPressOpensTheSongsMenuWhoseLoadReportsItLikeATap) {
    open(kEightSongs);
    auto all = runs();
    const TextRun* target = findTextRun(all, "Copper Sky");
    ASSERT_TRUE(target);
    touch({200, target->box.midY()}, 0.8);
    ASSERT_TRUE(EditMenu::shared().isMenuVisible());
    EXPECT_TRUE(recorder_.choices.empty()) << "a long press is no tap";
    all = runs();
    EXPECT_TRUE(findTextRun(all, "Add to Queue"));
    EXPECT_TRUE(findTextRun(all, "Preview"));
    tap(all, "Load");
    EXPECT_FALSE(EditMenu::shared().isMenuVisible());
    ASSERT_EQ(recorder_.choices.size(), 1u);
    EXPECT_EQ(recorder_.choices[0].item->valueForKey("title").stringValue(), "Copper Sky");
    EXPECT_EQ(recorder_.choices[0].index, 2u);
}

// Twelve songs, each sort key distinct but one unknown tempo and one unknown key.
struct OrderSong {
    std::string title, artist;
    double time;
    std::optional<int> bpm, key;
};
const std::vector<OrderSong> kOrderSongs{
    {"Amber", "Zed", 250, 128, 3},          {"Blue Note", "Yara", 130, 90, 14},
    {"Copper Sky", "Xeno", 310, 174, 7},    {"Dune", "Wes", 95, 100, 0},
    {"Echo", "Vic", 205, 140, 22},          {"Flint", "Uma", 180, 85, 9},
    {"Granite Steps", "Tom", 120, 120, 18}, {"Harbour Lights", "Sam", 275, 95, {}},
    {"Iris", "Rob", 160, 160, 5},           {"Jade", "Quinn", 145, 110, 11},
    {"Kite", "Pam", 330, {}, 20},           {"Lumen", "Otto", 65, 132, 1},
};

TEST_F(SongsScreenTest, EverySortOrdersTheDrawnRowsSectionsAndIndexAtBothSizes) {
    auto provider = make<KeysByTitle>();
    std::vector<FixtureSong> fixture;
    std::vector<std::string> titles;
    for (const OrderSong& song : kOrderSongs) {
        fixture.push_back({song.title, song.artist, song.time, song.bpm ? Value(*song.bpm) : Value()});
        titles.push_back(song.title);
        if (song.key) provider->keys[song.title] = *song.key;
    }
    PVMediaObjectExtendedInfoDataSource::setSharedDataSource(provider);
    UserDefaults::standard().setObject(Value(std::int64_t(0)), kPVMediaSongsContentLayoutKey);

    // The expected order and section titles, from the table above.
    struct Expected {
        std::vector<std::string> rows, sections;
    };
    auto expect = [&](int option, bool ascending) {
        std::vector<const OrderSong*> songs;
        for (const OrderSong& s : kOrderSongs) songs.push_back(&s);
        auto number = [&](const OrderSong* s) -> std::optional<double> {
            if (option == PVMediaItemsSortOptionBPM) return s->bpm ? std::optional<double>(*s->bpm) : std::nullopt;
            if (option == PVMediaItemsSortOptionKey) return s->key ? std::optional<double>(*s->key) : std::nullopt;
            return s->time;
        };
        auto text = [&](const OrderSong* s) { return option == PVMediaItemsSortOptionArtist ? s->artist : s->title; };
        std::stable_sort(songs.begin(), songs.end(), [&](const OrderSong* a, const OrderSong* b) {
            if (option == PVMediaItemsSortOptionTitle || option == PVMediaItemsSortOptionArtist ||
                option == PVMediaItemsSortOptionReset) {
                const bool up = option == PVMediaItemsSortOptionReset || ascending;
                return up ? text(a) < text(b) : text(b) < text(a);
            }
            const auto x = number(a), y = number(b);
            if (!x || !y) return x.has_value() && !y;  // unknowns last either way
            return ascending ? *x < *y : *y < *x;
        });
        Expected out;
        for (const OrderSong* s : songs) {
            out.rows.push_back(s->title);
            std::string section;
            if (option == PVMediaItemsSortOptionTime) continue;
            if (option == PVMediaItemsSortOptionBPM)
                section = s->bpm ? std::to_string(*s->bpm) : "";
            else if (option == PVMediaItemsSortOptionKey)
                section = s->key ? "K" + std::to_string(*s->key) : "";
            else
                section = text(s).substr(0, 1);
            if (!section.empty() && (out.sections.empty() || out.sections.back() != section))
                out.sections.push_back(section);
        }
        return out;
    };

    struct Size2 {
        bool phone;
        Size window;
    };
    const Size2 sizes[] = {{true, {667, 375}}, {false, {1280, 800}}};
    const std::pair<int, bool> sorts[] = {
        {PVMediaItemsSortOptionReset, true},   {PVMediaItemsSortOptionBPM, true},
        {PVMediaItemsSortOptionBPM, false},    {PVMediaItemsSortOptionTitle, true},
        {PVMediaItemsSortOptionTitle, false},  {PVMediaItemsSortOptionArtist, true},
        {PVMediaItemsSortOptionArtist, false}, {PVMediaItemsSortOptionTime, true},
        {PVMediaItemsSortOptionTime, false},   {PVMediaItemsSortOptionKey, true},
        {PVMediaItemsSortOptionKey, false},
    };
    for (const Size2& size : sizes) {
        setScreenIsPhone(size.phone);
        for (const auto& [option, ascending] : sorts) {
            SCOPED_TRACE(std::to_string(option) + (ascending ? " up " : " down ") + std::to_string(size.window.width));
            UserDefaults::standard().setObject(Value(std::int64_t(option)), kPVMediaItemsSortOption);
            UserDefaults::standard().setObject(Value(ascending), kPVMediaItemsSortDirection);
            if (window_) window_->setRootViewController(nullptr);
            open(fixture, size.window);
            TableView& table = *songs_->tableView();
            const Rect tableInWindow = table.convertRect(table.bounds(), window_.get());
            // Scroll the whole list, noting where each title row and section header first shows.
            std::map<std::string, double> rowAt, headerAt;
            for (double offset = 0;; offset += 100) {
                table.setContentOffset({0, offset});
                for (const TextRun& run : runs()) {
                    const double y = run.box.minY() - tableInWindow.minY() + table.contentOffset().y;
                    if (std::find(titles.begin(), titles.end(), run.text) != titles.end())
                        rowAt.emplace(run.text, y);
                    else if (run.box.minX() < tableInWindow.minX() + 40 && run.box.minY() >= tableInWindow.minY())
                        headerAt.emplace(run.text, y);
                }
                if (offset >= table.contentSize().height - table.bounds().size.height) break;
            }
            auto inOrder = [](const std::map<std::string, double>& at) {
                std::vector<std::pair<double, std::string>> byY;
                for (const auto& [text, y] : at) byY.emplace_back(y, text);
                std::sort(byY.begin(), byY.end());
                std::vector<std::string> out;
                for (const auto& [y, text] : byY) out.push_back(text);
                return out;
            };
            const Expected expected = expect(option, ascending);
            EXPECT_EQ(inOrder(rowAt), expected.rows);
            // Sorted lists are cut into sections without header titles; the index names them.
            const bool unsorted = option == PVMediaItemsSortOptionReset;
            EXPECT_EQ(inOrder(headerAt), unsorted ? expected.sections : std::vector<std::string>{});
            EXPECT_EQ(!table.sectionIndexView().isHidden(), !expected.sections.empty());
            table.setContentOffset({0, 0});
            std::map<std::string, double> indexAt;
            for (const TextRun& run : runs())
                if (run.box.midX() > tableInWindow.maxX() - SectionIndexView::kWidth)
                    indexAt.emplace(run.text, run.box.minY());
            EXPECT_EQ(inOrder(indexAt), expected.sections) << "the index column's titles";
        }
        // Eleven songs show no index.
        UserDefaults::standard().setObject(Value(std::int64_t(PVMediaItemsSortOptionTitle)), kPVMediaItemsSortOption);
        window_->setRootViewController(nullptr);
        open(std::vector<FixtureSong>(fixture.begin(), fixture.end() - 1), size.window);
        EXPECT_TRUE(songs_->tableView()->sectionIndexView().isHidden()) << "eleven rows";
    }
    UserDefaults::standard().removeObject(kPVMediaSongsContentLayoutKey);
    PVMediaObjectExtendedInfoDataSource::setSharedDataSource(nullptr);
}

}  // namespace
}  // namespace mixlo::test
