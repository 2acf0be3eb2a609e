// SPDX-License-Identifier: GPL-3.0-or-later
#include <gtest/gtest.h>

#include "External/MediaLibrary/MediaLibrary/Browsing/PVMediaTabLayout.h"

namespace mixlo {
namespace {

constexpr std::int64_t P = PVMediaTabTagPlaylists, Ar = PVMediaTabTagArtists, S = PVMediaTabTagSongs,
                       Q = PVMediaTabTagQueue, Al = PVMediaTabTagAlbums, G = PVMediaTabTagGenres,
                       F = PVMediaTabTagMyFiles;

Value ints(std::initializer_list<std::int64_t> list) {
    Array a;
    for (std::int64_t v : list) a.push_back(Value(v));
    return Value(std::move(a));
}

TEST(PVMediaTabLayout, StoredOrdersKeepEachTabOnceAndAppendTheOthers) {
    Array mixed{Value("2"), Value(9.0), Value(true), Value(std::int32_t{9}), Value(std::int64_t{1})};
    const struct {
        const char* label;
        Value stored;
        std::vector<std::int64_t> order;
    } cases[] = {
        {"absent", Value(), {P, S, Ar, Q, Al, G, F}},
        {"not an array", Value(std::int64_t{9}), {P, S, Ar, Q, Al, G, F}},
        {"empty", Value(Array{}), {P, S, Ar, Q, Al, G, F}},
        {"9, 2 first", ints({9, 2}), {F, S, P, Ar, Q, Al, G}},
        {"unknown tags skipped", ints({6, 7, 8, 12, -1}), {P, S, Ar, Q, Al, G, F}},
        {"a tag named twice", ints({2, 2, 9, 2}), {S, F, P, Ar, Q, Al, G}},
        {"only integers count", Value(mixed), {F, Ar, P, S, Q, Al, G}},
        {"a full re-order", ints({5, 0, 2, 1, 3, 4, 9}), {G, P, S, Ar, Q, Al, F}},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.label);
        EXPECT_EQ(tabOrderFromStoredValue(c.stored), c.order);
    }
}

TEST(PVMediaTabLayout, WideLayoutsShowEveryTabAndNarrowOnesFollowTheStoredOrder) {
    using SC = UserInterfaceSizeClass;
    using I = UserInterfaceIdiom;
    const Value stored = ints({9, 2});
    const std::vector<std::int64_t> all{P, S, Ar, Q, Al, G, F}, landscape{P, S, Ar, Al, G, F},
        narrow{F, S, P, Ar, Q, Al, G};
    const struct {
        const char* label;
        PVMediaTabSituation situation;
        PVMediaTabList list;
    } cases[] = {
        {"phone portrait", {I::Phone, SC::Compact, 375, 1}, {narrow, 5}},
        {"phone landscape, compact", {I::Phone, SC::Compact, 667, 3}, {narrow, 5}},
        {"large phone landscape, regular", {I::Phone, SC::Regular, 736, 4}, {all, 10}},
        {"tablet full screen portrait", {I::Pad, SC::Regular, 768, 1}, {all, 10}},
        {"tablet full screen landscape", {I::Pad, SC::Regular, 1024, 3}, {landscape, 10}},
        {"tablet full screen landscape right", {I::Pad, SC::Regular, 1024, 4}, {landscape, 10}},
        {"tablet 320 popover", {I::Pad, SC::Compact, 320, 3}, {narrow, 5}},
        {"tablet 400 panel", {I::Pad, SC::Compact, 400, 1}, {narrow, 5}},
        {"tablet compact 450", {I::Pad, SC::Compact, 450, 1}, {narrow, 5}},
        {"tablet compact 451, even in landscape", {I::Pad, SC::Compact, 451, 3}, {all, 10}},
        {"tablet unspecified width", {I::Pad, SC::Unspecified, 1024, 3}, {narrow, 5}},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.label);
        EXPECT_EQ(deviceLibraryTabList(c.situation, stored), c.list);
    }
}

TEST(PVMediaTabLayout, TabWidthsAndTheCentredRow) {
    using SC = UserInterfaceSizeClass;
    const struct {
        const char* label;
        SC sizeClass;
        double barWidth;
        std::size_t tabs;
        bool landscape;
        double width, start;
    } cases[] = {
        {"compact phone landscape", SC::Compact, 667, 5, true, 64, 173},
        {"compact 320 panel", SC::Compact, 320, 5, false, 64, 0},
        {"compact overflowing", SC::Compact, 300, 5, false, 64, -10},
        {"regular portrait tablet", SC::Regular, 768, 7, false, 80, 104},
        {"regular landscape tablet", SC::Regular, 1024, 6, true, 80, 272},
        {"unspecified landscape", SC::Unspecified, 600, 4, true, 150, 0},
        {"unspecified portrait", SC::Unspecified, 600, 4, false, 64, 172},
        {"unspecified landscape, no tabs", SC::Unspecified, 600, 0, true, 64, 300},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.label);
        const double w = libraryTabWidth(c.sizeClass, c.barWidth, c.tabs, c.landscape);
        EXPECT_EQ(w, c.width);
        EXPECT_EQ(libraryTabRowStart(c.barWidth, c.tabs, w), c.start);
    }
}

}  // namespace
}  // namespace mixlo
