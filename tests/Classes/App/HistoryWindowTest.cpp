// SPDX-License-Identifier: GPL-3.0-or-later
// The History and Videos sources in MixloApp's window on a display of the
// test's own, full screen: the library's first appearance opens the "Choose Library"
// picker, the user clicks History and sees the sets of the history's index,
// and the choice is stored for the next run.
#include <gtest/gtest.h>

#include <filesystem>

#include "platform/runtime/PropertyList.h"
#include "tests/support/AppWindow.h"

namespace {

using App = mixlo::test::AppWindow;
using LoggedRun = mixlo::test::LoggedRun;

bool writePlist(const mixlo::Value& value, const std::filesystem::path& path) {
    std::filesystem::create_directories(path.parent_path());
    return mixlo::PropertyList::writeFile(value, path.string(), mixlo::PropertyList::Format::XML, nullptr);
}

TEST(HistoryWindow, TheChooseLibraryPickerSwitchesToHistoryWhichListsTheSets) {
    if (!mixlo::test::insideXvfb()) return;
    TempFolder folder;
    const std::filesystem::path home = std::filesystem::path(folder.path()) / "home";
    ASSERT_TRUE(
        writePlist(mixlo::Value(mixlo::Dictionary{{"PVMediaLibraryDisplayMode", mixlo::Value(std::int64_t(1))}}),
                   home / "config/defaults.plist"));
    const std::filesystem::path sets = home / "Documents/.quendra/Sets";
    ASSERT_TRUE(writePlist(mixlo::Value(mixlo::Array{mixlo::Value("Friday Warmup"), mixlo::Value("Saturday Peak")}),
                           sets / "Index.plist"));
    for (const char* name : {"Friday Warmup", "Saturday Peak"})
        ASSERT_TRUE(writePlist(mixlo::Value(mixlo::Dictionary{}), sets / (std::string(name) + ".plist")));

    App app(folder);
    ASSERT_TRUE(app.start()) << app.output();
    app.key("ctrl+l");
    // The first appearance with two sources opens the picker once.
    ASSERT_TRUE(app.waitForRun("Choose Library", 30.0)) << app.runTexts() << app.output();
    const std::optional<LoggedRun> history = app.waitForRun("History", 20.0);
    ASSERT_TRUE(history) << app.runTexts();
    app.click(history->midX(), history->midY());
    EXPECT_TRUE(app.waitForRun("Friday Warmup", 30.0)) << app.runTexts();
    EXPECT_TRUE(app.waitForRun("Saturday Peak", 30.0)) << app.runTexts();
    // Full screen in landscape the Sessions tab is alone, so the bar shows no button.
    EXPECT_TRUE(app.waitForRun("New Session", 20.0)) << app.runTexts();
    ASSERT_TRUE(app.stop()) << app.output();
    EXPECT_EQ(app.stored().get("PVMediaLibraryCurrentSource").int64Value(), 4);
    EXPECT_TRUE(app.stored().get("PVMediaLibraryHasUserSeenSourceSwitcher").boolValue());
}

// The Videos source the same way: picked in "Choose Library", its Featured
// grid lists the program's demo videos by name.
TEST(VideosWindow, TheChooseLibraryPickerSwitchesToVideosWhichShowsTheDemoClips) {
    if (!mixlo::test::insideXvfb()) return;
    TempFolder folder;
    const std::filesystem::path home = std::filesystem::path(folder.path()) / "home";
    ASSERT_TRUE(
        writePlist(mixlo::Value(mixlo::Dictionary{{"PVMediaLibraryDisplayMode", mixlo::Value(std::int64_t(1))}}),
                   home / "config/defaults.plist"));
    App app(folder);
    ASSERT_TRUE(app.start()) << app.output();
    app.key("ctrl+l");
    ASSERT_TRUE(app.waitForRun("Choose Library", 30.0)) << app.runTexts() << app.output();
    const std::optional<LoggedRun> videos = app.waitForRun("Videos", 20.0);
    ASSERT_TRUE(videos) << app.runTexts();
    app.click(videos->midX(), videos->midY());
    EXPECT_TRUE(app.waitForRun("Test Pattern", 30.0)) << app.runTexts();
    EXPECT_TRUE(app.waitForRun("Colour Wheel", 30.0)) << app.runTexts();
    EXPECT_TRUE(app.waitForRun("My Videos", 20.0)) << app.runTexts();
    ASSERT_TRUE(app.stop()) << app.output();
    EXPECT_EQ(app.stored().get("PVMediaLibraryCurrentSource").int64Value(), 3);
}

}  // namespace
