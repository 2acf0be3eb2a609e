// SPDX-License-Identifier: GPL-3.0-or-later
// The store in MixloApp's window on a display of the test's own: the Videos
// source's Store tab shows the loopback store's chart, the wheel pages it,
// and an item bought there is listed in the Videos source's iTunes tab.
#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>

#include "platform/runtime/PropertyList.h"
#include "tests/platform/media/MediaFixtures.h"
#include "tests/support/AppWindow.h"
#include "tests/support/store/StoreServer.h"

namespace {

using App = mixlo::test::AppWindow;

TEST(StoreWindow, TheVideosStoreTabShowsTheChartAndTheWheelPagesIt) {
    if (!mixlo::test::insideXvfb()) return;
    TempFolder folder;
    const std::filesystem::path home = std::filesystem::path(folder.path()) / "home";
    std::filesystem::create_directories(home / "config");
    // The library as a panel, on the Videos source, whose compact bar lists the Store tab.
    ASSERT_TRUE(mixlo::PropertyList::writeFile(
        mixlo::Value(mixlo::Dictionary{{"PVMediaLibraryDisplayMode", mixlo::Value(std::int64_t(0))},
                                       {"PVMediaLibraryCurrentSource", mixlo::Value(std::int64_t(3))},
                                       {"PVMediaLibraryHasUserSeenSourceSwitcher", mixlo::Value(true)},
                                       {"PViTunesStoreCountryCode", mixlo::Value("us")}}),
        (home / "config/defaults.plist").string(), mixlo::PropertyList::Format::XML, nullptr));
    mixlo::test::StoreServer store;
    const std::string config = store.writeConfiguration(folder.path());

    App app(folder);
    ASSERT_TRUE(app.start({}, {{"MIXLO_STORE_CONFIG", config}})) << app.output();
    app.key("ctrl+l");
    const auto tab = app.waitForRun("Store", 30.0);
    ASSERT_TRUE(tab) << app.runTexts() << app.output();
    app.click(tab->midX(), tab->midY());
    const auto first = app.waitForRun("1. Copper Sky", 30.0);
    ASSERT_TRUE(first) << app.runTexts() << app.output();
    EXPECT_TRUE(app.waitForRun("Tap to preview music videos, provided courtesy of iTunes.", 10.0)) << app.runTexts();

    // Down to the "Loading..." row: the next page is asked for once the list rests there.
    for (int i = 0; i < 60 && store.requestsTo("/us/rss/").size() < 2; ++i) app.wheel(first->midX(), first->midY(), 5);
    ASSERT_TRUE(app.waitForRun("Loading...", 10.0) || store.requestsTo("/us/rss/").size() >= 2) << app.runTexts();
    // The second page's rows follow on.
    bool shown = false;
    for (int i = 0; i < 20 && !shown; ++i) {
        app.wheel(first->midX(), first->midY(), 5);
        shown = app.waitForRun("30. Video 30", 1.0).has_value();
    }
    EXPECT_TRUE(shown) << app.runTexts();
    ASSERT_TRUE(app.stop()) << app.output();
    const auto chart = store.requestsTo("/us/rss/");
    ASSERT_GE(chart.size(), 2u);
    EXPECT_EQ(chart[0].rawPath, "/us/rss/topmusicvideos/limit=25/json");
    EXPECT_EQ(chart[1].rawPath, "/us/rss/topmusicvideos/limit=50/json");
}

std::string fileBytes(const std::string& path) {
    std::ifstream in(path, std::ios::binary);
    return std::string(std::istreambuf_iterator<char>(in), {});
}

TEST(StoreWindow, AnItemBoughtInTheStoreTabIsListedInTheITunesTab) {
    if (!mixlo::test::insideXvfb()) return;
    TempFolder folder;
    const std::filesystem::path home = std::filesystem::path(folder.path()) / "home";
    std::filesystem::create_directories(home / "config");
    std::filesystem::create_directories(home / "Music");
    ASSERT_TRUE(mixlo::PropertyList::writeFile(
        mixlo::Value(mixlo::Dictionary{{"PVMediaLibraryDisplayMode", mixlo::Value(std::int64_t(0))},
                                       {"PVMediaLibraryCurrentSource", mixlo::Value(std::int64_t(3))},
                                       {"PVMediaLibraryHasUserSeenSourceSwitcher", mixlo::Value(true)},
                                       {"PViTunesStoreCountryCode", mixlo::Value("us")}}),
        (home / "config/defaults.plist").string(), mixlo::PropertyList::Format::XML, nullptr));
    mixlo::test::StoreServer store;
    const std::string video = folder / "made.mp4";
    mixlo::test::makeMediaFile(video, 1, {"Copper Sky", "Artist"});
    store.setDownloadBytes(fileBytes(video));
    const std::string config = store.writeConfiguration(folder.path());

    App app(folder);
    ASSERT_TRUE(app.start({}, {{"MIXLO_STORE_CONFIG", config}})) << app.output();
    app.key("ctrl+l");
    const auto tab = app.waitForRun("Store", 30.0);
    ASSERT_TRUE(tab) << app.runTexts() << app.output();
    app.click(tab->midX(), tab->midY());
    const auto title = app.waitForRun("1. Copper Sky", 30.0);
    ASSERT_TRUE(title) << app.runTexts() << app.output();
    const auto header = app.waitForRun("Tap to preview music videos, provided courtesy of iTunes.", 10.0);
    ASSERT_TRUE(header) << app.runTexts();
    std::optional<mixlo::test::LoggedRun> artist;
    for (const auto& run : app.runs())
        if (run.text == "Artist" && run.y > title->y && (!artist || run.y < artist->y)) artist = run;
    ASSERT_TRUE(artist) << app.runTexts();

    // The badge sits at the row's right end, 15 points in, 36 wide; the row's
    // text starts 66 points in and the header is centred on the row.
    const double rowLeft = title->x - 66, rowWidth = 2 * (header->midX() - rowLeft);
    app.click(rowLeft + rowWidth - 15 - 18, (title->midY() + artist->midY()) / 2);
    ASSERT_TRUE(app.waitForRun("$1.99", 30.0)) << app.runTexts() << app.output();
    const auto buy = app.waitForRun("Buy", 10.0);
    ASSERT_TRUE(buy) << app.runTexts();
    app.click(buy->midX(), buy->midY());
    ASSERT_TRUE(app.waitForRun("Purchased", 30.0)) << app.runTexts() << app.output();
    const std::string bought = (home / "Music/Purchased/Artist - Copper Sky.mp4").string();
    EXPECT_EQ(fileBytes(bought), fileBytes(video)) << "the file the store served, whole";
    const auto done = app.waitForRun("Done", 10.0);
    ASSERT_TRUE(done) << app.runTexts();
    app.click(done->midX(), done->midY());

    const auto itunes = app.waitForRun("iTunes", 20.0);
    ASSERT_TRUE(itunes) << app.runTexts();
    app.click(itunes->midX(), itunes->midY());
    EXPECT_TRUE(app.waitForRun("Copper Sky", 30.0)) << app.runTexts() << app.output();
    ASSERT_TRUE(app.stop()) << app.output();
    EXPECT_EQ(store.purchaseCount(), 1);
}

}  // namespace
