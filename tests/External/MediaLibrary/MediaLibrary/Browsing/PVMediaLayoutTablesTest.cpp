// SPDX-License-Identifier: GPL-3.0-or-later
#include <gtest/gtest.h>

#include "External/MediaLibrary/MediaLibrary/Browsing/PVMediaNavigationButtons.h"
#include "External/MediaLibrary/MediaLibrary/Browsing/PVMediaScrollInsets.h"

namespace mixlo {
namespace {

TEST(PVMediaScrollInsets, ByDeviceModeAndOrientation) {
    struct Case {
        std::string label;
        PVMediaInsetSituation situation;
        std::optional<EdgeInsets> table;
        EdgeInsets items, search;
    };
    PVMediaInsetSituation tablet{.tablet = true, .statusBarHeight = 20};
    auto with = [](PVMediaInsetSituation s, auto change) {
        change(s);
        return s;
    };
    const std::vector<Case> cases{
        {"phone portrait", {.statusBarHeight = 20}, EdgeInsets{64, 0, 48, 0}, {64, 0, 48, 0}, {64, 0, 48, 0}},
        {"phone landscape",
         {.landscape = true, .statusBarHeight = 20},
         EdgeInsets{52, 0, 48, 0},
         {52, 0, 48, 0},
         {52, 0, 48, 0}},
        {"large phone landscape",
         {.landscape = true, .phone6PlusClass = true},
         EdgeInsets{44, 0, 48, 0},
         {44, 0, 48, 0},
         {44, 0, 48, 0}},
        {"tablet popover", tablet, EdgeInsets{44, 0, 55, 0}, {44, 0, 55, 0}, {44, 0, 55, 0}},
        {"tablet full screen",
         with(tablet, [](auto& s) { s.displayMode = 1; }),
         EdgeInsets{64, 0, 55, 0},
         {64, 0, 55, 0},
         {44, 0, 55, 0}},
        {"tablet full screen search look",
         with(tablet,
              [](auto& s) {
                  s.displayMode = 1;
                  s.inPopover = true;
                  s.navigationBarHeight = 0;
              }),
         EdgeInsets{64, 0, 55, 0},
         {20, 0, 55, 0},
         {64, 0, 55, 0}},
        {"tablet, another mode",
         with(tablet, [](auto& s) { s.displayMode = 2; }),
         std::nullopt,
         {44, 0, 55, 0},
         {44, 0, 55, 0}},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.label);
        EXPECT_EQ(tableScrollInsets(c.situation), c.table);
        EXPECT_EQ(itemsScrollInsets(c.situation), c.items);
        EXPECT_EQ(searchScrollInsets(c.situation), c.search);
    }
}

TEST(PVMediaScrollInsets, TheStoreListsKeepOnlyTheBarFullScreen) {
    const std::vector<std::pair<PVMediaInsetSituation, EdgeInsets>> cases{
        {{.tablet = true, .statusBarHeight = 20, .displayMode = 1}, {44, 0, 0, 0}},
        {{.statusBarHeight = 20, .displayMode = 1}, {44, 0, 0, 0}},
        {{.tablet = true, .statusBarHeight = 20}, {44, 0, 55, 0}},
        {{.statusBarHeight = 20}, {64, 0, 48, 0}},
        {{.landscape = true, .statusBarHeight = 20}, {52, 0, 48, 0}},
        {{.landscape = true, .phone6PlusClass = true, .statusBarHeight = 20}, {64, 0, 48, 0}},
    };
    for (std::size_t i = 0; i < cases.size(); ++i) EXPECT_EQ(storeScrollInsets(cases[i].first), cases[i].second) << i;
}

TEST(PVMediaNavigationButtons, SongsTabAndSongsPane) {
    using B = PVMediaNavigationButton;
    struct Case {
        std::string label;
        PVMediaNavigationSituation situation;
        PVMediaNavigationButtons songs, items;
    };
    const std::vector<Case> cases{
        {"phone, compact width",
         {.offersSourceSwitch = true, .preCueing = true},
         {{B::Cancel, B::SourceSwitch}, {B::SearchButton, B::Theme, B::PreviewMode}},
         {{}, {B::SearchButton, B::PreviewMode}}},
        {"tablet popover, regular width",
         {.tablet = true, .regularWidth = true},
         {{B::DisplayMode, B::Theme}, {B::SearchButton, B::GridLayout, B::ListLayout}},
         {{}, {B::SearchButton}}},
        {"tablet full screen, regular width",
         {.tablet = true, .displayMode = 1, .regularWidth = true, .offersSourceSwitch = true, .preCueing = true},
         {{B::Cancel, B::SourceSwitch, B::DisplayMode, B::Theme},
          {B::SearchBar, B::GridLayout, B::ListLayout, B::PreviewMode}},
         {}},
        {"tablet full screen, compact width: theme moves right, no layout buttons",
         {.tablet = true, .displayMode = 1},
         {{B::Cancel}, {B::SearchButton, B::Theme}},
         {{}, {B::SearchButton}}},
        {"inside the More list",
         {.tablet = true, .displayMode = 1, .regularWidth = true, .inMoreList = true, .offersSourceSwitch = true},
         {{}, {B::SearchBar, B::GridLayout, B::ListLayout}},
         {}},
        {"no search item in a pane",
         {.showSearchNavigationItem = false},
         {{B::Cancel}, {B::SearchButton, B::Theme}},
         {}},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.label);
        EXPECT_EQ(songsNavigationButtons(c.situation), c.songs);
        EXPECT_EQ(itemsNavigationButtons(c.situation), c.items);
    }
}

TEST(PVMediaNavigationButtons, VideoGrids) {
    using B = PVMediaNavigationButton;
    struct Case {
        std::string label;
        PVMediaNavigationSituation situation;
        bool camera;
        PVMediaNavigationButtons buttons;
    };
    const std::vector<Case> cases{
        {"tablet popover, one source: no Cancel, no source button",
         {.tablet = true},
         false,
         {{B::DisplayMode}, {B::Theme}}},
        {"phone, compact width", {.offersSourceSwitch = true}, false, {{B::Cancel, B::SourceSwitch}, {B::Theme}}},
        {"phone full screen", {.displayMode = 1}, false, {{B::Cancel}, {B::Theme}}},
        {"tablet full screen, regular width",
         {.tablet = true, .displayMode = 1, .regularWidth = true},
         false,
         {{B::Cancel, B::DisplayMode, B::Theme}, {B::GridLayout, B::ListLayout}}},
        {"tablet popover at regular width: no layout buttons",
         {.tablet = true, .regularWidth = true},
         false,
         {{B::DisplayMode, B::Theme}, {}}},
        {"camera and pre-cueing: the preview mode stays last",
         {.tablet = true, .displayMode = 1, .regularWidth = true, .preCueing = true},
         true,
         {{B::Cancel, B::DisplayMode, B::Theme}, {B::GridLayout, B::ListLayout, B::Camera, B::PreviewMode}}},
        {"camera without pre-cueing ends the right side",
         {.displayMode = 1},
         true,
         {{B::Cancel}, {B::Theme, B::Camera}}},
        {"inside the More list: layout and preview only",
         {.tablet = true,
          .displayMode = 1,
          .regularWidth = true,
          .inMoreList = true,
          .offersSourceSwitch = true,
          .preCueing = true},
         false,
         {{}, {B::GridLayout, B::ListLayout, B::PreviewMode}}},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.label);
        EXPECT_EQ(videosNavigationButtons(c.situation, c.camera), c.buttons);
    }
}

}  // namespace
}  // namespace mixlo
