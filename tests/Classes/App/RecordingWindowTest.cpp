// SPDX-License-Identifier: GPL-3.0-or-later
// MixloApp on a display of the test's own: the deck screen's record button
// opens the recording panel, whose button starts a mix recording (the panel
// closes) and, on a second visit, stops it; the finished file is listed at
// the top of "Recordings.plist" and of the panel, also after a restart.
#include <gtest/gtest.h>

#include <filesystem>
#include <string>

#include "platform/runtime/PropertyList.h"
#include "tests/support/AppWindow.h"

namespace {

namespace fs = std::filesystem;
using mixlo::test::AppWindow;
using mixlo::test::LoggedRun;

// The record button sits at (882, 18, 72, 28) in the window.
constexpr double kRecordX = 882 + 36, kRecordY = 18 + 14;

// The first fully shown run whose text starts with `prefix`, once one shows.
std::optional<LoggedRun> runStartingWith(const AppWindow& app, const std::string& prefix,
                                         const std::string& except = "", double seconds = 30.0) {
    std::optional<LoggedRun> found;
    mixlo::test::waitFor(
        [&] {
            for (const LoggedRun& run : app.runs())
                if (run.text.rfind(prefix, 0) == 0 && run.text != except && run.opacity > 0.99) {
                    found = run;
                    return true;
                }
            return false;
        },
        seconds, 0.2);
    return found;
}

bool gone(const AppWindow& app, const std::string& text) {
    return mixlo::test::waitFor(
        [&] {
            for (const LoggedRun& run : app.runs())
                if (run.text == text) return false;
            return true;
        },
        20.0, 0.2);
}

TEST(RecordingWindow, TheRecordButtonsPanelRecordsTheMixAndListsTheFile) {
    if (!mixlo::test::insideXvfb()) return;
    TempFolder folder;
    std::string listed;
    {
        AppWindow app(folder);
        ASSERT_TRUE(app.start()) << app.output();
        app.click(kRecordX, kRecordY);
        auto start = app.waitForRun("Start New Audio Recording");
        ASSERT_TRUE(start) << app.output();
        app.click(start->midX(), start->midY());
        ASSERT_TRUE(gone(app, "Start New Audio Recording")) << "the panel closes first";

        // A second visit shows the running recording's time; a tap after its first second stops it.
        // (A click while the closing popover still takes touches closes it; the next one opens the panel.)
        std::optional<LoggedRun> stop;
        for (int attempt = 0; attempt < 3 && !stop; ++attempt) {
            app.click(kRecordX, kRecordY);
            stop = runStartingWith(app, "Stop Recording (", "Stop Recording (00:00)", 10.0);
        }
        ASSERT_TRUE(stop) << app.output();
        app.click(stop->midX(), stop->midY());
        auto row = runStartingWith(app, "Recording ");
        ASSERT_TRUE(row) << app.output();
        listed = row->text;
        EXPECT_TRUE(app.stop()) << app.output();
    }
    const fs::path documents = fs::path(folder / "home") / "Documents";
    const mixlo::Value list = mixlo::PropertyList::readFile((documents / ".quendra" / "Recordings.plist").string());
    ASSERT_FALSE(list.arrayValue().empty());
    const fs::path file = documents / list.arrayValue()[0].stringValue();
    // A long title (a two-digit hour) is drawn cut short with an ellipsis.
    const std::string ellipsis = "\xE2\x80\xA6";
    std::string shown = listed;
    if (shown.ends_with(ellipsis)) shown.resize(shown.size() - ellipsis.size());
    EXPECT_TRUE(file.stem().string().starts_with(shown) && !shown.empty()) << file.stem() << " shown as " << listed;
    const std::string seconds = mixlo::test::commandOutput(
        "ffprobe -v error -show_entries format=duration -of default=nw=1:nk=1 '" + file.string() + "'");
    EXPECT_GE(std::stod(seconds.empty() ? "0" : seconds), 1.0) << seconds;

    // After a restart the panel lists it.
    AppWindow again(folder);
    ASSERT_TRUE(again.start()) << again.output();
    again.click(kRecordX, kRecordY);
    EXPECT_TRUE(again.waitForRun(listed)) << again.output();
    EXPECT_TRUE(again.stop()) << again.output();
}

}  // namespace
