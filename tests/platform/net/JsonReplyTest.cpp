// SPDX-License-Identifier: GPL-3.0-or-later
#include <gtest/gtest.h>

#include "platform/net/JsonReply.h"

namespace mixlo {
namespace {

std::string nested(int depth) { return std::string(depth, '[') + std::string(depth, ']'); }

TEST(JsonReply, HostileBodiesFailWholeWithAnError) {
    const struct {
        const char* name;
        std::string body;
        int code;  // 0: parses
    } cases[] = {
        {"depth 64", nested(kJsonMaxDepth), 0},
        {"depth 65", nested(kJsonMaxDepth + 1), kJsonTooDeep},
        {"depth 100000", nested(100000), kJsonTooDeep},
        {"unclosed depth 100000", std::string(100000, '{'), kJsonTooDeep},
        {"brackets inside strings", "[\"" + std::string(1000, '[') + "\"]", 0},
        {"escaped quote", R"(["\"[[[[", 1])", 0},
        {"NUL in a string", std::string("[\"a\0b\"]", 7), kJsonNotJson},
        {"NUL after the value", std::string("{}\0", 3), kJsonNotJson},
        {"invalid UTF-8", "[\"\xff\xfe\"]", kJsonNotJson},
        {"overlong UTF-8", "[\"\xc0\xaf\"]", kJsonNotJson},
        {"truncated", R"({"items": [1, 2)", kJsonNotJson},
        {"empty", "", kJsonNotJson},
        {"html", "<html></html>", kJsonNotJson},
    };
    for (const auto& c : cases) {
        Ref<Error> error;
        auto value = parseJsonReply(c.body, &error);
        if (c.code == 0) {
            EXPECT_TRUE(value) << c.name;
            EXPECT_FALSE(error) << c.name;
        } else {
            EXPECT_FALSE(value) << c.name;
            ASSERT_TRUE(error) << c.name;
            EXPECT_EQ(error->domain(), kJsonErrorDomain) << c.name;
            EXPECT_EQ(error->code(), c.code) << c.name;
            EXPECT_FALSE(error->localizedDescription().empty()) << c.name;
        }
    }
}

}  // namespace
}  // namespace mixlo
