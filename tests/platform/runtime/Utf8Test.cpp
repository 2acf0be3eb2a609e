// SPDX-License-Identifier: GPL-3.0-or-later
#include <gtest/gtest.h>

#include "platform/runtime/Utf8.h"

namespace mixlo {
namespace {

// Every length of sequence, and what cannot be a character, replaced so the text stays well-formed.
TEST(Utf8, AppendsEachCodePointAndReplacesWhatIsNoCharacter) {
    struct Case {
        std::uint32_t codePoint;
        std::string utf8;
    };
    const Case cases[] = {
        {0x41, "A"},
        {0xE9, "\xC3\xA9"},
        {0x20AC, "\xE2\x82\xAC"},
        {0x1F3B5, "\xF0\x9F\x8E\xB5"},
        {0x10FFFF, "\xF4\x8F\xBF\xBF"},
        {0, "\xEF\xBF\xBD"},
        {0xD800, "\xEF\xBF\xBD"},
        {0x110000, "\xEF\xBF\xBD"},
    };
    for (const Case& c : cases) {
        std::string out;
        appendUtf8(out, c.codePoint);
        EXPECT_EQ(out, c.utf8) << std::hex << c.codePoint;
        EXPECT_TRUE(isValidUtf8(out));
    }
}

}  // namespace
}  // namespace mixlo
