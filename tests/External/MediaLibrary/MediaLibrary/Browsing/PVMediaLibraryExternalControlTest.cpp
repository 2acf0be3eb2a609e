// SPDX-License-Identifier: GPL-3.0-or-later
#include <gtest/gtest.h>

#include "External/MediaLibrary/MediaLibrary/Browsing/PVMediaLibraryExternalControl.h"
#include "External/MediaLibrary/MediaLibrary/Browsing/PVMediaSourceItem.h"
#include "tests/support/LogCapture.h"

namespace mixlo {
namespace {

using Move = PVMediaExternalControlMove;
using Kind = Move::Kind;
constexpr const char* kDown = "-[PVMediaEntitiesViewController externalControlDown]";

TEST(PVMediaExternalControl, ListMoves) {
    // Sections of 2, 0 and 3 rows.
    const std::vector<std::size_t> rows{2, 0, 3};
    struct Case {
        std::string label;
        std::optional<IndexPath> highlighted, firstVisible;
        bool down;
        Move move;
    };
    const Move stay{};
    const std::vector<Case> cases{
        {"down from nothing: first visible", std::nullopt, IndexPath{2, 1}, true, {Kind::Move, {2, 1}}},
        {"up from nothing on an empty screen", std::nullopt, std::nullopt, false, {Kind::Move, {0, 0}}},
        {"down within a section", IndexPath{0, 0}, std::nullopt, true, {Kind::Move, {0, 1}}},
        {"down into the next section", IndexPath{0, 1}, std::nullopt, true, {Kind::Move, {1, 0}}},
        {"down through an empty section", IndexPath{1, 0}, std::nullopt, true, {Kind::Move, {2, 0}}},
        {"down at the last row stays", IndexPath{2, 2}, std::nullopt, true, stay},
        {"up at the first row stays", IndexPath{0, 0}, std::nullopt, false, stay},
        {"up into an empty section stays", IndexPath{2, 0}, std::nullopt, false, stay},
        {"up to the previous section's last row", IndexPath{1, 0}, std::nullopt, false, {Kind::Move, {0, 1}}},
        {"a section past the list", IndexPath{3, 0}, std::nullopt, true, {Kind::Clear, {}}},
        {"a row past its section", IndexPath{0, 5}, std::nullopt, false, {Kind::Clear, {}}},
        {"a negative row", IndexPath{2, -1}, std::nullopt, true, {Kind::Clear, {}}},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.label);
        test::LogCapture log;
        EXPECT_EQ(externalControlListMove(rows, c.highlighted, c.firstVisible, c.down, kDown), c.move);
        if (c.move.kind == Kind::Clear) {
            ASSERT_EQ(log.lines.size(), 1u);
            EXPECT_EQ(log.lines[0].rfind(std::string(kDown) + " [Line ", 0), 0u) << log.lines[0];
        } else {
            EXPECT_TRUE(log.lines.empty());
        }
    }
}

TEST(PVMediaExternalControl, GridMoves) {
    struct Case {
        std::string label;
        std::size_t count;
        std::optional<IndexPath> highlighted, firstVisible;
        bool down;
        Move move;
    };
    const std::vector<Case> cases{
        {"down from nothing: first visible", 9, std::nullopt, IndexPath{0, 4}, true, {Kind::Move, {0, 4}}},
        {"up from nothing: item 0", 9, std::nullopt, std::nullopt, false, {Kind::Move, {0, 0}}},
        {"down", 9, IndexPath{0, 4}, std::nullopt, true, {Kind::Move, {0, 5}}},
        {"down at the last item stays", 9, IndexPath{0, 8}, std::nullopt, true, {}},
        {"up", 9, IndexPath{0, 4}, std::nullopt, false, {Kind::Move, {0, 3}}},
        {"up at item 0", 9, IndexPath{0, 0}, std::nullopt, false, {Kind::Move, {0, 0}}},
        {"up from past the end: the last item", 9, IndexPath{0, 20}, std::nullopt, false, {Kind::Move, {0, 8}}},
        {"an empty grid", 0, IndexPath{0, 3}, std::nullopt, false, {Kind::Clear, {}}},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.label);
        EXPECT_EQ(externalControlGridMove(c.count, c.highlighted, c.firstVisible, c.down), c.move);
    }
}

// Optional commands reach only a receiver that answers them.
TEST(PVMediaExternalControl, OptionalCommandsGoOnlyWhereAnswered) {
    struct Receiver : PVMediaLibraryExternalControl {
        std::vector<std::string> got;
        bool previews = false;
        void externalControlUp() override { got.push_back("up"); }
        void externalControlDown() override { got.push_back("down"); }
        void externalControlBack() override { got.push_back("back"); }
        void externalControlSelect() override { got.push_back("select"); }
        void externalControlTogglePreview() override { got.push_back("preview"); }
        bool answersExternalControl(PVMediaExternalControlCommand c) const override {
            return previews && c == PVMediaExternalControlCommand::TogglePreview;
        }
    };
    using C = PVMediaExternalControlCommand;
    for (bool previews : {false, true}) {
        Receiver r;
        r.previews = previews;
        for (C c : {C::Up, C::Down, C::Back, C::Select, C::TogglePreview, C::NextTab, C::FocusGrid})
            sendExternalControl(r, c);
        std::vector<std::string> expected{"up", "down", "back", "select"};
        if (previews) expected.push_back("preview");
        EXPECT_EQ(r.got, expected);
    }
}

TEST(PVMediaSourceItem, StyleNamesFromThePrefix) {
    auto item = make<PVMediaSourceItem>();
    EXPECT_EQ(item->styleName("TableViewStyles"), "TableViewStyles");  // nothing filled in yet
    EXPECT_EQ(item->tag(), 0);
    item->setThemePrefix("itunes");
    item->setTag(PVMediaSourceTagiTunes);
    EXPECT_EQ(item->styleName("TableViewStyles"), "itunesTableViewStyles");
    EXPECT_EQ(item->valueForKey("tag").int64Value(), 1);
    auto row = PVMediaLibraryExternalControlRowItem::rowItemWithType(2, "Songs");
    EXPECT_EQ(row->value(), "Songs");
    EXPECT_FALSE(row->image());
}

}  // namespace
}  // namespace mixlo
