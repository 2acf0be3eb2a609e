// SPDX-License-Identifier: GPL-3.0-or-later
// The library's Artists tab in MixloApp's window on a display of the test's
// own, full screen: an artist clicked shows its songs beside the list, a
// song clicked there loads onto the deck, and the next run of the program
// opens the library on the Artists tab with that artist chosen again and
// the queue drawer open as it was left.
#include <gtest/gtest.h>

#include <algorithm>
#include <chrono>
#include <filesystem>
#include <thread>

#include "External/MediaLibrary/MediaLibrary/Browsing/PVMediaCollectionsRules.h"
#include "platform/runtime/PropertyList.h"
#include "tests/platform/media/MediaFixtures.h"
#include "tests/support/AppWindow.h"

namespace {

using App = mixlo::test::AppWindow;
using LoggedRun = mixlo::test::LoggedRun;

// Opens the library with ctrl-l and its Artists tab; true once both artists are listed.
bool openArtists(App& app) {
    app.key("ctrl+l");
    if (!app.waitForRun("Songs", 30.0)) return false;
    std::optional<LoggedRun> tab;
    if (!mixlo::test::waitFor([&] { return (tab = app.lowestRun("Artists")).has_value(); }, 20.0)) return false;
    app.click(tab->midX(), tab->midY());
    return app.waitForRun("Alma", 30.0) && app.waitForRun("Brume", 30.0);
}

// Whether the queue drawer (right of 774 in the 1024-point window) shows the queue's title.
bool drawerShowsQueue(const App& app) {
    for (const LoggedRun& run : app.runs())
        if (run.text == "Queue" && run.x > 774 && run.opacity > 0.99) return true;
    return false;
}

// Whether the detail, right of the master list, shows `title`.
bool detailShows(const App& app, const std::string& title, double masterRight) {
    for (const LoggedRun& run : app.runs())
        if (run.text == title && run.x > masterRight) return true;
    return false;
}

TEST(LibraryCollectionsWindow, AnArtistsSongLoadsFromBesideTheListAndTheArtistIsChosenAgainInTheNextRun) {
    if (!mixlo::test::insideXvfb()) return;
    TempFolder folder;
    const std::filesystem::path music = std::filesystem::path(folder.path()) / "home/Music";
    mixlo::test::makeMediaFile((music / "Anchor.flac").string(), 1, {"Anchor", "Alma", "Tides"});
    mixlo::test::makeMediaFile((music / "Beacon.flac").string(), 1, {"Beacon", "Alma", "Tides"});
    mixlo::test::makeMediaFile((music / "Drift.flac").string(), 1, {"Drift", "Brume", "Quays"});
    // The library opens full screen, where the songs stand beside the artists.
    std::filesystem::create_directories(folder / "home/config");
    // A stored source this build has no container for shows the music folder.
    ASSERT_TRUE(mixlo::PropertyList::writeFile(
        mixlo::Value(mixlo::Dictionary{{"PVMediaLibraryDisplayMode", mixlo::Value(std::int64_t(1))},
                                       {"PVMediaLibraryCurrentSource", mixlo::Value(std::int64_t(7))},
                                       // The picker the first appearance with two sources opens is not wanted here.
                                       {"PVMediaLibraryHasUserSeenSourceSwitcher", mixlo::Value(true)}}),
        folder / "home/config/defaults.plist", mixlo::PropertyList::Format::XML, nullptr));
    const char* key = mixlo::collectionsMember(mixlo::PVMediaCollectionsKind::Artists).stateKey;

    App app(folder);
    ASSERT_TRUE(app.start()) << app.output();
    ASSERT_TRUE(openArtists(app)) << app.runTexts() << app.output();
    const double masterRight = 250;  // points at scale 1: the tablet's master column
    std::optional<LoggedRun> brume;
    for (const LoggedRun& run : app.runs())
        if (run.text == "Brume" && run.x < masterRight) brume = run;
    ASSERT_TRUE(brume) << app.runTexts();
    // The first artist is chosen at first: Alma's songs stand beside the list.
    EXPECT_TRUE(mixlo::test::waitFor([&] { return detailShows(app, "Anchor", masterRight); }, 20.0)) << app.runTexts();
    app.click(brume->midX(), brume->midY());
    ASSERT_TRUE(mixlo::test::waitFor(
        [&] { return detailShows(app, "Drift", masterRight) && !detailShows(app, "Anchor", masterRight); }, 20.0))
        << app.runTexts();
    std::optional<LoggedRun> drift;
    for (const LoggedRun& run : app.runs())
        if (run.text == "Drift" && run.x > masterRight) drift = run;
    ASSERT_TRUE(drift);
    app.click(drift->midX(), drift->midY());
    // The deck the library opened for (the inactive one, deck 2 at launch) holds the song.
    const std::string id = mixlo::test::commandOutput(
        "sqlite3 '" + (folder / "home/caches/MediaIndex.sqlite") +
        "' \"SELECT printf('%X', id) FROM items WHERE CAST(path AS TEXT) LIKE '%Drift.flac'\"");
    ASSERT_FALSE(id.empty());
    EXPECT_TRUE(mixlo::test::waitFor(
        [&] { return app.stored().get("Turntable2State.persistentID").stringValue() + "\n" == id; }, 40.0))
        << mixlo::Value(app.stored()).description();
    // The queue button, 10 points from the tab bar's right end, opens the drawer.
    app.key("ctrl+l");
    // The library slides in: the click waits until the tab bar stands still.
    std::optional<LoggedRun> tab;
    ASSERT_TRUE(mixlo::test::waitFor(
        [&] {
            const std::optional<LoggedRun> before = app.lowestRun("Artists");
            std::this_thread::sleep_for(std::chrono::milliseconds(300));
            tab = app.lowestRun("Artists");
            return before && tab && before->x == tab->x && before->y == tab->y;
        },
        30.0))
        << app.runTexts();
    EXPECT_FALSE(drawerShowsQueue(app)) << "a first start keeps the drawer closed";
    app.click(1024 - 10 - 22, tab->midY() - 10);
    EXPECT_TRUE(mixlo::test::waitFor([&] { return drawerShowsQueue(app); }, 20.0)) << app.runTexts();
    ASSERT_TRUE(app.stop()) << app.output();
    EXPECT_EQ(mixlo::selectedPathFromState(app.stored().get(key)), (mixlo::IndexPath{1, 0}))
        << "the chosen artist, saved when the program resigned";
    EXPECT_EQ(app.stored().get("PVMediaLibraryCurrentSource").int64Value(), 1);
    // Full screen in landscape the tabs are Playlists, Songs, Artists, ...
    const mixlo::Value source = app.stored().get("PViTunesSourceViewController");
    ASSERT_EQ(source.kind(), mixlo::Value::Kind::Dictionary) << mixlo::Value(app.stored()).description();
    EXPECT_EQ(source.dictionaryValue().get("PViTunesSourceSelectedSection").int64Value(), 2);
    EXPECT_TRUE(source.dictionaryValue().get("PVMediaSourceQueueDrawOpen").boolValue());

    // The next run opens on the Artists tab: Brume is chosen again, drawn
    // selected, its song beside the list, with no tab clicked.
    App again(folder);
    ASSERT_TRUE(again.start()) << again.output();
    again.key("ctrl+l");
    ASSERT_TRUE(again.waitForRun("Alma", 30.0) && again.waitForRun("Brume", 30.0))
        << again.runTexts() << again.output();
    EXPECT_TRUE(mixlo::test::waitFor(
        [&] { return detailShows(again, "Drift", masterRight) && !detailShows(again, "Anchor", masterRight); }, 20.0))
        << again.runTexts();
    // The master list's rows (the detail's rows name their artist too).
    std::optional<LoggedRun> chosen, other;
    for (const LoggedRun& run : again.runs()) {
        if (run.x >= masterRight) continue;
        if (run.text == "Brume") chosen = run;
        if (run.text == "Alma") other = run;
    }
    ASSERT_TRUE(chosen && other) << again.runTexts();
    EXPECT_NE(chosen->color, other->color) << "the chosen row's title takes the selection colour";
    EXPECT_TRUE(mixlo::test::waitFor([&] { return drawerShowsQueue(again); }, 20.0))
        << "the drawer left open is open again: " << again.runTexts();
    // Full screen, the tab's own Cancel closes the library.
    const std::optional<LoggedRun> cancel = again.waitForRun("Cancel");
    ASSERT_TRUE(cancel) << again.runTexts();
    again.click(cancel->midX(), cancel->midY());
    EXPECT_TRUE(mixlo::test::waitFor(
        [&] {
            const auto runs = again.runs();
            return std::none_of(runs.begin(), runs.end(), [](const LoggedRun& run) { return run.text == "Alma"; });
        },
        20.0))
        << again.runTexts();
    ASSERT_TRUE(again.stop()) << again.output();
}

}  // namespace
