// SPDX-License-Identifier: GPL-3.0-or-later
#include <gtest/gtest.h>

#include "platform/net/UrlEncoding.h"

namespace mixlo {
namespace {

TEST(UrlEncoding, AValueIsEncodedAsOneSegment) {
    EXPECT_EQ(percentEncode("a b/c"), "a%20b%2Fc");
    EXPECT_EQ(percentEncode("A-z_0.9~"), "A-z_0.9~");
    EXPECT_EQ(percentEncode(std::string("?#&=+%\0", 7)), "%3F%23%26%3D%2B%25%00");
    EXPECT_EQ(formEncode({{"code", "a+b c"}, {"redirect_uri", "mixlo-iphone-2://spotify-auth"}}),
              "code=a%2Bb%20c&redirect_uri=mixlo-iphone-2%3A%2F%2Fspotify-auth");
}

TEST(UrlEncoding, QueryParserTakesWellFormedPiecesOnly) {
    using Map = std::map<std::string, std::string>;
    const struct {
        const char* url;
        Map expected;
    } cases[] = {
        {"x://h/p", {}},
        {"x://h/p?state=s&code=c", {{"state", "s"}, {"code", "c"}}},
        {"x://h/p?state=s;code=c", {{"state", "s"}, {"code", "c"}}},
        {"x://h/p?a=1&&;;b=2", {{"a", "1"}, {"b", "2"}}},
        {"x://h/p?flag&a=1", {{"a", "1"}}},        // no "="
        {"x://h/p?a=1=2&b=3", {{"b", "3"}}},       // two "="
        {"x://h/p?a=1&a=2", {{"a", "2"}}},         // the last wins
        {"x://h/p?q=a%20b+c", {{"q", "a b+c"}}},   // "+" stays
        {"x://h/p?q=%zz&r=%4", {}},                // broken escapes
        {"x://h/p?q=%ff%fe&r=ok", {{"r", "ok"}}},  // not UTF-8
        {"x://h/p?q=a%00b", {{"q", std::string("a\0b", 3)}}},
        {"x://h/p?a=1#b=2", {{"a", "1"}}},
    };
    for (const auto& c : cases) EXPECT_EQ(queryAsDictionary(c.url), c.expected) << c.url;
}

TEST(UrlEncoding, LoggedAddressesLoseTheirQuery) {
    EXPECT_EQ(urlWithoutQuery("https://127.0.0.1:8443/v1/me?token=secret#x"), "https://127.0.0.1:8443/v1/me");
    EXPECT_EQ(urlWithoutQuery("HTTPS://Example.ORG?code=1"), "https://example.org/");
    EXPECT_EQ(urlWithoutQuery(std::string("https://h/\0?code=1", 17)), "(unreadable URL)");
    auto parts = parseUrl("https://h:1/a%20b?x=1");
    ASSERT_TRUE(parts);
    EXPECT_EQ(parts->port, "1");
    EXPECT_EQ(parts->path, "/a%20b");
    EXPECT_EQ(parts->query, "x=1");
}

TEST(UrlEncoding, AnHttpsBaseIsWrittenOutInFullWithoutCredentialsOrQuery) {
    const struct {
        std::string_view text;
        bool base;
    } cases[] = {
        {"https://127.0.0.1:8443/", true},
        {"https://api.example.test/v1", true},
        {"https://h/a@b", true},           // an "@" in the path is no user info
        {"https:/h/127.0.0.1:53", false},  // the parser would mend it to https://h/...
        {"https:h", false},
        {"HTTPS://h/", false},
        {"http://h/", false},
        {"https://user@h/", false},
        {"https://h/?x=1", false},
        {"https://h/#x", false},
        {"https:///path", false},
        {std::string_view("https://h/\0x", 12), false},
    };
    for (const auto& c : cases) EXPECT_EQ(isHttpsBase(c.text), c.base) << c.text;
}

}  // namespace
}  // namespace mixlo
