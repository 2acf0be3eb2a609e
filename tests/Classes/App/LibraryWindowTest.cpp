// SPDX-License-Identifier: GPL-3.0-or-later
// The media library in MixloApp's window, opened from the keyboard on a
// display of the test's own: the music folder's songs in the popover, a
// search typed into it, a clicked result loading onto the deck, and the
// library keys moving a highlight and loading the highlighted song.
#include <gtest/gtest.h>

#include <algorithm>
#include <chrono>
#include <filesystem>
#include <fstream>
#include <thread>

#include "platform/runtime/PropertyList.h"
#include "tests/support/AppWindow.h"
#include "tests/support/Ocr.h"
#include "tests/support/TestAudioFile.h"

namespace {

using App = mixlo::test::AppWindow;

// The deck state the application stores for deck 2 names the song's row of the index.
void expectDeck2Holds(const App& app, const TempFolder& folder, const std::string& title) {
    const std::string database = folder / "home/caches/MediaIndex.sqlite";
    const std::string id = mixlo::test::commandOutput(
        "sqlite3 '" + database + "' \"SELECT printf('%X', id) FROM items WHERE CAST(path AS TEXT) LIKE '%" + title +
        ".wav'\"");
    ASSERT_FALSE(id.empty());
    // Stored as the ID in hex, without leading zeros.
    auto storedID = [&] { return app.stored().get("Turntable2State.persistentID").stringValue() + "\n"; };
    // Loading under a busy machine may take a while.
    EXPECT_TRUE(mixlo::test::waitFor([&] { return storedID() == id; }, 40.0))
        << storedID() << " " << id << mixlo::Value(app.stored()).description();
}

// Whether the songs' "3 Songs" bar leaves the frames within 10 s.
bool libraryCloses(const App& app) {
    return mixlo::test::waitFor(
        [&] {
            for (const auto& run : app.runs())
                if (run.text == "3 Songs") return false;
            return true;
        },
        10.0);
}

// Starts the program and opens the library with ctrl-l: its songs show.
bool startWithTheLibraryOpen(App& app) {
    if (!app.start()) return false;
    app.key("ctrl+l");
    return app.waitForRun("3 Songs", 30.0).has_value();
}

// The three untagged songs of the tests, their names their titles.
std::filesystem::path writeSongs(const TempFolder& folder) {
    const std::filesystem::path music = std::filesystem::path(folder.path()) / "home/Music";
    std::filesystem::create_directories(music);
    double frequency = 300;
    for (const char* title : {"Copper Sky", "Harbour Lights", "Midnight Ferry"})
        EXPECT_TRUE(
            mixlo::test::writeSineFile((music / (std::string(title) + ".wav")).string(), {}, frequency += 20, 2.0));
    return music;
}

// The Songs bar's title: the upper of the two "Songs" runs ("Songs" is also
// the first tab's name at the panel's foot).
std::optional<mixlo::test::LoggedRun> barTitle(const App& app) {
    std::optional<mixlo::test::LoggedRun> title;
    for (const auto& run : app.runs())
        if (run.text == "Songs" && (!title || run.y < title->y)) title = run;
    return title;
}

// The search button is the first of the bar's right side, 27 points wide as
// the theme button after it, whose middle is 27 points right of where Sort ends.
bool clickSearchButton(App& app) {
    const auto sort = app.waitForRun("Sort");
    const auto title = barTitle(app);
    if (!sort || !title) return false;
    app.click(sort->x + sort->width, title->midY());
    return true;
}

TEST(LibraryWindow, CtrlLShowsTheMusicFoldersSongsAndATypedSearchFindsOneToLoad) {
    if (!mixlo::test::insideXvfb()) return;
    TempFolder folder;
    writeSongs(folder);
    ASSERT_TRUE(mixlo::test::markSourcePickerSeen(folder));
    App app(folder);
    ASSERT_TRUE(app.start()) << app.output();

    app.key("ctrl+l");
    auto count = app.waitForRun("3 Songs", 30.0);
    ASSERT_TRUE(count) << app.output();
    auto ferry = app.waitForRun("Midnight Ferry");
    auto copper = app.waitForRun("Copper Sky");
    ASSERT_TRUE(ferry && copper);
    EXPECT_LT(copper->y, ferry->y) << "A-Z";
    EXPECT_GT(ferry->y, count->y) << "under the bar";

    // The search button (left of the theme button, which ends the bar) puts
    // the search in the tab's place; searching as one types shows the result.
    ASSERT_TRUE(clickSearchButton(app));
    ASSERT_TRUE(app.waitForRun("Search")) << "the bar's placeholder, as the results' title";
    app.type("Midnight");
    // The result row's title run (the field's own run is the bare text).
    std::optional<mixlo::test::LoggedRun> result;
    ASSERT_TRUE(mixlo::test::waitFor(
        [&] {
            bool songsSection = false, list = false;
            result.reset();
            for (const auto& run : app.runs()) {
                songsSection |= run.text == "Songs";
                list |= run.text == "3 Songs" || run.text == "Copper Sky";
                if (run.text.rfind("Midnight", 0) == 0 && run.text != "Midnight") result = run;
            }
            return songsSection && result && !list;
        },
        20.0))
        << [&] {
               std::string texts;
               for (const auto& run : app.runs()) texts += run.text + " | ";
               return texts;
           }();
    app.click(result->midX(), result->midY());
    EXPECT_TRUE(libraryCloses(app)) << "the library closes once the song loads";

    // The deck the library opened for (the inactive one, deck 2 at launch) holds that song.
    expectDeck2Holds(app, folder, "Midnight Ferry");
    ASSERT_TRUE(app.stop()) << app.output();
}

TEST(LibraryWindow, ShiftDownMovesTheHighlightAndReturnLoadsTheHighlightedSong) {
    if (!mixlo::test::insideXvfb()) return;
    TempFolder folder;
    writeSongs(folder);
    ASSERT_TRUE(mixlo::test::markSourcePickerSeen(folder));
    App app(folder);
    ASSERT_TRUE(startWithTheLibraryOpen(app)) << app.output();
    auto harbour = app.waitForRun("Harbour Lights");
    ASSERT_TRUE(harbour);
    app.key("shift+Down");
    app.key("shift+Down");
    // The second row on the tint: probed right of its title.
    const auto [x, y] = std::pair{int(harbour->x + harbour->width) + 20, int(harbour->midY())};
    EXPECT_TRUE(mixlo::test::waitFor(
        [&] {
            const auto rgb = app.capture().rgb(x, y);
            return rgb[0] > 200 && rgb[1] < 100 && rgb[2] < 130;
        },
        10.0))
        << "the highlighted row";
    app.key("Return");
    EXPECT_TRUE(libraryCloses(app)) << "the library closes once the song loads";
    expectDeck2Holds(app, folder, "Harbour Lights");
    ASSERT_TRUE(app.stop()) << app.output();
}

TEST(LibraryWindow, EachRunStartsWithTheSongsUnsorted) {
    if (!mixlo::test::insideXvfb()) return;
    TempFolder folder;
    writeSongs(folder);
    // The last run sorted by title.
    std::filesystem::create_directories(folder / "home/config");
    ASSERT_TRUE(mixlo::PropertyList::writeFile(
        mixlo::Value(mixlo::Dictionary{{"PVMediaItemsSortOption", mixlo::Value(std::int64_t(1))},
                                       {"PVMediaItemsSortDirection", mixlo::Value(true)}}),
        folder / "home/config/defaults.plist", mixlo::PropertyList::Format::XML, nullptr));
    ASSERT_TRUE(mixlo::test::markSourcePickerSeen(folder));
    App app(folder);
    ASSERT_TRUE(startWithTheLibraryOpen(app)) << app.output();
    auto sort = app.waitForRun("Sort");
    ASSERT_TRUE(sort);
    app.click(sort->midX(), sort->midY());
    ASSERT_TRUE(app.waitForRun("Sort songs by:"));
    ASSERT_TRUE(app.waitForRun("Title"));
    for (const auto& run : app.runs()) {
        EXPECT_NE(run.text, "Reset") << "unsorted: nothing to reset";
        EXPECT_NE(run.text, "Title ↑");
    }
    ASSERT_TRUE(app.stop()) << app.output();
    EXPECT_EQ(app.stored().get("PVMediaItemsSortOption").int64Value(), 4);
}

// The count's colour tells the library's theme: dark grey on light, white on dark.
std::optional<bool> countIsLight(const App& app) {
    auto count = app.waitForRun("3 Songs");
    return count ? std::optional<bool>(count->color[0] < 0.5) : std::nullopt;
}

// Clicks the theme button, which ends the library's bar on the right: level
// with the bar's title, its right edge 45 points right of where Sort ends.
// "Songs" is also the first tab's name at the panel's foot: the bar's title is
// the upper run.
bool clickThemeButton(App& app, double scale) {
    const auto sort = app.waitForRun("Sort");
    std::optional<mixlo::test::LoggedRun> title;
    for (const auto& run : app.runs())
        if (run.text == "Songs" && (!title || run.y < title->y)) title = run;
    if (!sort || !title) return false;
    app.click(sort->x + sort->width + (45 - 8 - 10) * scale, title->midY());
    return true;
}

TEST(LibraryWindow, TheThemeButtonTurnsTheLibraryDarkAndStoresIt) {
    if (!mixlo::test::insideXvfb()) return;
    TempFolder folder;
    writeSongs(folder);
    ASSERT_TRUE(mixlo::test::markSourcePickerSeen(folder));
    App app(folder);
    ASSERT_TRUE(startWithTheLibraryOpen(app)) << app.output();
    EXPECT_EQ(countIsLight(app), std::optional<bool>(true));
    ASSERT_TRUE(clickThemeButton(app, 1));
    EXPECT_TRUE(mixlo::test::waitFor([&] { return countIsLight(app) == std::optional<bool>(false); }, 20.0));
    ASSERT_TRUE(app.stop()) << app.output();
    EXPECT_EQ(app.stored().get("PVMediaLibraryThemeStyle").int64Value(), 1);
}

TEST(LibraryWindow, ARunAfterTheDarkThemeWasStoredOpensTheLibraryDark) {
    if (!mixlo::test::insideXvfb()) return;
    TempFolder folder;
    writeSongs(folder);
    std::filesystem::create_directories(folder / "home/config");
    ASSERT_TRUE(mixlo::PropertyList::writeFile(
        mixlo::Value(mixlo::Dictionary{{"PVMediaLibraryThemeStyle", mixlo::Value(std::int64_t(1))}}),
        folder / "home/config/defaults.plist", mixlo::PropertyList::Format::XML, nullptr));
    ASSERT_TRUE(mixlo::test::markSourcePickerSeen(folder));
    App app(folder);
    ASSERT_TRUE(startWithTheLibraryOpen(app)) << app.output();
    EXPECT_EQ(countIsLight(app), std::optional<bool>(false));
    ASSERT_TRUE(app.stop()) << app.output();
}

TEST(LibraryWindow, TheDrawnWindowReadsBackTheSongsInTheirOrderLightAndDarkAndMoreAnalysesThem) {
    if (!mixlo::test::insideXvfb()) return;
    if (!mixlo::test::tesseractInstalled()) GTEST_SKIP() << "tesseract is not installed";
    TempFolder folder;
    const auto music = writeSongs(folder);
    double frequency = 500;
    for (const char* title : {"Granite Steps", "Velvet Engine"})
        ASSERT_TRUE(
            mixlo::test::writeSineFile((music / (std::string(title) + ".wav")).string(), {}, frequency += 20, 2.0));
    ASSERT_TRUE(mixlo::test::markSourcePickerSeen(folder));
    App app(folder);
    constexpr double scale = 2;
    ASSERT_TRUE(app.start({"--scale", "2"})) << app.output();
    app.key("ctrl+l");
    ASSERT_TRUE(app.waitForRun("5 Songs", 30.0)) << app.output();

    // The captured window read in each title's logged box, top to bottom: what the rows show, in their order.
    const std::vector<std::string> titles{"Copper Sky", "Granite Steps", "Harbour Lights", "Midnight Ferry",
                                          "Velvet Engine"};
    // The rows' title runs top to bottom; in sight only: those clear of the tab bar at the library's foot,
    // which covers the last rows when the display is too small for the whole popover.
    auto rowsInLog = [&](bool inSight) {
        const auto runs = app.runs();
        double barTop = 1e9;
        for (const auto& run : runs)
            if (run.text == "Queue") barTop = std::min(barTop, run.y - 36 * scale);
        std::vector<mixlo::test::LoggedRun> rows;
        for (const auto& run : runs)
            if (std::find(titles.begin(), titles.end(), run.text) != titles.end() &&
                (!inSight || run.y + run.height < barTop))
                rows.push_back(run);
        std::sort(rows.begin(), rows.end(), [](const auto& a, const auto& b) { return a.y < b.y; });
        return rows;
    };
    auto boxes = [](const std::vector<mixlo::test::LoggedRun>& rows) {
        std::vector<std::array<double, 3>> out;
        for (const auto& run : rows) out.push_back({run.x, run.y, run.width});
        return out;
    };
    // Captured between two frames that agree with the one before them: nothing moves while it is taken.
    auto readRows = [&] {
        std::vector<std::string> read;
        mixlo::test::waitFor(
            [&] {
                const auto before = rowsInLog(true);
                std::this_thread::sleep_for(std::chrono::milliseconds(400));
                const auto settled = rowsInLog(true);
                if (boxes(before) != boxes(settled)) return false;
                const mixlo::test::XwdImage image = app.capture();
                if (boxes(rowsInLog(true)) != boxes(settled)) return false;
                read.clear();
                for (const auto& run : settled) read.push_back(mixlo::test::ocrLine(image, run, folder.path()));
                return true;
            },
            20.0);
        return read;
    };
    // The first rows of an order, as many as are read (at least three).
    auto firstOf = [](const std::vector<std::string>& order, std::size_t n) {
        EXPECT_GE(n, 3u) << "rows in sight";
        return std::vector<std::string>(order.begin(), order.begin() + std::min(n, order.size()));
    };
    auto logOrderIs = [&](const std::vector<std::string>& order) {
        return mixlo::test::waitFor(
            [&] {
                std::vector<std::string> logged;
                for (const auto& run : rowsInLog(false)) logged.push_back(run.text);
                return logged == order;
            },
            20.0);
    };
    ASSERT_TRUE(logOrderIs(titles));
    auto read = readRows();
    EXPECT_EQ(read, firstOf(titles, read.size())) << "light, A-Z";
    auto count = app.waitForRun("5 Songs");
    ASSERT_TRUE(count);
    EXPECT_EQ(mixlo::test::ocrLine(app.capture(), *count, folder.path()), "5 Songs");

    // Sort by title, then the other way round: the window shows them Z-A.
    auto choose = [&](const std::string& button, const std::string& item) {
        auto at = app.waitForRun(button);
        ASSERT_TRUE(at) << button;
        app.click(at->midX(), at->midY());
        auto chosen = app.waitForRun(item);
        ASSERT_TRUE(chosen) << item;
        app.click(chosen->midX(), chosen->midY());
    };
    choose("Sort", "Title");
    ASSERT_TRUE(app.waitForRun("Sort"));
    choose("Sort", "Title ↑");
    const std::vector<std::string> reversed(titles.rbegin(), titles.rend());
    ASSERT_TRUE(logOrderIs(reversed));
    read = readRows();
    EXPECT_EQ(read, firstOf(reversed, read.size())) << "Z-A, as the sort sheet asked";

    // The theme button turns it dark: read again.
    ASSERT_TRUE(clickThemeButton(app, scale));
    ASSERT_TRUE(mixlo::test::waitFor(
        [&] {
            auto now = app.waitForRun("5 Songs");
            return now && now->color[0] > 0.5;
        },
        20.0))
        << "dark";
    ASSERT_TRUE(logOrderIs(reversed));
    read = readRows();
    EXPECT_EQ(read, firstOf(reversed, read.size())) << "dark";

    // More... offers "Analyze Songs", which opens the analysis panel; it closes itself once the songs are done.
    auto more = app.waitForRun("More...");
    ASSERT_TRUE(more);
    app.click(more->midX(), more->midY());
    auto analyse = app.waitForRun("Analyze Songs");
    ASSERT_TRUE(analyse) << app.output();
    app.click(analyse->midX(), analyse->midY());
    auto hasRun = [&](const std::string& text) {
        for (const auto& run : app.runs())
            if (run.text == text) return true;
        return false;
    };
    EXPECT_TRUE(mixlo::test::waitFor([&] { return hasRun("Analyze Library"); }, 20.0)) << "the panel opens";
    EXPECT_TRUE(mixlo::test::waitFor([&] { return !hasRun("Analyze Library") && hasRun("5 Songs"); }, 60.0))
        << "and closes itself over the library once the batch ends";
    ASSERT_TRUE(app.stop()) << app.output();
}

}  // namespace
