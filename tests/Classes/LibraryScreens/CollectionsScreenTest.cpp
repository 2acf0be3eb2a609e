// SPDX-License-Identifier: GPL-3.0-or-later
#include <chrono>
#include <filesystem>
#include <fstream>
#include <thread>

#include "Classes/Keys/AppNotifications.h"
#include "Classes/LibraryScreens/PVMediaCollectionsViewController.h"
#include "Classes/LibraryScreens/PVMediaEntityTableViewCell.h"
#include "Classes/Themes/PVMediaLibraryIOS7LightTheme.h"
#include "Classes/Themes/PVMediaLibraryThemeManager.h"
#include "External/MediaLibrary/MediaLibrary/Browsing/PVMediaItemsSortOptions.h"
#include "platform/runtime/UserDefaults.h"
#include "platform/ui/NavigationController.h"
#include "platform/ui/Screen.h"
#include "tests/Classes/LibraryScreens/FakeLibraryController.h"
#include "tests/External/MediaLibrary/MediaLibrary/Browsing/BrowsingFixtures.h"
#include "tests/platform/media/MediaFixtures.h"
#include "tests/platform/ui/UiTestSupport.h"
#include "tests/support/TempFolder.h"

namespace mixlo::test {
namespace {

// Two artists: Alma over two albums, and a quoted name over one.
const std::vector<FixtureSong> kSongs{
    {"Anchor", "Alma", 1, {}, {}, "Tides", "Folk"},
    {"Beacon", "Alma", 1, {}, {}, "Tides", "Folk"},
    {"Cinder", "Alma", 1, {}, {}, "Embers", "Rock"},
    {"Drift", "O'Brien \"x\"", 1, {}, {}, "Quays", "Rock"},
};

class CollectionsScreenTest : public UiTest {
protected:
    void SetUp() override {
        UiTest::SetUp();
        wasPhone_ = screenIsPhone();
        PVMediaLibraryThemeManager::sharedManager().setTheme(PVTTheme::make<PVMediaLibraryIOS7LightTheme>());
        for (auto kind : kKinds) UserDefaults::standard().removeObject(collectionsMember(kind).stateKey);
        forgetSorting();
        UserDefaults::standard().setObject(Value(std::int64_t(0)), kPVMediaSongsContentLayoutKey);
    }
    void TearDown() override {
        if (window_) window_->setRootViewController(nullptr);
        for (auto kind : kKinds) UserDefaults::standard().removeObject(collectionsMember(kind).stateKey);
        forgetSorting();
        setScreenIsPhone(wasPhone_);
        UiTest::TearDown();
    }
    // The songs beside a collection follow the stored sort and layout: unsorted and ascending, and
    // the list, whatever an earlier case chose or a library screen registered as the default.
    static void forgetSorting() {
        for (const char* key : {kPVMediaItemsSortOption, kPVMediaItemsSortDirection, kPVMediaSongsContentLayoutKey})
            UserDefaults::standard().removeObject(key);
    }
    static constexpr PVMediaCollectionsKind kKinds[] = {PVMediaCollectionsKind::Artists, PVMediaCollectionsKind::Albums,
                                                        PVMediaCollectionsKind::Genres,
                                                        PVMediaCollectionsKind::Playlists};

