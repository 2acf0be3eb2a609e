// SPDX-License-Identifier: GPL-3.0-or-later
#include <gtest/gtest.h>

#include <algorithm>
#include <string>
#include <thread>
#include <vector>

#include "platform/runtime/LocalizedCompare.h"

namespace mixlo {
namespace {

TEST(LocalizedCompare, CaseIsIgnoredAndNumbersCompareByValue) {
    struct Case {
        const char* a;
        const char* b;
        int expected;
    };
    const Case cases[] = {
        {"Preset 2", "Preset 10", -1},
        {"preset", "PRESET", 0},
        {"02 Drums", "2 Drums", 0},
        {"1 Essentials", "3 Beats", -1},
        {"b", "A", 1},
        {"Sample 9.aif", "sample 10.aif", -1},
        {"", "a", -1},
        {"Zebra", "\xC3\xA9t\xC3\xA9", 1},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(std::string(c.a) + " / " + c.b);
        EXPECT_EQ(localizedStandardCompare(c.a, c.b), c.expected);
        EXPECT_EQ(localizedStandardCompare(c.b, c.a), -c.expected);
    }
}

TEST(LocalizedCompare, ThreadsSortAtTheSameTime) {
    std::vector<std::string> names;
    for (int i = 200; i > 0; --i) names.push_back("Sample " + std::to_string(i));
    const auto sorted = [&] {
        std::vector<std::string> copy = names;
        std::sort(copy.begin(), copy.end(),
                  [](const std::string& a, const std::string& b) { return localizedStandardCompare(a, b) < 0; });
        return copy;
    };
    std::vector<std::string> a, b;
    std::thread first([&] { a = sorted(); }), second([&] { b = sorted(); });
    first.join();
    second.join();
    EXPECT_EQ(a, b);
    EXPECT_EQ(a.front(), "Sample 1");
    EXPECT_EQ(a.back(), "Sample 200");
}

}  // namespace
}  // namespace mixlo
