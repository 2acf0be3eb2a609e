// SPDX-License-Identifier: GPL-3.0-or-later
#include <gtest/gtest.h>

#include "External/MediaLibrary/MediaLibrary/Browsing/PVMediaSpotifyTabs.h"

namespace mixlo::test {
namespace {

Value tags(std::initializer_list<std::int64_t> list) {
    Array array;
    for (std::int64_t tag : list) array.push_back(Value(tag));
    return Value(std::move(array));
}

TEST(SpotifyTabs, FollowTheStoredOrderOnlyWhereTheLayoutIsNarrow) {
    const PVMediaTabSituation phone{UserInterfaceIdiom::Phone, UserInterfaceSizeClass::Compact, 375, 1};
    const PVMediaTabSituation padLandscape{UserInterfaceIdiom::Pad, UserInterfaceSizeClass::Regular, 1024, 3};
    const PVMediaTabSituation padPortrait{UserInterfaceIdiom::Pad, UserInterfaceSizeClass::Regular, 768, 1};
    const struct {
        const char* name;
        PVMediaTabSituation situation;
        Value stored;
        PVMediaTabList expected;
    } cases[] = {
        {"nothing stored", phone, Value(), {{20, 21, 22, 23, 24}, 5}},
        {"unknown tags skipped, the rest appended", phone, tags({24, 99, 20}), {{24, 20, 21, 22, 23}, 5}},
        {"a tag stored twice shows once", phone, tags({20, 20, 21}), {{20, 21, 22, 23, 24}, 5}},
        {"not an array", phone, Value("20,21"), {{20, 21, 22, 23, 24}, 5}},
        {"tablet landscape: no Queue tab", padLandscape, tags({24, 20}), {{20, 21, 22, 23}, 10}},
        {"tablet portrait: every tab", padPortrait, tags({24, 20}), {{20, 21, 22, 23, 24}, 10}},
    };
    for (const auto& c : cases) EXPECT_EQ(spotifyTabList(c.situation, c.stored), c.expected) << c.name;
}

TEST(SpotifyTabs, ARestoredIndexMustNameATabAndMatchNeedsACurrentTrack) {
    const std::vector<std::int64_t> shown{24, 20, 21, 22, 23};
    const struct {
        const char* name;
        Value stored;
        bool playing;
        std::optional<std::size_t> expected;
    } cases[] = {
        {"inside", Value(std::int64_t{2}), false, 2},
        {"negative", Value(std::int64_t{-1}), false, std::nullopt},
        {"past the end", Value(std::int64_t{9}), false, std::nullopt},
        {"not a number", Value("2"), false, std::nullopt},
        {"Match without a track gives Charts", Value(std::int64_t{4}), false, 2},
        {"Match with a track", Value(std::int64_t{4}), true, 4},
    };
    for (const auto& c : cases) EXPECT_EQ(spotifyRestoredTabIndex(c.stored, shown, c.playing), c.expected) << c.name;
}

}  // namespace
}  // namespace mixlo::test
