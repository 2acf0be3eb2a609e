// SPDX-License-Identifier: GPL-3.0-or-later
// The library's tab bar in MixloApp's window on a phone, read back from the
// window's pixels by OCR: the five places of a first start, a tab dragged to
// the top of the More list's Edit, the stored order as another program reads
// it, and the next run's bar in that order.
#include <gtest/gtest.h>

#include <algorithm>
#include <fstream>
#include <sstream>

#include "tests/support/AppWindow.h"

namespace {

using App = mixlo::test::AppWindow;
using LoggedRun = mixlo::test::LoggedRun;

constexpr double kScale = 2;

// The words tesseract reads in the window's row of the bar's titles (the
// height of `title`'s run, widened a little), left to right; words closer
// than a space's width or so make one title ("My Files").
std::vector<std::string> readTabTitles(const App& app, const LoggedRun& title, const TempFolder& folder) {
    const mixlo::test::XwdImage image = app.capture();
    const int y0 = std::max(0, int(title.y) - 4);
    const int y1 = std::min(image.height(), int(title.y + title.height) + 4);
    const std::string file = folder / "tabs.ppm";
    {
        std::ofstream out(file, std::ios::binary);
        out << "P6\n" << image.width() << " " << (y1 - y0) << "\n255\n";
        for (int y = y0; y < y1; ++y)
            for (int x = 0; x < image.width(); ++x)
                for (int c : image.rgb(x, y)) out.put(char(c));
    }
    std::istringstream tsv(mixlo::test::commandOutput("tesseract '" + file + "' stdout --psm 6 tsv 2>/dev/null"));
    struct Word {
        int left, right;
        std::string text;
    };
    std::vector<Word> words;
    std::string line;
    std::getline(tsv, line);  // the column names
    while (std::getline(tsv, line)) {
        std::vector<std::string> cells;
        std::istringstream fields(line);
        for (std::string cell; std::getline(fields, cell, '\t');) cells.push_back(cell);
        if (cells.size() < 12 || cells[0] != "5" || cells[11].empty()) continue;
        const int left = std::stoi(cells[6]);
        words.push_back({left, left + std::stoi(cells[8]), cells[11]});
    }
    std::sort(words.begin(), words.end(), [](const Word& a, const Word& b) { return a.left < b.left; });
    std::vector<std::string> titles;
    int lastRight = -1000;
    for (const Word& word : words) {
        if (!titles.empty() && word.left - lastRight < int(8 * kScale))
            titles.back() += " " + word.text;
        else
            titles.push_back(word.text);
        lastRight = word.right;
    }
    return titles;
}

// Opens the library with ctrl-l; the bar's "More" once it stands still.
std::optional<LoggedRun> openLibrary(App& app) {
    app.key("ctrl+l");
    if (!app.waitForRun("Songs", 30.0)) return std::nullopt;
    std::optional<LoggedRun> more;
    mixlo::test::waitFor([&] { return (more = app.lowestRun("More")).has_value(); }, 20.0);
    return more;
}

TEST(LibraryTabsWindow, ThePhonesTabTitlesReadBackAndATabMovedInTheMoreListLeadsTheNextRun) {
    if (!mixlo::test::insideXvfb()) return;
    if (mixlo::test::commandOutput("command -v tesseract").empty()) GTEST_SKIP() << "tesseract is not installed";
    TempFolder folder;
    ASSERT_TRUE(mixlo::test::markSourcePickerSeen(folder));
    App app(folder);
    ASSERT_TRUE(app.start({"--phone", "--scale", "2"})) << app.output();
    std::optional<LoggedRun> more = openLibrary(app);
    ASSERT_TRUE(more) << app.runTexts() << app.output();
    EXPECT_EQ(readTabTitles(app, *more, folder),
              (std::vector<std::string>{"Playlists", "Songs", "Artists", "Queue", "More"}));

    // More, Edit, and My Files dragged by its grip (at the row's right end) to the top.
    app.click(more->midX(), more->midY());
    const std::optional<LoggedRun> edit = app.waitForRun("Edit");
    ASSERT_TRUE(edit) << app.runTexts();
    app.click(edit->midX(), edit->midY());
    ASSERT_TRUE(app.waitForRun("Done")) << app.runTexts();
    // The rows, not the bar's own titles, once they stand still: they slide as
    // the list turns to editing.
    const auto rows = [&](const LoggedRun& run) { return run.y < more->y - 40 * kScale; };
    const std::optional<LoggedRun> files = app.waitForRun("My Files", 20.0, rows);
    const std::optional<LoggedRun> first = app.waitForRun("Playlists", 20.0, rows);
    ASSERT_TRUE(files && first) << app.runTexts();
    const double grip = app.capture().width() - 20 * kScale;
    // The last row runs under the bar: it is taken by its upper part.
    app.drag(grip, files->y - 2 * kScale, grip, first->y - 4 * kScale);
    ASSERT_TRUE(app.waitForMove("My Files", files->y))
        << "grip x " << grip << ", My Files at " << files->x << "," << files->y << ", Playlists at " << first->y;
    ASSERT_TRUE(app.stop()) << app.output();
    const mixlo::Value order = app.stored().get("PVMediaLibraryTabBarItemOrder");
    ASSERT_EQ(order.kind(), mixlo::Value::Kind::Array) << mixlo::Value(app.stored()).description();
    std::vector<std::int64_t> tags;
    for (const mixlo::Value& tag : order.arrayValue()) tags.push_back(tag.int64Value());
    EXPECT_EQ(tags, (std::vector<std::int64_t>{9, 0, 2, 1, 3, 4, 5}));

    App again(folder);
    ASSERT_TRUE(again.start({"--phone", "--scale", "2"})) << again.output();
    more = openLibrary(again);
    ASSERT_TRUE(more) << again.runTexts() << again.output();
    EXPECT_EQ(readTabTitles(again, *more, folder),
              (std::vector<std::string>{"My Files", "Playlists", "Songs", "Artists", "More"}));
    ASSERT_TRUE(again.stop()) << again.output();
}

}  // namespace
