// SPDX-License-Identifier: GPL-3.0-or-later
// The store in MixloApp's window on a display of the test's own: the Videos
// source's Store tab shows the loopback store's chart, and the wheel pages it.
#include <gtest/gtest.h>

#include <filesystem>

#include "platform/runtime/PropertyList.h"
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

}  // namespace
