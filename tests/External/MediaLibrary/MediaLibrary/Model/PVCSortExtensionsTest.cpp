// SPDX-License-Identifier: GPL-3.0-or-later
#include <gtest/gtest.h>

#include <algorithm>
#include <functional>

#include "External/MediaLibrary/MediaLibrary/Model/PVCSortExtensions.h"
#include "platform/runtime/UserDefaults.h"
#include "tests/support/TestHome.h"

namespace mixlo {
namespace {

using Compare = std::function<PVCComparisonResult(const Value&, const Value&, bool)>;

// Sorts as a sort descriptor does: the comparison gets the direction, and a
// descending sort reverses its answers.
std::vector<std::int64_t> sorted(std::vector<std::int64_t> values, const Compare& compare, bool ascending) {
    std::stable_sort(values.begin(), values.end(), [&](std::int64_t a, std::int64_t b) {
        PVCComparisonResult r = compare(Value(a), Value(b), ascending);
        return ascending ? r == PVCComparisonResult::OrderedAscending : r == PVCComparisonResult::OrderedDescending;
    });
    return values;
}

TEST(PVCSortExtensions, TempoAndKeyOrders) {
    test::TestHome home;
    const Compare keyCompare = [](const Value& a, const Value& b, bool ascending) {
        return mixlo::keyCompare(a, b, ascending);
    };
    struct Case {
        std::string label;
        Compare compare;
        bool circle, ascending;
        std::vector<std::int64_t> in, out;
    };
    const Case cases[] = {
        {"tempo up", bpmCompare, false, true, {120, -1, 90}, {90, 120, -1}},
        {"tempo down", bpmCompare, false, false, {120, -1, 90}, {120, 90, -1}},
        {"keys on the circle", keyCompare, true, true, {4, 14, 0, 1}, {0, 1, 14, 4}},
        {"keys on the circle, down", keyCompare, true, false, {4, -1, 14, 0, 1}, {4, 14, 1, 0, -1}},
        {"keys by number", keyCompare, false, true, {4, 14, 0, 1, -1}, {0, 1, 4, 14, -1}},
        {"unknown keys last on the circle", keyCompare, true, true, {-1, 4, -1, 0}, {0, 4, -1, -1}},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.label);
        UserDefaults::standard().setObject(Value(c.circle), "MXSortKeysInCircleOfFifth");
        EXPECT_EQ(sorted(c.in, c.compare, c.ascending), c.out);
    }
    EXPECT_EQ(bpmCompare(Value(120.5), Value(120), true), PVCComparisonResult::OrderedDescending);
    EXPECT_EQ(keyMatchCompare(Value(4), Value(5)), PVCComparisonResult::OrderedSame);
    EXPECT_EQ(keyMatchCompare(Value(4), Value(6)), PVCComparisonResult::OrderedAscending);
    EXPECT_EQ(keyMatchCompare(Value(7), Value(2)), PVCComparisonResult::OrderedDescending);
}

}  // namespace
}  // namespace mixlo
