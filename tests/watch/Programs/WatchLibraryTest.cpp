// SPDX-License-Identifier: GPL-3.0-or-later
// The watch's library beside the real app: the app scans the profile's music
// folder, the watch reads the app's index and loads a chosen song on deck 1.
#include "tests/support/Xvfb.h"
#include "tests/watch/Programs/WatchPrograms.h"

namespace mixlo::test::watchprograms {
namespace {

constexpr const char* kPlaylists = "MXAWLibraryInterfaceController";
constexpr const char* kSongs = "MXAWiTunesPlaylistInterfaceController";

// Waits for a screen's "rows" line of that count.
long waitForRows(WatchProgram& watch, const char* name, int rows, std::size_t from) {
    return watch.waitForLine([=](const json& l) { return screen(name, "rows")(l) && l["value"] == rows; }, from,
                             kStartSeconds);
}

// The library's screens close and the chosen song lands on the app's deck 1,
// the deck the library was opened from; the app keeps its ID when it stops.
void expectArtToneOnDeck1(WatchProgram& watch, ChildGuard& app, const fs::path& dir, const fs::path& art,
                          std::size_t from) {
    const long song = watch.waitForLine(
        [](const json& l) {
            return mirror("turntable1", "song")(l) && l["via"] == "turntableSongInfo1" && l["value"].is_object() &&
                   l["value"]["name"] == "Art Tone";
        },
        from, kStartSeconds);
    ASSERT_GE(song, 0) << readTextFile((dir / "app.log").string());
    // The deck's small artwork, as the app sends it for a library song.
    const json artwork = watch.lines()[std::size_t(song)]["value"]["artwork"];
    ASSERT_TRUE(artwork.is_object());
    EXPECT_GT(artwork["width"].get<int>(), 0);
    EXPECT_LE(artwork["width"].get<int>(), 400);
    for (const char* name : {kSongs, kPlaylists})
        EXPECT_GE(
            watch.waitForLine([=](const json& l) { return screen(name, "presented")(l) && l["value"] == false; }, from),
            0)
            << name;
    const std::string id = indexedIDText(dir, art);
    ASSERT_FALSE(id.empty());
    EXPECT_TRUE(exitedCleanly(watch.stop(SIGTERM)));
    EXPECT_TRUE(exitedCleanly(app.stop(SIGTERM)));
    EXPECT_EQ(plistValue(dir / "config" / "defaults.plist", "print(d['Turntable1State.persistentID'])"), id + "\n");
}

TEST_F(WatchAndApp, TheWatchsLibraryListsByTenAndLoadsTheChosenSongOnTheAppsDeck) {
    const fs::path art = makeMusicFolder(dir / "Music");
    ChildGuard app(startApp());
    ASSERT_GT(app.pid(), 0);
    ASSERT_TRUE(waitForScannedIndex(dir)) << readTextFile((dir / "app.log").string());
    WatchProgram watch(env, dir);
    ASSERT_GE(watch.waitForLine([](const json& l) { return l.value("link", "") == "connected"; }, 0, kStartSeconds), 0);

    watch.send(R"({"press": "MXAWTurntable1InterfaceController.showLibrary"})");
    long at = waitForRows(watch, kPlaylists, 10, 0);
    ASSERT_GE(at, 0);
    for (int rows : {20, 23}) {
        watch.send(R"({"press": "MXAWLibraryInterfaceController.loadMore"})");
        ASSERT_GE(at = waitForRows(watch, kPlaylists, rows, std::size_t(at) + 1), 0) << rows;
    }
    watch.send(R"({"select": {"screen": "MXAWLibraryInterfaceController", "row": 0}})");
    ASSERT_GE(at = waitForRows(watch, kSongs, 10, std::size_t(at) + 1), 0);
    for (int rows : {20, 25}) {
        watch.send(R"({"press": "MXAWiTunesPlaylistInterfaceController.loadMore"})");
        ASSERT_GE(at = waitForRows(watch, kSongs, rows, std::size_t(at) + 1), 0) << rows;
    }
    const long listed = watch.waitForLine(mirror("library", "playlists"));
    ASSERT_GE(listed, 0);
    const json playlists = watch.lines()[std::size_t(listed)]["value"];
    ASSERT_EQ(playlists.size(), 23u);
    EXPECT_EQ(playlists[0], (json{{"name", "list00"}, {"songs", 25}}));

    watch.send(R"({"select": {"screen": "MXAWiTunesPlaylistInterfaceController", "row": 0}})");
    expectArtToneOnDeck1(watch, app, dir, art, std::size_t(at) + 1);
    // The watch read the app's index and moved nothing aside.
    EXPECT_FALSE(fs::exists(dir / "caches/MediaIndex.sqlite.damaged"));
}

// The same by the mouse, on the watch's window under a private display.
TEST_F(WatchAndApp, ClickingTheLibraryAPlaylistAndASongLoadsItOnTheAppsDeck) {
    if (!insideXvfb()) return;
    const fs::path art = makeMusicFolder(dir / "Music");
    ChildGuard app(startApp());
    ASSERT_GT(app.pid(), 0);
    ASSERT_TRUE(waitForScannedIndex(dir)) << readTextFile((dir / "app.log").string());
    WatchProgram watch(env, dir, {"--scale", "2"});
    const std::string xid = findWindowNamed("Mixlo Watch", kStartSeconds);
    ASSERT_FALSE(xid.empty());
    ASSERT_GE(watch.waitForLine([](const json& l) { return l.value("link", "") == "connected"; }, 0, kStartSeconds), 0);

    // Deck 1 is the page left of the mixer; its artwork opens the library.
    commandOutput("xdotool mousemove --sync --window " + xid + " 156 195 key --window " + xid + " Left");
    const auto click = [&](int x, int y) {
        commandOutput("xdotool mousemove --sync --window " + xid + " " + std::to_string(x) + " " + std::to_string(y) +
                      " click 1");
    };
    long at = -1;
    ASSERT_TRUE(waitFor(
        [&] {
            click(96, 158);  // the artwork button at (48, 79) pt, once the page has moved
            at = watch.waitForLine(screen(kPlaylists, "presented"), 0, 1.0);
            return at >= 0;
        },
        kStartSeconds, 0.5));
    ASSERT_GE(at = waitForRows(watch, kPlaylists, 10, std::size_t(at)), 0);
    click(156, 100);  // the first playlist, at (78, 50) pt
    ASSERT_GE(at = waitForRows(watch, kSongs, 10, std::size_t(at) + 1), 0);
    // Its first song, at (78, 40) pt, once the list has slid up.
    const std::size_t shown = std::size_t(at) + 1;
    ASSERT_TRUE(waitFor(
        [&] {
            click(156, 80);
            return watch.waitForLine(screen(kSongs, "presented"), shown, 1.0) >= 0;
        },
        kStartSeconds, 0.5));
    expectArtToneOnDeck1(watch, app, dir, art, std::size_t(at) + 1);
}

}  // namespace
}  // namespace mixlo::test::watchprograms
