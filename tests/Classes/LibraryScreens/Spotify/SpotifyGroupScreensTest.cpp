// SPDX-License-Identifier: GPL-3.0-or-later
// The streaming tabs as a user sees them: the numbered chart, the saved songs
// heading the playlists, a tapped row's drill-down and its request, the
// lists emptied when the user signs out, the rows' icons, and Browse keeping
// its tree out of sight while its list loads.
#include "Classes/LibraryScreens/PVMediaEntityTableViewCell.h"
#include "Classes/LibraryScreens/PVTSpotifyMediaGroupViewController.h"
#include "Classes/LibraryScreens/PVTSpotifyTreeViewControllers.h"
#include "External/MediaLibrary/MediaLibrary/Model/QUCMediaGroupChildMediaGroupsPresentation.h"
#include "External/MediaLibrary/MediaLibrary/Model/QUCMutableMediaGroup.h"
#include "External/MediaLibrary/MediaLibrary/Spotify/QUCSpotifyBrowseGroup.h"
#include "External/MediaLibrary/MediaLibrary/Spotify/QUCSpotifyMediaObject.h"
#include "External/MediaLibrary/MediaLibrary/Spotify/QUCSpotifyPlaylistGroup.h"
#include "External/MediaLibrary/MediaLibrary/Spotify/QUCSpotifyTypeIdentifiers.h"
#include "tests/Classes/LibraryScreens/Spotify/SpotifyScreensFixture.h"
#include "tests/platform/ui/UiTestSupport.h"

namespace mixlo::test {
namespace {

constexpr const char* kChartPath = "/v1/users/spotify/playlists/4hOKQuZbraPDIfaGbM3lKI";

class SpotifyGroupScreensTest : public SpotifyScreensTest {
protected:
    void servePlaylists() {
        // The followed discover list carries its owner in its address, as such lists do.
        json discover = playlist("d1", "spotifydiscover");
        discover["uri"] = "spotify:user:spotifydiscover:playlist:d1";
        serve("/v1/users/u1/playlists", {playlist("p1"), playlist("starred"), discover});
        serve("/v1/me/tracks", {{{"added_at", "2026-01-01T10:00:00Z"}, {"track", track("s1", "Saved One")}}});
        serve("/v1/users/u1/playlists/p1/tracks", {track("t1", "Copper Sky")});
        serve("/v1/playlists/p1/tracks", {track("t1", "Copper Sky")});
    }
    void serveChart() {
        serve(std::string(kChartPath) + "/tracks",
              {track("c1", "Copper Sky"), track("c2", "Harbour Lights"), track("c3", "Midnight Ferry")});
        api.route("GET", kChartPath, [](const RecordedRequest&) {
            return CannedReply(200, playlist("4hOKQuZbraPDIfaGbM3lKI", "spotify").dump());
        });
    }
    // The colour drawn at the icon's flat field (its pixel (5, 5)) in the row titled `title`.
    std::array<int, 3> iconPixel(TableView& list, const std::string& title) {
        for (int row = 0; row < list.numberOfRows(0); ++row) {
            TableViewCell* cell = list.cellForRow({0, row});
            if (!cell) continue;
            auto* entity = dynamic_cast<PVMediaEntityTableViewCell*>(cell);
            const std::string shown = entity ? entity->detailsView().title() : cell->textLabel().text();
            if (shown != title) continue;
            const Rect icon = cell->imageView().convertRect(cell->imageView().bounds(), nullptr);
            if (icon.size.width < 25) return {-1, -1, -1};  // no icon
            return renderPng(*window, folder)->rgb(int(icon.minX()) + 5, int(icon.minY()) + 5);
        }
        ADD_FAILURE() << "no row " << title;
        return {-1, -1, -1};
    }
    static auto hex(unsigned rgb) {
        return ColorNear(std::array<int, 3>{int(rgb >> 16), int((rgb >> 8) & 255), int(rgb & 255)}, 2);
    }
    // A Browse list of one category ("Moods", holding the playlist "Calm"
    // and the artist "Ann") and one playlist ("Focus"), held loading until
    // the test lets it finish.
    Ref<QUCMutableMediaGroup> heldBrowseList() {
        auto root = make<QUCMutableMediaGroup>();
        root->setPresentationClass(&QUCMediaGroupChildMediaGroupsPresentation::staticClassInfo());
        root->startTask("load");
        auto moods = make<QUCSpotifyStaticBrowseCategoryGroup>(
            Dictionary{{"name", Value(std::string("Moods"))},
                       {"children", Value(Array{Value(Dictionary{
                                        {"name", Value(std::string("Calm"))},
                                        {"type", Value(std::int64_t(1))},
                                        {"playlistURL", Value(std::string("spotify:user:spotify:playlist:calm"))}})})}},
            source.get());
        auto artist = make<QUCMutableMediaGroup>();
        artist->setName("Ann");
        artist->setTypeIdentifier(QUCSpotifyArtistTypeIdentifier);
        artist->setLoaded(true);
        moods->addChildGroup(artist);
        auto focus = make<QUCSpotifyPlaylistGroup>("spotify:user:spotify:playlist:focus", source.get());
        focus->setName("Focus");
        heldChildren = {moods, focus};
        return root;
    }

