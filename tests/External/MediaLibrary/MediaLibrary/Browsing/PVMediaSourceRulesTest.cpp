// SPDX-License-Identifier: GPL-3.0-or-later
#include <gtest/gtest.h>

#include "External/MediaLibrary/MediaLibrary/Browsing/PVMediaSourceRules.h"

namespace mixlo {
namespace {

// This build's containers: the device library, and the test's History and Videos.
bool oneBuilt(std::int64_t source) { return source == 1; }
bool threeBuilt(std::int64_t source) { return source == 1 || source == 3 || source == 4; }

TEST(PVMediaSourceRules, TheRestoredSourceIsOneThatExists) {
    const struct {
        const char* label;
        Value stored;
        bool session;
        bool (*built)(std::int64_t);
        std::int64_t source;
    } cases[] = {
        {"nothing stored", Value(), false, threeBuilt, 1},
        {"history stored", Value(std::int64_t{4}), false, threeBuilt, 4},
        {"videos stored as a 32-bit integer", Value(std::int32_t{3}), false, threeBuilt, 3},
        {"7", Value(std::int64_t{7}), true, threeBuilt, 1},
        {"0", Value(std::int64_t{0}), true, threeBuilt, 1},
        {"-1", Value(std::int64_t{-1}), true, threeBuilt, 1},
        {"a string", Value("4"), true, threeBuilt, 1},
        {"a bool", Value(true), true, threeBuilt, 1},
        {"streaming without a session", Value(std::int64_t{2}), false, threeBuilt, 1},
        {"history without its container", Value(std::int64_t{4}), false, oneBuilt, 1},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.label);
        EXPECT_EQ(restoredSource(c.stored, c.session, c.built), c.source);
    }
}

TEST(PVMediaSourceRules, NarrowedActiveSourcesKeepTheStoredOneForLater) {
    const Value stored(std::int64_t{4});
    EXPECT_EQ(sourceForActiveSources({3}, stored, threeBuilt), 3);
    EXPECT_EQ(sourceForActiveSources({1, 3, 4}, stored, threeBuilt), 4) << "widening brings the stored source back";
    EXPECT_EQ(sourceForActiveSources({1, 2, 4}, stored, oneBuilt), 1) << "only built sources are shown";
    EXPECT_EQ(sourceForActiveSources({2, 4}, stored, oneBuilt), 1) << "none built: the device library";
    EXPECT_EQ(sourceForActiveSources({3, 1}, Value(), threeBuilt), 3);
}

TEST(PVMediaSourceRules, SwitcherRowsFollowTheSourceOrderAndMarkTheCurrentOne) {
    auto rows = [](std::vector<std::int64_t> active, std::int64_t current) {
        std::string text;
        for (const PVMediaLibrarySourceSwitchItem& item : sourceSwitcherItems(active, current))
            text += (text.empty() ? "" : ",") + item.name + (item.currentSource ? "*" : "");
        return text;
    };
    EXPECT_EQ(rows({4, 1}, 1), "My Music*,History") << "the fixed order, not the active order";
    EXPECT_EQ(rows({1, 2, 3, 4}, 3), "My Music,Spotify,Videos*,History");
    EXPECT_EQ(rows({1, 4}, 3), "My Music,History") << "a current source that is not active marks none";
    EXPECT_EQ(rows({9, 0}, 0), "");
    EXPECT_EQ(sourceSwitcherItems({4}, 4).front().imageName, "nav-source-history");
}

TEST(PVMediaSourceRules, NextAndPreviousSourceWrap) {
    const struct {
        std::vector<std::int64_t> active;
        std::int64_t current;
        int step;
        std::int64_t source;
    } cases[] = {
        {{1, 4}, 1, 1, 4}, {{1, 4}, 4, 1, 1}, {{1, 4}, 1, -1, 4}, {{1, 3, 4}, 3, -1, 1},
        {{1}, 1, 1, 1},    {{1, 4}, 3, 1, 3}, {{}, 1, 1, 1},
    };
    for (const auto& c : cases) EXPECT_EQ(adjacentSource(c.active, c.current, c.step), c.source);
}

}  // namespace
}  // namespace mixlo
