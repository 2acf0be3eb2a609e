// SPDX-License-Identifier: GPL-3.0-or-later
// The media library in MixloApp's window, opened from the keyboard on a
// display of the test's own: the music folder's songs in the popover, a
// search typed into it, and a clicked result loading onto the deck.
#include <gtest/gtest.h>

#include <filesystem>

#include "tests/support/AppWindow.h"
#include "tests/support/TestAudioFile.h"

namespace {

using App = mixlo::test::AppWindow;

TEST(LibraryWindow, CtrlLShowsTheMusicFoldersSongsAndATypedSearchFindsOneToLoad) {
    if (!mixlo::test::insideXvfb()) return;
    TempFolder folder;
    const std::filesystem::path music = std::filesystem::path(folder.path()) / "home/Music";
    std::filesystem::create_directories(music);
    // Untagged files: their names are their titles.
    double frequency = 300;
    for (const char* title : {"Copper Sky", "Harbour Lights", "Midnight Ferry"})
        ASSERT_TRUE(
            mixlo::test::writeSineFile((music / (std::string(title) + ".wav")).string(), {}, frequency += 20, 2.0));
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
    EXPECT_TRUE(mixlo::test::waitFor(
        [&] {
            for (const auto& run : app.runs())
                if (run.text == "3 Songs") return false;
            return true;
        },
        10.0))
        << "the library closes once the song loads";

    // The deck the library opened for (the inactive one, deck 2 at launch)
    // holds that song: the deck state the application stores names its row
    // of the index.
    const std::string database = folder / "home/caches/MediaIndex.sqlite";
    const std::string id = mixlo::test::commandOutput(
        "sqlite3 '" + database +
        "' \"SELECT printf('%016X', id) FROM items WHERE CAST(path AS TEXT) LIKE '%Midnight Ferry.wav'\"");
    ASSERT_FALSE(id.empty());
    // Stored as the ID's 16 hex digits.
    auto storedID = [&] { return app.stored().get("Turntable2State.persistentID").stringValue() + "\n"; };
    EXPECT_TRUE(mixlo::test::waitFor([&] { return storedID() == id; }, 20.0))
        << storedID() << " " << id << mixlo::Value(app.stored()).description();
    ASSERT_TRUE(app.stop()) << app.output();
}

}  // namespace