    TempFolder folder;
    std::vector<Ref<QUCMediaGroup>> heldChildren;
};

TEST_F(SpotifyGroupScreensTest, ChartsAreNumberedAndATappedRowGoesToTheDeckAsAPlaylistChoice) {
    serveChart();
    auto charts = make<PVTSpotifyChartsViewController>();
    charts->setLibrary(&library);
    show(charts);
    ASSERT_TRUE(waitForRun("3. Midnight Ferry"));
    const TextRun* first = run("1. Copper Sky");
    const TextRun* second = run("2. Harbour Lights");
    ASSERT_TRUE(first && second);
    EXPECT_LT(first->box.minY(), second->box.minY());
    EXPECT_EQ(charts->statePersistenceKey(), "spotifyCharts");
    EXPECT_EQ(charts->sortingPersistenceKey(), "spotify");

    tapRun("2. Harbour Lights");
    ASSERT_EQ(library.choices.size(), 1u);
    const auto& choice = library.choices[0];
    auto* chosen = dynamic_cast<QUCSpotifyMediaObject*>(choice.item.get());
    ASSERT_TRUE(chosen);
    EXPECT_EQ(chosen->name(), "Harbour Lights");
    EXPECT_EQ(choice.index, 1u);
    EXPECT_EQ(choice.listSize, 3u);
    EXPECT_EQ(choice.grouping, PVMediaGroupingTypePlaylists);
}

TEST_F(SpotifyGroupScreensTest, PlaylistsListTheSavedSongsFirstPushAPlaylistAndEmptyWhenSignedOut) {
    servePlaylists();
    setScreenIsPhone(true);
    struct Reset {
        ~Reset() { setScreenIsPhone(false); }
    } reset;
    window = make<Window>(Size{375, 667}, 1, std::make_unique<HeadlessBackend>());
    window->setCollectsTextRuns(true);
    auto playlists = make<PVTSpotifyPlaylistsViewController>();
    playlists->setLibrary(&library);
    show(playlists);
    ASSERT_TRUE(waitForRun("Playlist d1"));
    const TextRun* songs = run("Songs");
    ASSERT_TRUE(songs);
    for (const char* name : {"Playlist p1", "Playlist starred", "Playlist d1"}) {
        const TextRun* row = run(name);
        ASSERT_TRUE(row) << name;
        EXPECT_LT(songs->box.minY(), row->box.minY()) << "saved songs first";
    }
    EXPECT_LT(run("Playlist p1")->box.minY(), run("Playlist d1")->box.minY()) << "the server's order";

    tapRun("Playlist p1");
    ASSERT_EQ(navigation->viewControllers().size(), 2u);
    auto* pushed = dynamic_cast<PVTSpotifyMediaGroupViewController*>(navigation->viewControllers().back().get());
    ASSERT_TRUE(pushed);
    EXPECT_EQ(pushed->statePersistenceKey(), "spotifyPlaylistsPlaylist");
    ASSERT_TRUE(waitForRun("Copper Sky"));
    bool askedForTracks = false;
    for (const RecordedRequest& r : api.requests())
        askedForTracks |= r.path.ends_with("/p1/tracks") && r.query.count("limit") &&
                          r.query.find("limit")->second == "100";
    EXPECT_TRUE(askedForTracks);

    // Signed out, the root list drops the user's playlists.
    frames(10);
    navigation->popViewControllerAnimated(false);
    frames(2);
    WeakRef<PVTSpotifyPlaylistsViewController> weakScreen(playlists.get());
    playlists = nullptr;
    manager->clearSession();
    frames(3);
    EXPECT_TRUE(waitFor([&] { return !findTextRun(window->textRuns(), "Playlist p1"); }));
    window->setRootViewController(nullptr);
    navigation = nullptr;
    frames(2);
    EXPECT_FALSE(weakScreen.lock()) << "the tab's screen is let go";
}

TEST_F(SpotifyGroupScreensTest, AtARegularWidthAPlaylistShowsBesideTheTreeAndItsTrackIsAPlaylistChoice) {
    servePlaylists();
    window = make<Window>(Size{1024, 768}, 1, std::make_unique<HeadlessBackend>());
    window->setCollectsTextRuns(true);
    auto playlists = make<PVTSpotifyPlaylistsViewController>();
    playlists->setLibrary(&library);
    show(playlists);
    ASSERT_TRUE(waitForRun("Playlist d1"));
    EXPECT_EQ(playlists->statePersistenceKey(), "spotifyPlaylists");

    tapRun("Playlist p1");
    ASSERT_TRUE(waitForRun("Copper Sky"));
    EXPECT_EQ(navigation->viewControllers().size(), 1u) << "nothing pushed";
    auto& pane = dynamic_cast<PVTSpotifyMediaGroupViewController&>(playlists->mediaGroupViewController());
    EXPECT_EQ(pane.statePersistenceKey(), "spotifyPlaylistsPlaylist");
    EXPECT_EQ(pane.sortingPersistenceKey(), "spotify");
    EXPECT_GT(run("Copper Sky")->box.minX(), playlists->treeView().frame().size.width) << "in the pane";

    tapRun("Copper Sky");
    ASSERT_EQ(library.choices.size(), 1u);
    EXPECT_EQ(library.choices[0].grouping, PVMediaGroupingTypePlaylists);
    EXPECT_EQ(library.choices[0].listSize, 1u);
}

TEST_F(SpotifyGroupScreensTest, ChosenTracksCarryTheGroupingOfTheirGroup) {
    struct Case {
        const char* type;
        std::int32_t grouping;
    } cases[] = {{QUCSpotifyAlbumTypeIdentifier, PVMediaGroupingTypeAlbums},
                 {QUCSpotifyArtistTypeIdentifier, PVMediaGroupingTypeArtists},
                 {QUCSpotifyMatchTypeIdentifier, PVMediaGroupingTypeMatch},
                 {QUCSpotifyPlaylistTypeIdentifier, PVMediaGroupingTypePlaylists},
                 {QUCSpotifyChartsTypeIdentifier, PVMediaGroupingTypePlaylists},
                 {QUCSpotifyUserTracksTypeIdentifier, PVMediaGroupingTypePlaylists}};
    for (const Case& c : cases) {
        auto group = make<QUCMutableMediaGroup>();
        group->setTypeIdentifier(c.type);
        EXPECT_EQ(PVTSpotifyMediaGroupViewController::groupingTypeForGroup(group.get()), c.grouping) << c.type;
    }
}

TEST_F(SpotifyGroupScreensTest, ABrowseFolderStaysAListWhenTheGridIsChosen) {
    UserDefaults::standard().setObject(Value(std::int64_t(1)), "spotifyMediaContentLayout");
    window = make<Window>(Size{1024, 768}, 1, std::make_unique<HeadlessBackend>());
    auto folder = make<PVTSpotiyBrowseFolderViewController>();
    auto plain = make<PVTSpotifyMediaGroupViewController>();
    for (const Ref<PVTSpotifyMediaGroupViewController>& screen :
         {Ref<PVTSpotifyMediaGroupViewController>(folder), plain}) {
        screen->setLibrary(&library);
        window->setRootViewController(screen);
        frames(2);
    }
    EXPECT_EQ(folder->contentLayout(), 0);
    EXPECT_EQ(plain->contentLayout(), 1);
}

TEST_F(SpotifyGroupScreensTest, PlaylistRowsCarryTheIconOfTheirKindAndTheChosenRowItsSelectedTwin) {
    servePlaylists();
    window = make<Window>(Size{1024, 768}, 1, std::make_unique<HeadlessBackend>());
    window->setCollectsTextRuns(true);
    auto playlists = make<PVTSpotifyPlaylistsViewController>();
    playlists->setLibrary(&library);
    show(playlists);
    ASSERT_TRUE(waitForRun("Playlist d1"));
    // Beside the pane the first row, the saved songs, is chosen at first.
    ASSERT_TRUE(waitFor([&] { return playlists->lastSelectedItem() != nullptr; }));
    frames(4);
    const struct {
        std::string row;
        unsigned plain, chosen;
    } rows[] = {{"Songs", 0xb22222, 0xfa8072},
                {"Playlist starred", 0x808000, 0xf0e68c},
                {"Playlist d1", 0xff8c00, 0xffd700},  // followed from the discover account
                {"Playlist p1", 0x4682b4, 0xadd8e6}};
    for (const auto& r : rows)
        EXPECT_THAT(iconPixel(playlists->treeView(), r.row), hex(r.row == "Songs" ? r.chosen : r.plain)) << r.row;

    for (const auto& r : rows) {
        if (r.row == "Songs") continue;
        tapRun(r.row);
        frames(8);
        EXPECT_THAT(iconPixel(playlists->treeView(), r.row), hex(r.chosen)) << "chosen: " << r.row;
        EXPECT_THAT(iconPixel(playlists->treeView(), "Songs"), hex(0xb22222)) << "no longer chosen";
    }
}

TEST_F(SpotifyGroupScreensTest, BrowseHidesItsTreeWithoutASpinnerWhileItsListLoads) {
    window = make<Window>(Size{1024, 768}, 1, std::make_unique<HeadlessBackend>());
    window->setCollectsTextRuns(true);
    auto browse = make<PVTSpotifyBrowseViewController>();
    browse->setLibrary(&library);
    show(browse);
    Ref<QUCMutableMediaGroup> root = heldBrowseList();
    browse->setRootMediaGroup(root);
    frames(4);
    EXPECT_TRUE(browse->treeView().isHidden());
    EXPECT_TRUE(browse->contentContainerView().isHidden());
    EXPECT_FALSE(browse->loadingView().isAnimating()) << "Browse shows no spinner";
    EXPECT_FALSE(run("Moods"));

    root->setChildGroups(heldChildren);
    root->finishTask("load");
    frames(4);
    EXPECT_FALSE(browse->treeView().isHidden());
    EXPECT_FALSE(browse->contentContainerView().isHidden());
    ASSERT_TRUE(run("Moods") && run("Focus"));
    EXPECT_THAT(iconPixel(browse->treeView(), "Moods"), hex(0x9932cc)) << "a category";
    EXPECT_THAT(iconPixel(browse->treeView(), "Focus"), hex(0x4682b4)) << "a playlist";

    // A load that fails shows its error over the list once it ends.
    root->startTask("again");
    frames(2);
    EXPECT_TRUE(browse->treeView().isHidden());
    root->setError(Error::make("QUCSpotifyErrorDomain", 7, "The browse list is unreadable."));
    root->finishTask("again");
    frames(4);
    EXPECT_TRUE(run("The browse list is unreadable."));
    EXPECT_FALSE(browse->loadingView().isAnimating());
}

TEST_F(SpotifyGroupScreensTest, ACategorysFolderMarksItsPlaylistsAndArtists) {
    setScreenIsPhone(true);
    struct Reset {
        ~Reset() { setScreenIsPhone(false); }
    } reset;
    window = make<Window>(Size{375, 667}, 1, std::make_unique<HeadlessBackend>());
    window->setCollectsTextRuns(true);
    auto browse = make<PVTSpotifyBrowseViewController>();
    browse->setLibrary(&library);
    show(browse);
    Ref<QUCMutableMediaGroup> root = heldBrowseList();
    browse->setRootMediaGroup(root);
    root->setChildGroups(heldChildren);
    root->finishTask("load");
    frames(4);
    EXPECT_THAT(iconPixel(browse->treeView(), "Moods"), hex(0x9932cc));

    tapRun("Moods");
    frames(10);
    auto* folder = dynamic_cast<PVTSpotiyBrowseFolderViewController*>(navigation->topViewController());
    ASSERT_TRUE(folder) << "a category pushes its folder";
    ASSERT_TRUE(waitForRun("Calm"));
    EXPECT_THAT(iconPixel(folder->tableView(), "Calm"), hex(0x4682b4)) << "a playlist";
    EXPECT_THAT(iconPixel(folder->tableView(), "Ann"), hex(0x8b4513)) << "an artist";
}

}  // namespace
}  // namespace mixlo::test
