// SPDX-License-Identifier: GPL-3.0-or-later
// The library's My Files tab in MixloApp's window on a display of the test's
// own: Open... shows the file chooser on the music folder, the file clicked
// there loads onto the deck and heads the list, the list is stored when the
// program ends and the next run shows it again.
#include <gtest/gtest.h>

#include <algorithm>
#include <filesystem>

#include "platform/runtime/PropertyList.h"
#include "tests/platform/media/MediaFixtures.h"
#include "tests/support/AppWindow.h"

namespace {

using App = mixlo::test::AppWindow;
using LoggedRun = mixlo::test::LoggedRun;

bool shows(const App& app, const std::string& text) {
    const auto runs = app.runs();
    return std::any_of(runs.begin(), runs.end(),
                       [&](const LoggedRun& run) { return run.text.find(text) != std::string::npos; });
}

// Opens the library with ctrl-l and its My Files tab; true once Open... shows.
bool openMyFiles(App& app) {
    app.key("ctrl+l");
    if (!app.waitForRun("Songs", 30.0)) return false;
    std::optional<LoggedRun> tab;
    if (!mixlo::test::waitFor([&] { return (tab = app.lowestRun("My Files")).has_value(); }, 20.0)) return false;
    app.click(tab->midX(), tab->midY());
    return app.waitForRun("Open...", 20.0).has_value();
}

// The stored list through plistutil (binary and back), as an array.
mixlo::Array storedList(const TempFolder& folder) {
    std::string file;
    for (const auto& entry : std::filesystem::recursive_directory_iterator(folder / "home"))
        if (entry.path().filename() == "MostRecentMediaDocuments.plist") file = entry.path().string();
    if (file.empty()) return {};
    const std::string binary = folder / "list.bin", xml = folder / "list.xml";
    if (mixlo::test::commandOutput("plistutil -i '" + file + "' -o '" + binary + "' -f bin && plistutil -i '" + binary +
                                   "' -o '" + xml + "' -f xml && echo ok") != "ok\n")
        return {};
    const std::string text = readTextFile(xml);
    const mixlo::Value list = mixlo::PropertyList::fromData(mixlo::Data(text.begin(), text.end()));
    return list.kind() == mixlo::Value::Kind::Array ? list.arrayValue() : mixlo::Array{};
}

TEST(LibraryMyFilesWindow, AFileChosenInTheChooserLoadsOntoTheDeckAndIsListedAgainInTheNextRun) {
    if (!mixlo::test::insideXvfb()) return;
    TempFolder folder;
    const std::filesystem::path music = std::filesystem::path(folder.path()) / "home/Music";
    mixlo::test::makeMediaFile((music / "Harbour.wav").string(), 1, {"Harbour Lights", "Quay", "Docks"});
    std::filesystem::create_directories(folder / "home/config");
    ASSERT_TRUE(mixlo::PropertyList::writeFile(
        mixlo::Value(mixlo::Dictionary{{"PVMediaLibraryDisplayMode", mixlo::Value(std::int64_t(1))},
                                       // The picker the first appearance with two sources opens is not wanted here.
                                       {"PVMediaLibraryHasUserSeenSourceSwitcher", mixlo::Value(true)}}),
        folder / "home/config/defaults.plist", mixlo::PropertyList::Format::XML, nullptr));

    App app(folder);
    ASSERT_TRUE(app.start()) << app.output();
    ASSERT_TRUE(openMyFiles(app)) << app.runTexts() << app.output();
    const std::optional<LoggedRun> open = app.lowestRun("Open...");
    ASSERT_TRUE(open);
    app.click(open->midX(), open->midY());
    const std::optional<LoggedRun> file = app.waitForRun("Harbour.wav", 20.0);
    ASSERT_TRUE(file) << "the chooser lists the music folder: " << app.runTexts();
    app.click(file->midX(), file->midY());
    // The library closes and the deck shows the file's title.
    EXPECT_TRUE(mixlo::test::waitFor([&] { return !shows(app, "Open...") && shows(app, "Harbour Lights"); }, 40.0))
        << app.runTexts() << app.output();
    ASSERT_TRUE(app.stop()) << app.output();
    const mixlo::Array list = storedList(folder);
    ASSERT_EQ(list.size(), 1u) << "the list is written when the program resigns";
    EXPECT_EQ(list[0].dictionaryValue().get("Name").stringValue(), "Harbour Lights")
        << mixlo::Value(list).description();

    // The next run lists the file under My Files.
    App again(folder);
    ASSERT_TRUE(again.start()) << again.output();
    ASSERT_TRUE(openMyFiles(again)) << again.runTexts() << again.output();
    EXPECT_TRUE(again.waitForRun("Harbour Lights", 20.0)) << again.runTexts();
    ASSERT_TRUE(again.stop()) << again.output();
}

// Twelve files picked one after another by typing their paths into the
// chooser: the list keeps the ten latest, newest first, drawn and stored.
TEST(LibraryMyFilesWindow, TwelvePicksLeaveTheTenLatestRows) {
    if (!mixlo::test::insideXvfb()) return;
    TempFolder folder;
    const std::filesystem::path music = std::filesystem::path(folder.path()) / "home/Music";
    auto title = [](int i) { return std::string(i < 10 ? "Pick 0" : "Pick ") + std::to_string(i); };
    for (int i = 1; i <= 12; ++i)
        mixlo::test::makeMediaFile((music / ("p" + std::to_string(i) + ".wav")).string(), 1,
                                   {title(i), "Quay", "Docks"});
    std::filesystem::create_directories(folder / "home/config");
    ASSERT_TRUE(mixlo::PropertyList::writeFile(
        mixlo::Value(mixlo::Dictionary{{"PVMediaLibraryDisplayMode", mixlo::Value(std::int64_t(1))},
                                       {"PVMediaLibraryHasUserSeenSourceSwitcher", mixlo::Value(true)}}),
        folder / "home/config/defaults.plist", mixlo::PropertyList::Format::XML, nullptr));

    App app(folder);
    ASSERT_TRUE(app.start()) << app.output();
    for (int i = 1; i <= 12; ++i) {
        SCOPED_TRACE(title(i));
        ASSERT_TRUE(openMyFiles(app)) << app.runTexts() << app.output();
        const std::optional<LoggedRun> open = app.lowestRun("Open...");
        ASSERT_TRUE(open);
        app.click(open->midX(), open->midY());
        // The path field starts with the music folder's path; a click past its end puts the caret there.
        std::optional<LoggedRun> field;
        ASSERT_TRUE(mixlo::test::waitFor(
            [&] {
                for (const LoggedRun& run : app.runs())
                    if (run.text.find("Music/") != std::string::npos && run.opacity > 0.99) field = run;
                return field.has_value();
            },
            20.0))
            << app.runTexts();
        app.click(field->x + field->width + 12, field->midY());
        app.type("p" + std::to_string(i) + ".wav");
        app.key("Return");
        ASSERT_TRUE(mixlo::test::waitFor([&] { return !shows(app, "Open...") && shows(app, title(i)); }, 40.0))
            << "the library closes and the deck shows the file: " << app.runTexts() << app.output();
    }
    ASSERT_TRUE(openMyFiles(app)) << app.runTexts();
    ASSERT_TRUE(app.waitForRun(title(12), 20.0));
    const std::optional<LoggedRun> open = app.lowestRun("Open...");
    ASSERT_TRUE(open);
    // The rows' titles top to bottom, below the header.
    auto drawnRows = [&] {
        std::vector<std::pair<double, std::string>> rows;
        for (const LoggedRun& run : app.runs())
            if (run.text.rfind("Pick ", 0) == 0 && run.y > open->y) rows.push_back({run.y, run.text});
        std::sort(rows.begin(), rows.end());
        std::vector<std::string> titles;
        for (const auto& row : rows) titles.push_back(row.second);
        return titles;
    };
    std::vector<std::string> latest;
    for (int i = 12; i >= 3; --i) latest.push_back(title(i));
    // The list may be taller than the window: what shows, then what shows
    // once it is scrolled to its end, make the whole list.
    std::vector<std::string> seen = drawnRows();
    ASSERT_FALSE(seen.empty()) << app.runTexts();
    EXPECT_EQ(seen, std::vector<std::string>(latest.begin(), latest.begin() + long(seen.size()))) << app.runTexts();
    const std::vector<std::string> top = seen;
    if (seen.size() < latest.size()) {
        const std::optional<LoggedRun> first = app.lowestRun(top.front());
        ASSERT_TRUE(first);
        for (int i = 0; i < 10; ++i) app.wheel(first->midX(), first->midY(), 5);
        mixlo::test::waitFor(
            [&] {
                const std::vector<std::string> rows = drawnRows();
                return !rows.empty() && rows.back() == latest.back();
            },
            20.0);
        const std::vector<std::string> bottom = drawnRows();
        ASSERT_FALSE(bottom.empty());
        EXPECT_EQ(bottom.back(), latest.back()) << "the oldest kept pick ends the list: " << app.runTexts();
        for (const std::string& row : bottom)
            if (std::find(seen.begin(), seen.end(), row) == seen.end()) seen.push_back(row);
    }
    EXPECT_EQ(seen, latest) << "ten rows, newest first";
    ASSERT_TRUE(app.stop()) << app.output();
    const mixlo::Array list = storedList(folder);
    ASSERT_EQ(list.size(), 10u);
    EXPECT_EQ(list[0].dictionaryValue().get("Name").stringValue(), title(12));
    EXPECT_EQ(list[9].dictionaryValue().get("Name").stringValue(), title(3));
}

}  // namespace
