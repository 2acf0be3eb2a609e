// SPDX-License-Identifier: GPL-3.0-or-later
// The general pasteboard's text, with and without a desktop clipboard connected.
#include <gtest/gtest.h>

#include <optional>
#include <string>
#include <vector>

#include "platform/ui/Pasteboard.h"

namespace mixlo::test {
namespace {

struct FakeClipboard : Clipboard {
    std::optional<std::string> held;
    std::vector<std::string> set;
    void setText(const std::string& text) override { set.push_back(text); }
    std::optional<std::string> text() override { return held; }
};

TEST(Pasteboard, TextGoesToTheClipboardAndComesFromItWhenItHasAny) {
    Pasteboard& board = Pasteboard::general();
    FakeClipboard clipboard;
    board.setString("alone");
    EXPECT_EQ(board.string(), "alone");
    ASSERT_EQ(board.itemsWithType(Pasteboard::kTextType).size(), 1u);

    board.setClipboard(&clipboard);
    board.setString("shared");
    EXPECT_EQ(clipboard.set, (std::vector<std::string>{"shared"}));
    EXPECT_EQ(board.string(), "shared") << "an empty clipboard leaves the items' text";
    clipboard.held = "from another program";
    EXPECT_EQ(board.string(), "from another program");
    board.setClipboard(nullptr);
    EXPECT_EQ(board.string(), "shared");

    // Text items put there as data are read as valid UTF-8; other types are no text.
    board.setItems({{{"public.audio", Data{1, 2}}}, {{Pasteboard::kTextType, Data{'o', 0xC3, 'k', 0}}}});
    EXPECT_EQ(board.string(), "o\xEF\xBF\xBDk\xEF\xBF\xBD");
    board.setItems({{{"public.audio", Data{1, 2}}}});
    EXPECT_EQ(board.string(), std::nullopt);
}

}  // namespace
}  // namespace mixlo::test
