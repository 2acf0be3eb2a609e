// SPDX-License-Identifier: GPL-3.0-or-later
// The web panel record read as untrusted input: items, periods, addresses and remote settings.
#include <gtest/gtest.h>

#include <map>
#include <string>
#include <vector>

#include "Classes/WebMessages/WebMessageRequests.h"
#include "Classes/WebMessages/WebPanelRecord.h"
#include "tests/support/LogCapture.h"
#include "tests/support/TempFolder.h"

namespace mixlo {
namespace {

TEST(WebPanelRecordTest, ItemsSplitAtWhiteSpaceAndTheFirstEquals) {
    const auto items = WebPanelRecord::parseItems({"url=https://a.test/p?x=1", "p=0:0,1:7", "s", "=v",
                                                   "k=", "note=two words", "url=https://b.test/",
                                                   std::string(256, 'k') + "=v", std::string("n\0l=1", 5), "a=b=c"});
    EXPECT_EQ(items, (std::map<std::string, std::string>{
                         {"url", "https://b.test/"}, {"p", "0:0,1:7"}, {"note", "two"}, {"a", "b=c"}}));
    EXPECT_TRUE(WebPanelRecord::parseItems({}).empty());
}

TEST(WebPanelRecordTest, PeriodsChooseTheDaysByShowCount) {
    struct Case {
        const char* periods;
        std::uint64_t count;
        double days;
    } cases[] = {
        {"", 5, 0},
        {"0:0,1:7,3:30", 0, 0},
        {"0:0,1:7,3:30", 1, 7},
        {"0:0,1:7,3:30", 2, 7},
        {"0:0,1:7,3:30", 3, 30},
        {"0:0,1:7,3:30", 99, 30},
        {"2:5,0:1", 0, 0},  // the first pair stops the scan
        {"2:5,0:1", 1, 0},
        {"2:5,0:1", 2, 1},
        {"0:0,1:100000", 1, 100000},
        {"0:3,x:9,1:2:3,1:", 4, 3},  // pairs that are not two integers are skipped
        {"-1:9,0:4", 0, 0},          // a negative count compares as huge and stops the scan
        {"0:1,0:2,0:3,0:4,0:5,0:6,0:7,0:8,0:9,0:10,0:11,0:12,0:13,0:14,0:15,0:16,0:17", 0, 16},
    };
    for (const Case& c : cases)
        EXPECT_EQ(WebPanelRecord::periodDays(c.periods, c.count), c.days) << c.periods << " after " << c.count;
}

TEST(WebPanelRecordTest, OnlyHttpsPagesOfAnAllowedHostAreEverPosted) {
    const std::vector<std::string> hosts{"127.0.0.1:8443", "panel.test"};
    struct Case {
        std::string url;
        bool allowed;
    } cases[] = {
        {"https://127.0.0.1:8443/panel", true},
        {"https://panel.test/p?a=1", true},
        {"https://PANEL.test/p", true},
        {"http://127.0.0.1:8443/panel", false},
        {"file:///etc/passwd", false},
        {"javascript:alert(1)", false},
        {"https://evil.test/p", false},
        {"https://127.0.0.1:8444/panel", false},
        {"https://127.0.0.1/panel", false},
        {"https://panel.test@evil.test/", false},
        {"https://user:pw@panel.test/", false},
        {"https://panel.test/" + std::string(2100, 'a'), false},
        {"https://", false},
    };
    for (const Case& c : cases) EXPECT_EQ(WebPanelRecord::panelUrl(c.url, hosts).has_value(), c.allowed) << c.url;
}

TEST(WebPanelRecordTest, SchemeConditions) {
    auto x = WebPanelRecord::schemeCondition("x-app");
    ASSERT_TRUE(x);
    EXPECT_TRUE(x->mustBeHandled);
    auto notX = WebPanelRecord::schemeCondition("!x-app");
    ASSERT_TRUE(notX);
    EXPECT_FALSE(notX->mustBeHandled);
    EXPECT_EQ(notX->scheme, "x-app");
    for (const char* none : {"", "!", "X", "a/b", "a b", "abcdefghijklmnopqrstuvwxyz0123456"})
        EXPECT_FALSE(WebPanelRecord::schemeCondition(none)) << none;
}

TEST(WebPanelRecordTest, RemoteDefaultsAreATypedAllowList) {
    TempFolder folder;
    UserDefaults defaults(folder / "defaults.plist");
    test::LogCapture log;
    const auto items = WebPanelRecord::parseItems(
        {"ud-MXAutoPlay=0", "ud-a-QOTWebNotificationCheckDisabled=yes", "ud-x-y-z=secret-value", "ud-=1"});
    EXPECT_EQ(WebPanelRecord::applyRemoteDefaults(items, defaults), 0);
    EXPECT_TRUE(defaults.objectForKey("MXAutoPlay").isNil());
    EXPECT_TRUE(defaults.objectForKey("QOTWebNotificationCheckDisabled").isNil());
    EXPECT_EQ(log.count("Warning"), 3u);
    EXPECT_EQ(log.count("secret-value"), 0u);
    EXPECT_EQ(log.count("\"ud-MXAutoPlay\""), 1u);

    EXPECT_EQ(WebPanelRecord::applyRemoteDefaults({{"ud-QOTWebNotificationCheckDisabled", "1"}}, defaults), 1);
    const Value stored = defaults.objectForKey("QOTWebNotificationCheckDisabled");
    EXPECT_EQ(stored.kind(), Value::Kind::Bool);
    EXPECT_TRUE(stored.boolValue());
}

TEST(WebMessageRequestsTest, ValuesAreEncodedAsComponentsAndNoAppIsProbed) {
    WebMessagesDeviceInfo info;
    info.name = "MixloApp";
    info.version = "1.0 &=#+";
    info.build = "ü";
    info.platform = "ipad";
    info.deviceScreenScale = 2.0;
    info.language = "de";
    const std::string url = webNotificationRequestUrl("https://s.test", true, info);
    EXPECT_EQ(url.rfind("https://s.test/ios/message.php?pushNotification=1&name=MixloApp&version=1.0%20%26%3D%23%2B"
                        "&build=%C3%BC&",
                        0),
              0u)
        << url;
    EXPECT_NE(url.find("deviceScreenScale=2&"), std::string::npos);
    EXPECT_EQ(url.find("has"), std::string::npos);
    for (const auto& [key, value] : webPanelFormFields(3, info)) EXPECT_NE(key.rfind("has", 0), 0u) << key;
    EXPECT_EQ(webPanelFormFields(3, info).front(), (std::pair<std::string, std::string>{"showCount", "3"}));
    EXPECT_EQ(languageCodeOfLocale("de_DE.UTF-8"), "de");
    EXPECT_EQ(languageCodeOfLocale("C.UTF-8"), "en");
    EXPECT_EQ(languageCodeOfLocale(""), "en");
}

}  // namespace
}  // namespace mixlo
