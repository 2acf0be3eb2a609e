// SPDX-License-Identifier: GPL-3.0-or-later
#include <gtest/gtest.h>

#include "External/MediaLibrary/MediaLibrary/Browsing/PVMediaHistoryTabs.h"

namespace mixlo {
namespace {

constexpr std::int64_t S = PVHistoryTabTagSessions, Q = PVHistoryTabTagQueue;

Value ints(std::initializer_list<std::int64_t> list) {
    Array a;
    for (std::int64_t v : list) a.push_back(Value(v));
    return Value(std::move(a));
}

TEST(PVMediaHistoryTabs, TheLayoutAndTheStoredOrderChooseTheTabs) {
    const PVMediaTabSituation phone{UserInterfaceIdiom::Phone, UserInterfaceSizeClass::Compact, 375, 1};
    const PVMediaTabSituation phoneWide{UserInterfaceIdiom::Phone, UserInterfaceSizeClass::Regular, 736, 3};
    const PVMediaTabSituation tabletCompact{UserInterfaceIdiom::Pad, UserInterfaceSizeClass::Compact, 320, 3};
    const PVMediaTabSituation tabletPortrait{UserInterfaceIdiom::Pad, UserInterfaceSizeClass::Regular, 768, 1};
    const PVMediaTabSituation tabletLandscape{UserInterfaceIdiom::Pad, UserInterfaceSizeClass::Regular, 1024, 4};
    const struct {
        const char* label;
        PVMediaTabSituation situation;
        Value stored;
        PVMediaTabList list;
    } cases[] = {
        {"phone, nothing stored", phone, Value(), {{S, Q}, 5}},
        {"phone, empty order", phone, Value(Array{}), {{S, Q}, 5}},
        {"phone, not an array", phone, Value(std::int64_t{41}), {{S, Q}, 5}},
        {"phone, 41 alone", phone, ints({41}), {{Q, S}, 5}},
        {"phone, 7 then 40", phone, ints({7, 40}), {{S, Q}, 5}},
        {"phone, 41 twice then 40", phone, ints({41, 41, 40}), {{Q, S}, 5}},
        {"phone, strings skipped", phone, Value(Array{Value("41"), Value(std::int64_t{41})}), {{Q, S}, 5}},
        {"regular-width phone keeps the stored order", phoneWide, ints({41}), {{Q, S}, 5}},
        {"tablet in compact width", tabletCompact, ints({41}), {{Q, S}, 5}},
        {"tablet portrait ignores the order", tabletPortrait, ints({41}), {{S, Q}, 10}},
        {"tablet landscape: the queue is in the drawer", tabletLandscape, ints({41}), {{S}, 10}},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.label);
        EXPECT_EQ(historyTabList(c.situation, c.stored), c.list);
    }
}

}  // namespace
}  // namespace mixlo
