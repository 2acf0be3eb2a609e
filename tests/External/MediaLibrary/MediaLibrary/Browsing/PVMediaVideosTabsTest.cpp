// SPDX-License-Identifier: GPL-3.0-or-later
#include <gtest/gtest.h>

#include "External/MediaLibrary/MediaLibrary/Browsing/PVMediaVideosTabs.h"

namespace mixlo {
namespace {

constexpr std::int64_t F = PVVideosTabTagFeatured, I = PVVideosTabTagiTunes, M = PVVideosTabTagMyVideos,
                       Q = PVVideosTabTagQueue, S = PVVideosTabTagStore;

Value ints(std::initializer_list<std::int64_t> list) {
    Array a;
    for (std::int64_t v : list) a.push_back(Value(v));
    return Value(std::move(a));
}

TEST(PVMediaVideosTabs, TheLayoutTheStoredOrderAndTheStoreChooseTheTabs) {
    const PVMediaTabSituation phone{UserInterfaceIdiom::Phone, UserInterfaceSizeClass::Compact, 375, 1};
    const PVMediaTabSituation tabletPortrait{UserInterfaceIdiom::Pad, UserInterfaceSizeClass::Regular, 768, 1};
    const PVMediaTabSituation tabletLandscape{UserInterfaceIdiom::Pad, UserInterfaceSizeClass::Regular, 1024, 3};
    const PVMediaTabSituation phoneWideLandscape{UserInterfaceIdiom::Phone, UserInterfaceSizeClass::Regular, 736, 4};
    const struct {
        const char* label;
        PVMediaTabSituation situation;
        Value stored;
        bool store;
        PVMediaTabList list;
    } cases[] = {
        {"compact, nothing stored", phone, Value(), true, {{F, I, M, Q, S}, 5}},
        {"compact, no store class", phone, Value(), false, {{F, I, M, Q}, 5}},
        {"compact, 23 then 20", phone, ints({23, 20}), true, {{Q, F, I, M, S}, 5}},
        {"compact, 24 and 0 skipped", phone, ints({24, 0, 22}), true, {{M, F, I, Q, S}, 5}},
        {"compact, the store's tag without a store", phone, ints({25, 21}), false, {{I, F, M, Q}, 5}},
        {"compact, repeats and strings skipped",
         phone,
         Value(Array{Value("23"), Value(std::int64_t{21}), Value(std::int64_t{21})}),
         true,
         {{I, F, M, Q, S}, 5}},
        {"regular portrait ignores the order", tabletPortrait, ints({23}), true, {{F, I, M, Q, S}, 10}},
        {"regular landscape: queue and store at the bar's ends", tabletLandscape, ints({23}), true, {{F, I, M}, 10}},
        {"any regular landscape", phoneWideLandscape, Value(), false, {{F, I, M}, 10}},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.label);
        EXPECT_EQ(videosTabList(c.situation, c.stored, c.store), c.list);
    }
}

}  // namespace
}  // namespace mixlo
