// SPDX-License-Identifier: GPL-3.0-or-later
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "External/MediaLibrary/MediaLibrary/Browsing/PVSpotifyNavigationButtons.h"

namespace mixlo {
namespace {

using B = PVMediaNavigationButton;

TEST(PVSpotifyNavigationButtons, TabsListsAndMatch) {
    struct Case {
        std::string label;
        PVMediaNavigationSituation situation;
        PVMediaNavigationButtons playlists, charts, list, match;
    };
    const PVMediaNavigationSituation tabletFull{
        .tablet = true, .displayMode = 1, .regularWidth = true, .preCueing = true};
    PVMediaNavigationSituation inMore = tabletFull;
    inMore.inMoreList = true;
    inMore.offersSourceSwitch = true;
    const std::vector<Case> cases{
        {"phone: Cancel, the search button, the theme on the right",
         {},
         {{B::Cancel}, {B::SearchButton, B::Theme}},
         {{B::Cancel}, {B::SearchButton, B::Theme}},
         {{}, {B::SearchButton}},
         {{B::Cancel}, {B::SearchButton, B::Theme}}},
        {"tablet full screen, pre-cueing: the bar, grid and list; Charts ends with the preview mode",
         tabletFull,
         {{B::Cancel, B::DisplayMode, B::Theme}, {B::SearchBar, B::GridLayout, B::ListLayout, B::PreviewMode}},
         {{B::Cancel, B::DisplayMode, B::Theme}, {B::SearchBar, B::GridLayout, B::ListLayout, B::PreviewMode}},
         {{}, {B::SearchBar}},
         {{B::Cancel, B::DisplayMode, B::Theme}, {B::SearchBar, B::PreviewMode}}},
        {"tablet popover at regular width: the search button, no Cancel",
         {.tablet = true, .regularWidth = true, .offersSourceSwitch = true},
         {{B::SourceSwitch, B::DisplayMode, B::Theme}, {B::SearchButton, B::GridLayout, B::ListLayout}},
         {{B::SourceSwitch, B::DisplayMode, B::Theme}, {B::SearchButton, B::GridLayout, B::ListLayout}},
         {{}, {B::SearchBar}},
         {{B::SourceSwitch, B::DisplayMode, B::Theme}, {B::SearchButton}}},
        {"inside the More list: no Cancel, source, display mode or theme; Charts keeps its preview mode",
         inMore,
         {{}, {B::SearchBar, B::GridLayout, B::ListLayout, B::PreviewMode}},
         {{}, {B::SearchBar, B::GridLayout, B::ListLayout, B::PreviewMode}},
         {{}, {B::SearchBar}},
         {{}, {B::SearchBar, B::PreviewMode}}},
        {"phone pre-cueing: the list shows the preview mode after its search button",
         {.preCueing = true},
         {{B::Cancel}, {B::SearchButton, B::Theme}},
         {{B::Cancel}, {B::SearchButton, B::Theme, B::PreviewMode}},
         {{}, {B::SearchButton, B::PreviewMode}},
         {{B::Cancel}, {B::SearchButton, B::Theme, B::PreviewMode}}},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.label);
        EXPECT_EQ(spotifyTabNavigationButtons(c.situation, PVSpotifyTab::Playlists), c.playlists);
        EXPECT_EQ(spotifyTabNavigationButtons(c.situation, PVSpotifyTab::Browse), c.playlists);
        EXPECT_EQ(spotifyTabNavigationButtons(c.situation, PVSpotifyTab::Charts), c.charts);
        EXPECT_EQ(spotifyGroupNavigationButtons(c.situation, true), c.list);
        EXPECT_EQ(spotifyMatchNavigationButtons(c.situation), c.match);
    }
    // The search results and what is pushed from them carry nothing.
    EXPECT_EQ(spotifyGroupNavigationButtons(tabletFull, false), PVMediaNavigationButtons{});
}

}  // namespace
}  // namespace mixlo
