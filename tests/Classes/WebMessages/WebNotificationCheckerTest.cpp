// SPDX-License-Identifier: GPL-3.0-or-later
// Web-message checks against a loopback HTTPS server with a per-run authority.
#include <gtest/gtest.h>

#include <set>
#include <string>
#include <vector>

#include "Classes/App/Alerts/AlertPresenter.h"
#include "Classes/WebMessages/QOTWebNotificationChecker.h"
#include "Classes/WebMessages/WebMessagePresenting.h"
#include "platform/runtime/ClassRegistry.h"
#include "platform/runtime/RunLoop.h"
#include "tests/support/LogCapture.h"
#include "tests/support/TempFolder.h"
#include "tests/support/streaming/LoopbackServer.h"

namespace mixlo {
namespace {

// Stands in for the HTML view: keeps what it was given; `shown` runs when the test says.
struct FakeNotificationView : Object, WebNotificationPresenting {
    static inline std::vector<FakeNotificationView*> made;
    std::string html, baseUrl;
    std::function<void()> shown;
    FakeNotificationView() { made.push_back(this); }
    void showWithData(const std::string& h, const std::string& base, const std::string&,
                      std::function<void()> s) override {
        html = h;
        baseUrl = base;
        shown = std::move(s);
    }
};

class WebNotificationCheckerTest : public ::testing::Test {
protected:
    void SetUp() override {
        static ClassInfo info("QOTWebNotificationViewController", &Object::staticClassInfo());
        info.setFactory([] {
            static std::vector<Ref<FakeNotificationView>> kept;
            kept.push_back(make<FakeNotificationView>());
            return Ref<Object>(kept.back());
        });
        ClassRegistry::shared().registerClass(info);
        FakeNotificationView::made.clear();
        config.notificationService = server.base();
        config.caFile = test::TestCertificates::forProgram().trusted.caFile;
        AlertPresenter::shared().removeAll();
    }
    void TearDown() override { AlertPresenter::shared().removeAll(); }

    bool check(bool push = true) {
        const bool started = QOTWebNotificationChecker::startCheck(push, config, defaults);
        if (started) {
            EXPECT_TRUE(RunLoop::main().runUntil(
                [] { return !QOTWebNotificationChecker::isChecking() || AlertPresenter::shared().topAlert(); }, 60));
        }
        RunLoop::main().runOnce();
        return started;
    }
    std::vector<std::string> shownNames() const {
        std::vector<std::string> names;
        for (const Value& v : defaults.objectForKey(kQOTWebNotificationMessagesShown).arrayValue())
            names.push_back(v.stringValue());
        return names;
    }
    void redirectTo(const std::string& location) {
        server.script("GET", "/ios/message.php", {test::CannedReply(302, "", {{"Location", location}})});
    }

