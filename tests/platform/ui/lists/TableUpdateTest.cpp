// SPDX-License-Identifier: GPL-3.0-or-later
// Row bookkeeping without drawing: heights found by prefix sums, and batches
// of changes checked against the counts and mapped from old rows to new.
#include <gtest/gtest.h>

#include "platform/ui/lists/RowGeometry.h"
#include "platform/ui/lists/TableUpdate.h"

namespace mixlo::test {
namespace {

TEST(RowGeometryTest, FindsRowsHeadersAndFootersByHeight) {
    RowGeometry g;
    // Section 0: 10 header, rows 20 + 30, 5 footer; section 1 empty with a 10 header; section 2: one 40 row.
    g.build({{10, 5, {20, 30}}, {10, 0, {}}, {0, 0, {40}}});
    EXPECT_EQ(g.height(), 115);
    EXPECT_EQ(g.rowTop({0, 1}), 30);
    EXPECT_EQ(g.rowHeight({0, 1}), 30);
    EXPECT_EQ(g.rowTop({2, 0}), 75);
    struct Case {
        double y;
        std::optional<IndexPath> row;
        int section;
    } cases[] = {
        {0, std::nullopt, 0},        {9.9, std::nullopt, 0}, {10, IndexPath{0, 0}, 0}, {29.9, IndexPath{0, 0}, 0},
        {30, IndexPath{0, 1}, 0},    {60, std::nullopt, 0},  {66, std::nullopt, 1},    {75, IndexPath{2, 0}, 2},
        {114.9, IndexPath{2, 0}, 2}, {115, std::nullopt, 2}, {-1, std::nullopt, 0},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.y);
        EXPECT_EQ(g.rowAt(c.y), c.row);
        EXPECT_EQ(g.sectionAt(c.y), c.section);
    }
    EXPECT_EQ(g.rowsIn(25, 80), (std::vector<IndexPath>{{0, 0}, {0, 1}, {2, 0}}));
    EXPECT_TRUE(g.rowsIn(60, 75).empty()) << "a footer and an empty section hold no rows";
}

TEST(TableUpdateTest, MapsRowsThroughDeletionsAndInsertions) {
    TableUpdate u;
    u.deleteRow({0, 1}, TableViewRowAnimation::Fade);
    u.deleteRow({0, 3}, TableViewRowAnimation::Left);
    u.insertRow({0, 0}, TableViewRowAnimation::Right);
    u.reloadRow({0, 4}, TableViewRowAnimation::Fade);
    std::string problem;
    ASSERT_TRUE(u.resolve({6}, {5}, problem)) << problem;
    // Old rows 0 2 4 5 survive; a new row comes first: 0→1, 2→2, 4→3, 5→4.
    struct Case {
        int old;
        std::optional<int> now;
    } cases[] = {{0, 1}, {1, std::nullopt}, {2, 2}, {3, std::nullopt}, {4, 3}, {5, 4}};
    for (const Case& c : cases) {
        SCOPED_TRACE(c.old);
        std::optional<IndexPath> now = u.newPath({0, c.old});
        EXPECT_EQ(now.has_value(), c.now.has_value());
        if (now) {
            EXPECT_EQ(now->row, *c.now);
            EXPECT_EQ(u.oldPath(*now), (IndexPath{0, c.old})) << "and back";
        }
    }
    EXPECT_EQ(u.oldPath({0, 0}), std::nullopt);
    EXPECT_TRUE(u.isReloaded({0, 4}));
    EXPECT_EQ(u.leaving({0, 3}), TableViewRowAnimation::Left);
    EXPECT_EQ(u.arriving({0, 0}), TableViewRowAnimation::Right);
}

TEST(TableUpdateTest, MapsSections) {
    TableUpdate u;
    u.deleteSection(0, TableViewRowAnimation::Fade);
    u.insertSection(1, TableViewRowAnimation::Fade);
    std::string problem;
    ASSERT_TRUE(u.resolve({3, 4, 5}, {4, 7, 5}, problem)) << problem;
    EXPECT_EQ(u.newSection(0), std::nullopt);
    EXPECT_EQ(u.newSection(1), 0);
    EXPECT_EQ(u.newSection(2), 2);
    EXPECT_EQ(u.newPath({2, 3}), (IndexPath{2, 3}));
    EXPECT_EQ(u.oldPath({1, 0}), std::nullopt) << "a row of the inserted section is new";
}

TEST(TableUpdateTest, CountsThatDoNotAddUpAreRefused) {
    struct Case {
        const char* what;
        std::vector<int> before, after;
        std::function<void(TableUpdate&)> change;
    } cases[] = {
        {"a delete the model did not make",
         {3},
         {3},
         [](TableUpdate& u) {
             u.deleteRow({0, 0}, {});
         }},
        {"an insert too few",
         {3},
         {5},
         [](TableUpdate& u) {
             u.insertRow({0, 0}, {});
         }},
        {"a row beyond the old rows",
         {3},
         {2},
         [](TableUpdate& u) {
             u.deleteRow({0, 3}, {});
         }},
        {"a row beyond the new rows",
         {3},
         {4},
         [](TableUpdate& u) {
             u.insertRow({0, 4}, {});
         }},
        {"a section count",
         {3, 3},
         {3},
         [](TableUpdate& u) {
             u.deleteRow({1, 0}, {});
         }},
        {"a section that was not there", {3}, {}, [](TableUpdate& u) { u.deleteSection(1, {}); }},
        {"a negative row",
         {3},
         {3},
         [](TableUpdate& u) {
             u.reloadRow({0, -1}, {});
         }},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        TableUpdate u;
        c.change(u);
        std::string problem;
        EXPECT_FALSE(u.resolve(c.before, c.after, problem));
        EXPECT_FALSE(problem.empty());
    }
}

}  // namespace
}  // namespace mixlo::test