    Ref<MusicLibrary> libraryOf(const std::vector<FixtureSong>& songs) {
        const std::string folder = folder_.path() + "/" + std::to_string(++made_);
        std::filesystem::create_directory(folder);
        Ref<MusicLibrary> library = libraryWithSongs(folder, songs);
        EXPECT_TRUE(library);
        if (!songs.empty()) awaitChangeNotice();
        return library;
    }
    // The index announces its writes on the main thread just after it is idle; taken before a screen
    // opens, the notice starts no reload of its lists in the middle of a test.
    void awaitChangeNotice() {
        bool noticed = false;
        Ref<NotificationObserver> observer = NotificationCenter::defaultCenter().addObserver(
            kMusicLibraryDidChangeNotification, nullptr, [&](const Notification&) { noticed = true; });
        const auto deadline = std::chrono::steady_clock::now() + std::chrono::seconds(60);
        while (!noticed && std::chrono::steady_clock::now() < deadline) {
            advance(0.01);
            std::this_thread::sleep_for(std::chrono::milliseconds(2));
        }
        EXPECT_TRUE(noticed);
    }
    // A collections screen in a navigation stack filling a window, loaded.
    PVMediaCollectionsViewController& open(PVMediaCollectionsKind kind, const Ref<MusicLibrary>& library, Size size,
                                           bool phone) {
        setScreenIsPhone(phone);
        window_ = makeWindow(size, 1);
        window_->setCollectsTextRuns(true);
        screen_ = make<PVMediaCollectionsViewController>(kind, library);
        screen_->setLibrary(&recorder_);
        window_->setRootViewController(make<NavigationController>(screen_));
        waitUntilLoaded();
        return *screen_;
    }
    // The loads run on the data sources' worker and post back; animations finish meanwhile.
    void waitUntilLoaded() {
        auto loaded = [&] {
            return screen_->dataSource().state() == PVMediaDataSource::StateLoaded &&
                   screen_->itemsViewController().dataSource().state() == PVMediaDataSource::StateLoaded;
        };
        // Generous: the worker is slow on a loaded machine.
        const auto deadline = std::chrono::steady_clock::now() + std::chrono::seconds(60);
        for (int i = 0; i < 10 || (!loaded() && std::chrono::steady_clock::now() < deadline); ++i) {
            advance(0.05);
            std::this_thread::sleep_for(std::chrono::milliseconds(2));
        }
        EXPECT_TRUE(loaded());
        settleFrames(*window_, 5);
    }
    std::vector<TextRun> runs() {
        window_->renderFrame();
        return window_->textRuns();
    }
    // The titles drawn right of x (the detail) or left of it (the master).
    std::vector<std::string> texts(bool right, double x) {
        std::vector<std::string> out;
        for (const TextRun& run : runs())
            if ((run.box.minX() >= x) == right) out.push_back(run.text);
        return out;
    }
    static bool holds(const std::vector<std::string>& texts, const std::string& text) {
        return std::find(texts.begin(), texts.end(), text) != texts.end();
    }
    void tap(std::string_view text, double minX = 0) {
        const std::vector<TextRun> all = runs();
        const TextRun* found = nullptr;
        for (const TextRun& run : all)
            if (run.text == text && run.box.minX() >= minX) found = &run;
        ASSERT_TRUE(found) << text;
        window_->dispatchTouch(1, TouchPhase::Began, {found->box.midX(), found->box.midY()});
        window_->dispatchTouch(1, TouchPhase::Ended, {found->box.midX(), found->box.midY()});
        waitUntilLoaded();
    }