    TempFolder folder;
    UserDefaults defaults{folder / "defaults.plist"};
    test::LoopbackServer server;
    WebMessagesConfig config;
};

const std::string kPlist = R"(<?xml version="1.0" encoding="UTF-8"?>
<plist version="1.0"><dict><key>title</key><string>News</string><key>msg</key><string>Hello</string>
<key>url</key><string>https://www.mixlo.app/news</string></dict></plist>)";

TEST_F(WebNotificationCheckerTest, APropertyListMessageShowsOnceAndItsNameIsRemembered) {
    redirectTo("/ios/welcome.plist");
    server.script("GET", "/ios/welcome.plist", {test::CannedReply(200, kPlist, {}, "application/xml")});
    ASSERT_TRUE(check());
    Ref<Alert> alert = AlertPresenter::shared().topAlert();
    ASSERT_TRUE(alert);
    EXPECT_EQ(alert->title(), "News");
    EXPECT_EQ(alert->message(), "Hello");
    EXPECT_EQ(alert->numberOfButtons(), 2);
    EXPECT_EQ(shownNames(), std::vector<std::string>{"welcome"});
    EXPECT_TRUE(QOTWebNotificationChecker::isChecking());  // until the alert is answered
    alert->clickButtonAtIndex(0);
    EXPECT_FALSE(QOTWebNotificationChecker::isChecking());

    // The same name again, in any form, is cancelled at the redirect.
    redirectTo("/ios/welcome.html");
    ASSERT_TRUE(check());
    EXPECT_FALSE(AlertPresenter::shared().topAlert());
    EXPECT_EQ(server.count("GET", "/ios/welcome.html"), 0u);
    EXPECT_EQ(server.count("GET", "/ios/welcome.plist"), 1u);
    EXPECT_EQ(shownNames(), std::vector<std::string>{"welcome"});
}

TEST_F(WebNotificationCheckerTest, TheRequestCarriesItsQueryEncodedAndNoAppProbes) {
    server.script("GET", "/ios/message.php", {test::CannedReply(204)});
    ASSERT_TRUE(check(false));
    const auto requests = server.requests();
    ASSERT_EQ(requests.size(), 1u);
    std::set<std::string> keys;
    for (const auto& [key, value] : requests[0].query) keys.insert(key);
    EXPECT_EQ(keys, (std::set<std::string>{"pushNotification", "name", "version", "build", "platform", "systemVersion",
                                           "deviceModelID", "deviceCores", "deviceScreenScale", "language"}));
    EXPECT_EQ(requests[0].query.find("pushNotification")->second, "0");
    EXPECT_EQ(requests[0].query.find("name")->second, "MixloApp");
}

TEST_F(WebNotificationCheckerTest, AnswersThatShowNothing) {
    test::LoopbackServer other(test::TestCertificates::forProgram().trusted);
    other.script("GET", "/ios/x.plist", {test::CannedReply(200, kPlist)});
    const std::string hop = "/ios/hop.php";
    struct Case {
        const char* what;
        std::vector<test::CannedReply> replies;
        std::vector<test::CannedReply> plist;
    } cases[] = {
        {"404", {test::CannedReply(404, "gone")}, {}},
        {"an empty body", {test::CannedReply(200, "")}, {}},
        {"oversize", {test::CannedReply(200, std::string(300 * 1024, 'x'), {}, "text/html")}, {}},
        {"another host", {test::CannedReply(302, "", {{"Location", other.base() + "/ios/x.plist"}})}, {}},
        {"plain http", {test::CannedReply(302, "", {{"Location", "http://127.0.0.1:1/ios/x.plist"}})}, {}},
        {"six hops", {test::CannedReply(302, "", {{"Location", hop}})}, {}},
        {"a redirect to a 500",
         {test::CannedReply(302, "", {{"Location", "/ios/x.plist"}})},
         {test::CannedReply(500, kPlist)}},
        {"not a property list",
         {test::CannedReply(302, "", {{"Location", "/ios/x.plist"}})},
         {test::CannedReply(200, "<plist><dict><key>")}},
        {"an array",
         {test::CannedReply(302, "", {{"Location", "/ios/x.plist"}})},
         {test::CannedReply(200, "<plist version=\"1.0\"><array><string>a</string></array></plist>")}},
    };
    for (auto& c : cases) {
        server.script("GET", "/ios/message.php", c.replies);
        server.script("GET", hop, {test::CannedReply(302, "", {{"Location", hop}})});
        server.script("GET", "/ios/x.plist", c.plist.empty() ? std::vector{test::CannedReply(404)} : c.plist);
        ASSERT_TRUE(check()) << c.what;
        EXPECT_FALSE(AlertPresenter::shared().topAlert()) << c.what;
        EXPECT_TRUE(FakeNotificationView::made.empty()) << c.what;
        EXPECT_TRUE(shownNames().empty()) << c.what;
    }
    EXPECT_EQ(other.requests().size(), 0u);
    EXPECT_EQ(server.count("GET", hop), 5u);  // five hops followed, the sixth refused
}

TEST_F(WebNotificationCheckerTest, AnHtmlMessageIsRecordedOnlyOnceVisible) {
    redirectTo("/ios/spring.html");
    server.script("GET", "/ios/spring.html", {test::CannedReply(200, "<p>Spring</p>", {}, "text/html")});
    ASSERT_TRUE(check());
    ASSERT_EQ(FakeNotificationView::made.size(), 1u);
    FakeNotificationView& view = *FakeNotificationView::made[0];
    EXPECT_EQ(view.html, "<p>Spring</p>");
    EXPECT_EQ(view.baseUrl, server.base() + "/ios/");
    EXPECT_TRUE(shownNames().empty());
    EXPECT_FALSE(QOTWebNotificationChecker::isChecking());  // the view lives on by itself
    view.shown();
    EXPECT_EQ(shownNames(), std::vector<std::string>{"spring"});
}

TEST_F(WebNotificationCheckerTest, AlertAddressesOtherThanWebPagesGiveOnlyOK) {
    for (const char* url : {"javascript:alert(1)", "file:///etc/passwd", "mixlo-iphone://auth", "not a url"}) {
        AlertPresenter::shared().removeAll();
        defaults.removeObject(kQOTWebNotificationMessagesShown);
        redirectTo("/ios/m.plist");
        server.script("GET", "/ios/m.plist",
                      {test::CannedReply(200, std::string("<plist version=\"1.0\"><dict><key>url</key><string>") + url +
                                                  "</string></dict></plist>")});
        ASSERT_TRUE(check()) << url;
        Ref<Alert> alert = AlertPresenter::shared().topAlert();
        ASSERT_TRUE(alert) << url;
        EXPECT_EQ(alert->numberOfButtons(), 1) << url;
        EXPECT_EQ(alert->title(), "Mixlo");
        alert->clickButtonAtIndex(0);
    }
}

TEST_F(WebNotificationCheckerTest, TheWrongAuthorityGetsAHandshakeAndNoRequest) {
    test::LoopbackServer wrong(test::TestCertificates::forProgram().other);
    wrong.script("GET", "/ios/message.php", {test::CannedReply(200, kPlist)});
    config.notificationService = wrong.base();
    ASSERT_TRUE(check());
    EXPECT_EQ(wrong.requests().size(), 0u);
    EXPECT_FALSE(AlertPresenter::shared().topAlert());
}

TEST_F(WebNotificationCheckerTest, WhenAChecksRuns) {
    server.script("GET", "/ios/message.php", {test::CannedReply(204)});
    defaults.setObject(Value(true), kQOTWebNotificationCheckDisabled);
    EXPECT_FALSE(check());
    defaults.removeObject(kQOTWebNotificationCheckDisabled);
    EXPECT_FALSE(QOTWebNotificationChecker::startCheck(true, std::nullopt, defaults));  // no configuration

    ASSERT_TRUE(check(false));
    EXPECT_FALSE(check(false));  // checked less than a day ago
    EXPECT_TRUE(check(true));    // a push does not wait

    test::LogCapture log;
    ASSERT_TRUE(QOTWebNotificationChecker::startCheck(true, config, defaults));
    EXPECT_FALSE(QOTWebNotificationChecker::startCheck(true, config, defaults));
    EXPECT_EQ(log.count("Warning: already checking for web notification"), 1u);
    ASSERT_TRUE(RunLoop::main().runUntil([] { return !QOTWebNotificationChecker::isChecking(); }, 60));

    defaults.setObject(Value(Date{Date::now().secondsSince1970 + 3 * 86400}), kQOTWebNotificationLastCheckTime);
    EXPECT_TRUE(check(false));  // a stamp in the future is stale
    defaults.setObject(Value(Date{Date::now().secondsSince1970 - 86401}), kQOTWebNotificationLastCheckTime);
    EXPECT_TRUE(check(false));
    EXPECT_EQ(server.count("GET", "/ios/message.php"), 5u);
}

}  // namespace
}  // namespace mixlo
