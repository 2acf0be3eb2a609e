// SPDX-License-Identifier: GPL-3.0-or-later
// The deck's history panels' rules as tables: which track a row shows, the
// rows of changed tracks, the sections and the sets list's rows.
#include <gtest/gtest.h>

#include "Classes/Tracks/History/Rules/HistoryPanelRules.h"

namespace mixlo {
namespace {

TEST(HistoryPanelRules, TheRunningSetListsTheNewestFirst) {
    // Three tracks: the root panel shows 2, 1, 0; another panel 0, 1, 2.
    for (std::size_t row = 0; row < 3; ++row) {
        EXPECT_EQ(historyPanelTrackIndex(row, 3, true), 2 - row);
        EXPECT_EQ(historyPanelTrackIndex(row, 3, false), row);
    }
    // A track appended to a set of three shown newest first is the top row.
    EXPECT_EQ(historyPanelRows({3}, 4, true), (std::vector<std::size_t>{0}));
    EXPECT_EQ(historyPanelRows({3}, 4, false), (std::vector<std::size_t>{3}));
    // Removals count against the rows shown before; indexes past them are dropped.
    EXPECT_EQ(historyPanelRows({0, 2}, 3, true), (std::vector<std::size_t>{2, 0}));
    EXPECT_EQ(historyPanelRows({5}, 3, true), (std::vector<std::size_t>{}));
}

TEST(HistoryPanelRules, SectionsAndTheSetsList) {
    EXPECT_EQ(historyPanelSectionCount(true, 1), 1);
    EXPECT_EQ(historyPanelSectionCount(true, 2), 2);
    EXPECT_EQ(historyPanelSectionCount(false, 5), 1);
    EXPECT_EQ(historyListRow(3, false), std::optional<std::size_t>(3));
    EXPECT_EQ(historyListRow(3, true), std::optional<std::size_t>(2));
    EXPECT_EQ(historyListRow(0, true), std::nullopt) << "a change of the hidden running set reloads";
}

}  // namespace
}  // namespace mixlo
