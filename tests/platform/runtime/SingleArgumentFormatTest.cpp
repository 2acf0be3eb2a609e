// SPDX-License-Identifier: GPL-3.0-or-later
#include <gtest/gtest.h>

#include "platform/runtime/SingleArgumentFormat.h"

using namespace mixlo;

TEST(SingleArgumentFormatTest, FillsTheFirstPlaceholderAndPrintsEveryOtherPercentAsItStands) {
    struct Case {
        const char* format;
        Value argument;
        const char* expected;
    } cases[] = {
        {"%lu devices connected.", std::int32_t(3), "3 devices connected."},
        {"Mixlo %@", "2.1", "Mixlo 2.1"},
        {"%ld below", std::int64_t(-5), "-5 below"},
        {"[%d]", std::int32_t(42), "[42]"},
        {"%@ items", std::int32_t(7), "7 items"},
        {"no placeholder", std::int32_t(1), "no placeholder"},
        // One argument only: the second placeholder is text.
        {"%d of %d", std::int32_t(2), "2 of %d"},
        {"%@ and %@", "a", "a and %@"},
        // Forms that would read memory or write through a pointer in printf.
        {"%s %n %x %p", std::int32_t(9), "%s %n %x %p"},
        {"%s then %lu", std::int32_t(9), "%s then 9"},
        {"%n%d", std::int32_t(1), "%n1"},
        {"100%% of %d", std::int32_t(4), "100% of 4"},
        {"ends in %", std::int32_t(1), "ends in %"},
        {"%l", std::int32_t(1), "%l"},
        {"", std::int32_t(1), ""},
        {"%lu", std::int32_t(-1), "18446744073709551615"},
        {"%@", Value(), "(null)"},
    };
    for (const Case& c : cases) EXPECT_EQ(formatWithSingleArgument(c.format, c.argument), c.expected) << c.format;
}

TEST(SingleArgumentFormatTest, ATextOfManyDirectivesStaysLinearAndLiteral) {
    std::string format;
    for (int i = 0; i < 10000; ++i) format += "%s%n";
    format += "%d";
    std::string out = formatWithSingleArgument(format, std::int32_t(5));
    EXPECT_EQ(out.size(), format.size() - 1);
    EXPECT_TRUE(out.ends_with("%n5"));
}
