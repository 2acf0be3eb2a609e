// SPDX-License-Identifier: GPL-3.0-or-later
#include <gtest/gtest.h>

#include <cmath>
#include <initializer_list>

#include "Classes/Model/QOSyncUtilities.h"

namespace mixlo {
namespace {

Value times(std::initializer_list<double> list) {
    Array a;
    for (double v : list) a.push_back(Value(v));
    return Value(std::move(a));
}

struct SearchCase {
    const char* what;
    Value array;
    float time;
    std::int64_t index[5];  // flags 0 nearest, 1 previous, 2 previous or equal, 3 next, 4 next or equal
};

const Value kBeats = times({0.5, 1.0, 1.5, 2.0});

class QOSyncSearch : public testing::TestWithParam<SearchCase> {};

TEST_P(QOSyncSearch, SelectsTheElementOfEachFlag) {
    const SearchCase& c = GetParam();
    const auto& a = c.array.kind() == Value::Kind::Array ? c.array.arrayValue() : Array{};
    for (std::int32_t flag = 0; flag < 5; ++flag) {
        const std::int64_t k = c.index[flag];
        EXPECT_EQ(QOSyncUtilities::indexOfNearestTimeInArray(c.array, flag, c.time), k) << c.what << ", flag " << flag;
        // Without an index, or more than 5 s away, the time answers itself.
        float expected = c.time;
        if (k >= 0 && std::fabs(a[k].floatValue() - c.time) <= 5.0f) expected = a[k].floatValue();
        EXPECT_FLOAT_EQ(QOSyncUtilities::nearestTimeInArray(c.array, flag, c.time), expected)
            << c.what << ", flag " << flag;
    }
    // Unknown flags search the nearest element.
    EXPECT_EQ(QOSyncUtilities::indexOfNearestTimeInArray(c.array, 7, c.time), c.index[0]) << c.what;
    EXPECT_EQ(QOSyncUtilities::indexOfNearestTimeInArray(c.array, -1, c.time), c.index[0]) << c.what;
}

INSTANTIATE_TEST_SUITE_P(
    Cases, QOSyncSearch,
    testing::Values(SearchCase{"between beats", kBeats, 1.2f, {1, 1, 1, 2, 2}},
                    SearchCase{"exactly between: the earlier wins", kBeats, 1.25f, {1, 1, 1, 2, 2}},
                    SearchCase{"just below a beat counts as on it", kBeats, 0.995f, {1, 0, 1, 2, 1}},
                    SearchCase{"on a beat", kBeats, 1.5f, {2, 1, 2, 3, 2}},
                    SearchCase{"just past a beat is after it", kBeats, 1.005f, {1, 1, 1, 2, 2}},
                    // The previous beat is strictly before, also on the last beat.
                    SearchCase{"on the last beat", kBeats, 2.0f, {3, 2, 3, -1, 3}},
                    SearchCase{"after the last beat", kBeats, 2.3f, {3, 3, 3, -1, -1}},
                    SearchCase{"barely after the last beat", kBeats, 2.005f, {3, 3, 3, -1, 3}},
                    SearchCase{"before the first beat", kBeats, 0.2f, {0, -1, -1, 0, 0}},
                    SearchCase{"on the first beat", kBeats, 0.5f, {0, -1, 0, 0, 0}},
                    SearchCase{"at time zero", kBeats, 0.0f, {0, -1, -1, 0, 0}},
                    SearchCase{"beats too far away", times({10.0, 20.0}), 2.0f, {0, -1, -1, 0, 0}},
                    SearchCase{"empty array", times({}), 1.0f, {-1, -1, -1, -1, -1}},
                    SearchCase{"nil array", Value(), 1.0f, {-1, -1, -1, -1, -1}},
                    SearchCase{"last time zero", times({0.0, 0.0}), 1.0f, {1, 1, 1, -1, -1}},
                    SearchCase{"negative times", times({-3.0, -2.0, -1.0}), 1.0f, {2, 2, 2, -1, -1}},
                    SearchCase{
                        "estimate overshoots on uneven beats", times({1.0, 9.7, 9.8, 10.0}), 5.0f, {0, 0, 0, 1, 1}}),
    [](const auto& info) { return "case" + std::to_string(info.index); });

TEST(QOSyncUtilities, DownBeatsStepThroughTheBars) {
    Array beats;
    for (int i = 0; i < 16; ++i) beats.push_back(Value(0.5 * i));
    const Value all(beats);
    auto indexes = [&](const Value& downBeats) {
        std::vector<int> out;
        for (const Value& v : downBeats.arrayValue()) out.push_back(static_cast<int>(v.floatValue() / 0.5f + 0.5f));
        return out;
    };
    EXPECT_EQ(indexes(QOSyncUtilities::downBeatsFromArray(all, 1, 4)), (std::vector<int>{1, 5, 9, 13}));
    EXPECT_EQ(indexes(QOSyncUtilities::downBeatsFromArray(all, 0, 3)), (std::vector<int>{0, 3, 6, 9, 12, 15}));
    // A bar of no beats (or fewer) would never advance: it counts as four.
    EXPECT_EQ(indexes(QOSyncUtilities::downBeatsFromArray(all, 2, 0)), (std::vector<int>{2, 6, 10, 14}));
    EXPECT_EQ(indexes(QOSyncUtilities::downBeatsFromArray(all, 2, -3)), (std::vector<int>{2, 6, 10, 14}));
    const Value pastEnd = QOSyncUtilities::downBeatsFromArray(all, 16, 4);
    ASSERT_EQ(pastEnd.kind(), Value::Kind::Array);
    EXPECT_TRUE(pastEnd.arrayValue().empty());
    EXPECT_TRUE(QOSyncUtilities::downBeatsFromArray(Value(), 0, 4).isNil());
}

}  // namespace
}  // namespace mixlo
