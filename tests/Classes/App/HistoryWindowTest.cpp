// SPDX-License-Identifier: GPL-3.0-or-later
// The History and Videos sources in MixloApp's window on a display of the
// test's own, full screen: the library's first appearance opens the "Choose Library"
// picker, the user clicks History and sees the sets of the history's index,
// and the choice is stored for the next run.
#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>

#include "Classes/Tracks/QOTrackFactory.h"
#include "Classes/Tracks/TrackKeys.h"
#include "External/MediaLibrary/MediaLibrary/FileSystem/QUCFileSystemMediaObject.h"
#include "platform/runtime/PropertyList.h"
#include "tests/support/AppWindow.h"
#include "tests/support/Processes.h"
#include "tests/support/TestAudioFile.h"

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

// A set exported through the export menu's "Save to Folder…" and the folder
// chooser, its path typed, lands in that folder as exactly what Python's csv module
// writes, and the program, quit while the chooser still fades out, exits clean.
TEST(HistoryWindow, ASetSavedToAFolderThroughTheChooserIsWhatPythonsCsvWrites) {
    if (!mixlo::test::insideXvfb()) return;
    TempFolder folder;
    const std::filesystem::path home = std::filesystem::path(folder.path()) / "home";
    ASSERT_TRUE(
        writePlist(mixlo::Value(mixlo::Dictionary{{"PVMediaLibraryDisplayMode", mixlo::Value(std::int64_t(1))},
                                                  {"PVMediaLibraryCurrentSource", mixlo::Value(std::int64_t(4))},
                                                  {"PVMediaLibraryHasUserSeenSourceSwitcher", mixlo::Value(true)}}),
                   home / "config/defaults.plist"));
    const std::filesystem::path sets = home / "Documents/.quendra/Sets";
    ASSERT_TRUE(writePlist(mixlo::Value(mixlo::Array{mixlo::Value("Friday Warmup")}), sets / "Index.plist"));
    // One track played on deck 2, whose name (the file's) a spreadsheet would take for a formula.
    const std::string wav = (home / "Music/-Intro.wav").string();
    std::filesystem::create_directories(home / "Music");
    ASSERT_TRUE(mixlo::test::writeSineFile(wav, {}, 440, 1.0));
    auto media = mixlo::make<mixlo::QUCFileSystemMediaObject>(mixlo::Url::fileURL(wav), nullptr);
    mixlo::Dictionary entry =
        mixlo::QOTrackFactory::archivedTrack(*mixlo::QOTrackFactory::trackForMediaObject(mixlo::Value(media)));
    entry.set(mixlo::kTrackArtistKey, mixlo::Value("Élan"));
    entry.set("Playback Start Time", mixlo::Value(mixlo::Date{1456866309.0}));
    entry.set("Playback Deck Number", mixlo::Value(std::int32_t(2)));
    ASSERT_TRUE(writePlist(mixlo::Value(mixlo::Dictionary{{"tracks", mixlo::Value(mixlo::Array{mixlo::Value(entry)})}}),
                           sets / "Friday Warmup.plist"));

    App app(folder);
    ASSERT_TRUE(app.start()) << app.output();
    app.key("ctrl+l");
    ASSERT_TRUE(app.waitForRun("Friday Warmup", 30.0)) << app.runTexts() << app.output();
    const std::optional<LoggedRun> exportButton = app.waitForRun("Export", 20.0);
    ASSERT_TRUE(exportButton) << app.runTexts();
    app.click(exportButton->midX(), exportButton->midY());
    const std::optional<LoggedRun> save = app.waitForRun("Save to Folder…", 20.0);
    ASSERT_TRUE(save) << app.runTexts();
    app.click(save->midX(), save->midY());
    // The chooser opens at the Documents folder; a path typed over its field's
    // text and Return take another folder.
    ASSERT_TRUE(app.waitForRun("Choose", 20.0)) << app.runTexts();
    const std::filesystem::path exports = std::filesystem::path(folder.path()) / "Exports";
    std::filesystem::create_directories(exports);
    std::optional<LoggedRun> field;
    ASSERT_TRUE(mixlo::test::waitFor(
        [&] {
            for (const LoggedRun& run : app.runs())
                if (run.text == (home / "Documents").string() && run.opacity > 0.99) field = run;
            return field.has_value();
        },
        20.0))
        << app.runTexts();
    app.click(field->midX(), field->midY());
    app.key("ctrl+a");
    app.type(exports.string());
    app.key("Return");
    const std::filesystem::path saved = exports / "Friday Warmup.csv";
    ASSERT_TRUE(mixlo::test::waitFor([&] { return std::filesystem::exists(saved); }, 20.0)) << app.runTexts();
    const bool stopped = app.stop();
    EXPECT_TRUE(stopped) << app.output().substr(0, 3000);

    // Python's csv writer, every field quoted and LF line ends, with a
    // leading apostrophe before what a spreadsheet would run as a formula.
    const std::string script = (std::filesystem::path(folder.path()) / "expected.py").string();
    std::ofstream(script) << "import csv, pathlib, sys\n"
                             "def guard(v):\n"
                             "    return \"'\" + v if v[:1] in ('=', '+', '-', '@', '\\t', '\\r') else v\n"
                             "w = csv.writer(sys.stdout, quoting=csv.QUOTE_ALL, lineterminator='\\n')\n"
                             "w.writerow(['Name', 'Artist', 'URL', 'Start Time', 'Deck'])\n"
                             "w.writerow([guard(sys.argv[2]), guard(sys.argv[3]), pathlib.Path(sys.argv[1]).as_uri(),\n"
                             "            '2016-03-01T21:05:09Z', '2'])\n";
    const std::string expected =
        mixlo::test::commandOutput("PYTHONIOENCODING=utf-8 python3 '" + script + "' '" + wav + "' '-Intro' 'Élan'");
    EXPECT_EQ(expected.rfind("\"Name\",\"Artist\",\"URL\",\"Start Time\",\"Deck\"\n", 0), 0u) << expected;
    EXPECT_EQ(readTextFile(saved), expected);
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
