// SPDX-License-Identifier: GPL-3.0-or-later
// The media library in MixloApp's window, opened from the keyboard on a
// display of the test's own: the music folder's songs in the popover, a
// search typed into it, a clicked result loading onto the deck, and the
// library keys moving a highlight and loading the highlighted song.
#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>

#include "platform/runtime/PropertyList.h"
#include "tests/support/AppWindow.h"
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

TEST(LibraryWindow, CtrlLShowsTheMusicFoldersSongsAndATypedSearchFindsOneToLoad) {
    if (!mixlo::test::insideXvfb()) return;
    TempFolder folder;
    writeSongs(folder);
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

    // Searching as one types: the result shows in place of the list.
    auto search = app.waitForRun("Search");
    ASSERT_TRUE(search);
    app.click(search->midX(), search->midY());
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

TEST(LibraryWindow, TheThemeButtonTurnsTheLibraryDarkAndStoresIt) {
    if (!mixlo::test::insideXvfb()) return;
    TempFolder folder;
    writeSongs(folder);
    App app(folder);
    ASSERT_TRUE(startWithTheLibraryOpen(app)) << app.output();
    EXPECT_EQ(countIsLight(app), std::optional<bool>(true));
    // In the panel the theme button ends the bar on the right: the bar's middle is the
    // title's, its right edge 45 points right of where Sort ends.
    // "Songs" is also the first tab's name at the panel's foot: the bar's title is the upper run.
    auto sort = app.waitForRun("Sort");
    ASSERT_TRUE(sort);
    std::optional<mixlo::test::LoggedRun> title;
    for (const auto& run : app.runs())
        if (run.text == "Songs" && (!title || run.y < title->y)) title = run;
    ASSERT_TRUE(title);
    app.click(sort->x + sort->width + 45 - 8 - 10, title->midY());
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
    App app(folder);
    ASSERT_TRUE(startWithTheLibraryOpen(app)) << app.output();
    EXPECT_EQ(countIsLight(app), std::optional<bool>(false));
    ASSERT_TRUE(app.stop()) << app.output();
}

// What tesseract reads, as one line, from the window's pixels in a logged
// run's box (widened by a few pixels): the drawn text, not the log's.
std::string ocr(const mixlo::test::XwdImage& image, const mixlo::test::LoggedRun& run, const TempFolder& folder) {
    const int margin = 6;
    const int x0 = std::max(0, int(run.x) - margin), y0 = std::max(0, int(run.y) - margin);
    const int x1 = std::min(image.width(), int(std::ceil(run.x + run.width)) + margin);
    const int y1 = std::min(image.height(), int(std::ceil(run.y + run.height)) + margin);
    if (x1 <= x0 || y1 <= y0) return {};
    const std::string file = folder / "run.ppm";
    {
        std::ofstream out(file, std::ios::binary);
        out << "P6\n" << (x1 - x0) << " " << (y1 - y0) << "\n255\n";
        for (int y = y0; y < y1; ++y)
            for (int x = x0; x < x1; ++x)
                for (int c : image.rgb(x, y)) out.put(char(c));
    }
    std::string text = mixlo::test::commandOutput("tesseract '" + file + "' stdout --psm 7 2>/dev/null");
    while (!text.empty() && std::isspace(static_cast<unsigned char>(text.back()))) text.pop_back();
    return text;
}

TEST(LibraryWindow, TheDrawnWindowReadsBackTheSongsAndMoreAnalysesThem) {
    if (!mixlo::test::insideXvfb()) return;
    if (mixlo::test::commandOutput("command -v tesseract").empty()) GTEST_SKIP() << "tesseract is not installed";
    TempFolder folder;
    writeSongs(folder);
    App app(folder);
    ASSERT_TRUE(app.start({"--scale", "2"})) << app.output();
    app.key("ctrl+l");
    ASSERT_TRUE(app.waitForRun("3 Songs", 30.0)) << app.output();

    // The captured window, read in each logged box, says what the log says.
    std::vector<mixlo::test::LoggedRun> shown;
    for (const char* text : {"3 Songs", "Copper Sky", "Harbour Lights", "Midnight Ferry"}) {
        auto run = app.waitForRun(text);
        ASSERT_TRUE(run) << text;
        shown.push_back(*run);
    }
    const mixlo::test::XwdImage image = app.capture();
    ASSERT_TRUE(image.ok()) << image.error();
    for (const auto& run : shown) EXPECT_EQ(ocr(image, run, folder), run.text);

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
    EXPECT_TRUE(mixlo::test::waitFor([&] { return !hasRun("Analyze Library") && hasRun("3 Songs"); }, 60.0))
        << "and closes itself over the library once the batch ends";
    ASSERT_TRUE(app.stop()) << app.output();
}

}  // namespace