    TempFolder folder_;
    int made_ = 0;
    bool wasPhone_ = false;
    FakeLibraryController recorder_;
    Ref<Window> window_;
    Ref<PVMediaCollectionsViewController> screen_;
};

TEST_F(CollectionsScreenTest, ArtistsStandBesideTheChosenArtistsSongsWhichLoadWithTheArtist) {
    PVMediaCollectionsViewController& artists =
        open(PVMediaCollectionsKind::Artists, libraryOf(kSongs), {1024, 768}, false);
    // The master 250 wide, the divider at 250 in the container's colour, the detail from 251.
    EXPECT_EQ(artists.tableView()->frame().size.width, 250);
    EXPECT_EQ(artists.itemsViewController().view()->convertPoint({0, 0}, nullptr).x, 251);
    const auto frame = renderPng(*window_, folder_);
    EXPECT_THAT(frame->rgb(250, 400), ColorNear(std::array<int, 3>{219, 220, 223}, 2));

    // Loaded, the first artist is chosen, its songs a section per album.
    EXPECT_EQ(artists.tableView()->indexPathForSelectedRow(), (IndexPath{0, 0}));
    std::vector<std::string> detail = texts(true, 251);
    for (const char* text : {"Embers", "Tides", "Anchor", "Beacon", "Cinder"}) EXPECT_TRUE(holds(detail, text)) << text;
    EXPECT_FALSE(holds(detail, "Drift"));
    EXPECT_TRUE(holds(texts(false, 250), "O'Brien \"x\""));

    // The second artist's row brings its songs.
    tap("O'Brien \"x\"");
    EXPECT_EQ(artists.lastSelectedIndexPath(), (IndexPath{1, 0}));
    detail = texts(true, 251);
    EXPECT_TRUE(holds(detail, "Drift") && holds(detail, "Quays"));
    EXPECT_FALSE(holds(detail, "Anchor"));

    // A song tapped there goes to the deck with the artist's grouping and collection.
    tap("Drift", 251);
    ASSERT_EQ(recorder_.choices.size(), 1u);
    EXPECT_EQ(recorder_.choices[0].item->valueForKey("title").stringValue(), "Drift");
    EXPECT_EQ(recorder_.choices[0].grouping, PVMediaGroupingTypeArtists);
    EXPECT_EQ(recorder_.choices[0].collection, artists.dataSource().entityAtIndexPath({1, 0}));
}

TEST_F(CollectionsScreenTest, TheMasterColumnFollowsTheDeviceAndTheScreen) {
    struct Case {
        Size window;
        bool phone;
        double width;
    } cases[] = {{{736, 414}, true, 200}, {{1280, 800}, false, 300}, {{768, 1024}, false, 250}};
    Ref<MusicLibrary> library = libraryOf(kSongs);
    for (const Case& c : cases) {
        PVMediaCollectionsViewController& genres = open(PVMediaCollectionsKind::Genres, library, c.window, c.phone);
        EXPECT_EQ(genres.tableView()->frame().size.width, c.width) << c.window.width;
        EXPECT_EQ(genres.itemsViewController().view()->convertPoint({0, 0}, nullptr).x, c.width + 1);
        EXPECT_TRUE(holds(texts(true, c.width + 1), "Anchor")) << "Folk comes first; the detail shows its songs";
    }
}

TEST_F(CollectionsScreenTest, AlbumRowsShowTheAlbumArtistUnderTheTitleAndTheCoverBesideIt) {
    const std::string folder = folder_.path() + "/albums";
    std::filesystem::create_directory(folder);
    makeMediaFile(folder + "/Anchor.flac", 1, {.title = "Anchor", .picture = true});
    Ref<Error> error;
    Ref<MusicLibrary> library = MusicLibrary::open(folder + "/MediaIndex.sqlite", {}, &error);
    ASSERT_TRUE(library);
    struct Song {
        const char *title, *album, *albumArtist;
        bool cover;
    };
    const Song songs[] = {{"Anchor", "Tides", "The Band", true}, {"Cinder", "Embers", "", false}};
    for (std::size_t i = 0; i < std::size(songs); ++i) {
        MediaItemRecord record;
        record.persistentID = 100 + i;
        record.path = folder + "/" + songs[i].title + ".flac";
        record.name = std::string(songs[i].title) + ".flac";
        record.typeIdentifier = "org.xiph.flac";
        record.mediaType = 1;
        record.info.title = songs[i].title;
        record.info.artist = "Alma";
        record.info.album = songs[i].album;
        record.info.albumArtist = songs[i].albumArtist;
        record.info.hasArtwork = songs[i].cover;
        record.info.duration = 1;
        library->index().writeRecord(record);
    }
    ASSERT_TRUE(library->index().waitUntilIdle(60));
    awaitChangeNotice();
    open(PVMediaCollectionsKind::Albums, library, {1024, 768}, false);
    PVMediaEntityTableViewCell::artworkQueue().waitUntilAllOperationsAreFinished();
    settleFrames(*window_, 5);

    const std::vector<TextRun> all = runs();
    const TextRun* tides = findTextRun(all, "Tides");
    const TextRun* band = findTextRun(all, "The Band");
    const TextRun* embers = findTextRun(all, "Embers");
    ASSERT_TRUE(tides && band && embers) << [&] {
        std::string texts;
        for (const TextRun& run : all) texts += run.text + " @" + std::to_string(run.box.minX()) + "\n";
        return texts;
    }();
    EXPECT_EQ(band->box.minX(), tides->box.minX()) << "the second line under the title";
    EXPECT_GE(band->box.minY(), tides->box.maxY() - 0.5);
    EXPECT_NEAR(band->color[0], 0.647, 0.01) << "the albums style's artist colour";
    EXPECT_EQ(tides->fontWeight, 700) << "the albums style's bold title";
    EXPECT_EQ(embers->box.minX(), tides->box.minX()) << "an album without a cover keeps the square";
    // The cover (a red picture) fills the square 14 points before the title.
    TempFolder shots;
    auto png = renderPng(*window_, shots);
    EXPECT_THAT(png->rgb(int(tides->box.minX() - 36), int(tides->box.maxY())),
                ColorNear((std::array<int, 3>{255, 0, 0}), 30));
    EXPECT_THAT(png->rgb(int(embers->box.minX() - 36), int(embers->box.maxY())),
                testing::Not(ColorNear((std::array<int, 3>{255, 0, 0}), 30)));
}

TEST_F(CollectionsScreenTest, AnEmptyLibraryGivesEveryKindAnEmptyDetail) {
    Ref<MusicLibrary> empty = libraryOf({});
    for (auto kind : kKinds) {
        PVMediaCollectionsViewController& screen = open(kind, empty, {1024, 768}, false);
        EXPECT_FALSE(screen.tableView()->indexPathForSelectedRow());
        EXPECT_TRUE(screen.itemsViewController().dataSource().items().empty());
    }
}

TEST_F(CollectionsScreenTest, AtACompactWidthAChosenRowPushesItsSongsAndBackLeavesNothingSelected) {
    PVMediaCollectionsViewController& albums =
        open(PVMediaCollectionsKind::Albums, libraryOf(kSongs), {375, 667}, true);
    EXPECT_FALSE(albums.tableView()->indexPathForSelectedRow()) << "nothing chosen on appearance";
    EXPECT_EQ(albums.tableView()->frame().size.width, 375);
    tap("Tides");
    NavigationController* stack = albums.navigationController();
    ASSERT_TRUE(stack);
    EXPECT_EQ(stack->topViewController(), &albums.itemsViewController());
    EXPECT_EQ(albums.itemsViewController().navigationItem().title(), "Tides");
    const std::vector<std::string> shown = texts(true, 0);
    EXPECT_TRUE(holds(shown, "Anchor") && holds(shown, "Beacon"));
    EXPECT_FALSE(holds(shown, "Cinder"));
    stack->popViewControllerAnimated(false);
    settleFrames(*window_, 5);
    EXPECT_FALSE(albums.tableView()->indexPathForSelectedRow());
    // On a phone the bar's Cancel closes the library.
    tap("Cancel");
    EXPECT_EQ(recorder_.cancels, 1);
}

TEST_F(CollectionsScreenTest, TheChosenRowComesBackInALaterRunOrTheFirstWhenItIsGone) {
    Ref<MusicLibrary> library = libraryOf(kSongs);
    open(PVMediaCollectionsKind::Artists, library, {1024, 768}, false);
    tap("O'Brien \"x\"");
    NotificationCenter::defaultCenter().post(kApplicationWillResignActiveNotification);
    // A new screen, as in the next run of the program.
    PVMediaCollectionsViewController& again = open(PVMediaCollectionsKind::Artists, library, {1024, 768}, false);
    EXPECT_EQ(again.tableView()->indexPathForSelectedRow(), (IndexPath{1, 0}));
    EXPECT_TRUE(holds(texts(true, 251), "Drift"));

    window_->setRootViewController(nullptr);  // leaving saves its choice
    UserDefaults::standard().setObject(stateWithSelectedPath(IndexPath{7, 0}),
                                       collectionsMember(PVMediaCollectionsKind::Artists).stateKey);
    PVMediaCollectionsViewController& gone = open(PVMediaCollectionsKind::Artists, library, {1024, 768}, false);
    EXPECT_EQ(gone.tableView()->indexPathForSelectedRow(), (IndexPath{0, 0}));
}

TEST_F(CollectionsScreenTest, ARowScrolledOutOfTheListStillGivesItsSongs) {
    // Forty artists: the last row is far below the drawn ones.
    std::vector<FixtureSong> songs;
    for (int i = 0; i < 40; ++i) {
        const std::string n = std::to_string(100 + i);
        songs.push_back({"Song " + n, "Artist " + n, 1, {}, {}, "Album " + n});
    }
    for (auto kind : {PVMediaCollectionsKind::Artists, PVMediaCollectionsKind::Albums}) {
        PVMediaCollectionsViewController& screen = open(kind, libraryOf(songs), {1024, 768}, false);
        TableView& table = *screen.tableView();
        const IndexPath last{0, 39};
        table.selectRow(last, false, TableViewScrollPosition::None);
        table.setContentOffset({0, 0});
        window_->renderFrame();
        ASSERT_FALSE(table.cellForRow(last)) << "the row is not drawn";
        screen.showItemsForSelectedRow(false);
        waitUntilLoaded();
        EXPECT_TRUE(holds(texts(true, 251), "Song 139"));
    }
}

TEST_F(CollectionsScreenTest, PlaylistsListNoSectionsAndShowTheirSongsInTheirOrderWithADisclosureOnlyWhenPushed) {
    // A scanned music folder with two playlists.
    const std::string music = folder_.path() + "/Music";
    for (const char* title : {"Anchor", "Beacon", "Cinder"}) makeMediaFile(music + "/" + title + ".flac", 1, {title});
    std::ofstream(music + "/Night.m3u8") << "Cinder.flac\nAnchor.flac\n";
    std::ofstream(music + "/Day.m3u8") << "Beacon.flac\n";
    Ref<Error> error;
    Ref<MusicLibrary> library =
        MusicLibrary::open(folder_.path() + "/Index.sqlite", {{music, MediaRootKind::Music}}, &error);
    ASSERT_TRUE(library);
    library->index().rescanAll();
    ASSERT_TRUE(library->index().waitUntilIdle(60));
    awaitChangeNotice();

    for (bool compact : {false, true}) {
        PVMediaCollectionsViewController& playlists =
            open(PVMediaCollectionsKind::Playlists, library, compact ? Size{375, 667} : Size{1024, 768}, compact);
        EXPECT_FALSE(playlists.dataSource().displaySections());
        EXPECT_FALSE(playlists.dataSource().sectionIndexTitles());
        TableViewCell* row = playlists.tableView()->cellForRow({0, 0});
        ASSERT_TRUE(row);
        EXPECT_EQ(row->accessoryType(),
                  compact ? TableViewCellAccessory::DisclosureIndicator : TableViewCellAccessory::None);
        tap("Night");
        std::vector<std::string> songs;
        const PVMediaDataSource& detail = playlists.itemsViewController().dataSource();
        for (std::size_t r = 0; r < detail.numberOfRowsInSection(0); ++r)
            songs.push_back(detail.entityAtIndexPath({0, static_cast<int>(r)})->valueForKey("title").stringValue());
        EXPECT_EQ(songs, (std::vector<std::string>{"Cinder", "Anchor"})) << "the playlist's own order";
        EXPECT_EQ(playlists.itemsViewController().navigationItem().title(), "Night");
    }

    // The chosen playlist deleted before the next run: that run chooses the first.
    open(PVMediaCollectionsKind::Playlists, library, {1024, 768}, false);
    tap("Night");
    window_->setRootViewController(nullptr);  // leaving saves its choice
    std::filesystem::remove(music + "/Night.m3u8");
    library->index().rescanAll();
    ASSERT_TRUE(library->index().waitUntilIdle(60));
    awaitChangeNotice();
    PVMediaCollectionsViewController& next = open(PVMediaCollectionsKind::Playlists, library, {1024, 768}, false);
    EXPECT_EQ(next.tableView()->indexPathForSelectedRow(), (IndexPath{0, 0}));
    EXPECT_EQ(next.itemsViewController().navigationItem().title(), "Day");
    EXPECT_TRUE(holds(texts(true, 251), "Beacon"));
    EXPECT_FALSE(holds(texts(true, 251), "Cinder"));
}

}  // namespace
}  // namespace mixlo::test
