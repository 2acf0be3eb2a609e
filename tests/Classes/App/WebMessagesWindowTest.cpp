// SPDX-License-Identifier: GPL-3.0-or-later
// MixloApp in a window with its web messages pointed at a loopback HTTPS
// server and a loopback DNS server: the maker's HTML message shows at
// launch and never again, and a panel published in the DNS record appears
// at a later launch with its page. Read from the drawn runs, the stored
// defaults and the servers' logs.
#include <gtest/gtest.h>
#include <sys/stat.h>

#include <fstream>

#include "tests/support/AppWindow.h"
#include "tests/support/LoopbackDnsServer.h"
#include "tests/support/streaming/LoopbackServer.h"

namespace {

using mixlo::Value;
using namespace mixlo::test;

TEST(WebMessagesWindow, AMessageShowsOnceAndAPublishedPanelAppears) {
    if (!insideXvfb()) return;
    TempFolder folder;
    LoopbackServer server;
    LoopbackDnsServer dns;
    const std::string record = "_panel.mixlo.test";
    server.script("GET", "/ios/message.php", {CannedReply(302, "", {{"Location", "/ios/hello.html"}})});
    server.script(
        "GET", "/ios/hello.html",
        {CannedReply(200, "<p>Hello from the makers</p><script>document.write('EVIL')</script>", {}, "text/html")});
    server.script("POST", "/panel",
                  {CannedReply(200, "<title>Spring Panel</title><p>Panel page text</p>", {}, "text/html")});
    dns.script(LoopbackDnsServer::Mode::Items, {"p=0:0"});  // no panel at first
    const std::string config = folder / "WebMessages.json";
    std::ofstream(config) << "{\"notificationService\": \"" << server.base() << "\", \"panelRecord\": \"" << record
                          << "\", \"panelHosts\": [\"127.0.0.1:" << server.port() << "\"], \"caFile\": \""
                          << TestCertificates::forProgram().trusted.caFile << "\", \"dnsServer\": \"" << dns.server()
                          << "\"}";
    ::chmod(config.c_str(), 0600);
    const std::map<std::string, std::string> environment{{"MIXLO_WEB_MESSAGES_CONFIG", config}};

    AppWindow app(folder);
    ASSERT_TRUE(app.start({}, environment)) << app.output();
    const auto message = app.waitForRun("Hello from the makers", 60);
    ASSERT_TRUE(message) << app.runTexts() << app.output();
    EXPECT_EQ(app.runTexts().find("EVIL"), std::string::npos);
    EXPECT_EQ(dns.count(record), 1u);
    app.click(40, 40);  // a tap anywhere closes it
    EXPECT_TRUE(waitFor([&] { return app.runTexts().find("Hello from the makers") == std::string::npos; }, 20));
    ASSERT_TRUE(app.stop()) << app.output();
    EXPECT_EQ(app.output().find("Error:"), std::string::npos) << app.output();
    const Value shown = app.stored().get("QOTWebNotificationMessagesShown");
    EXPECT_EQ(shown, Value(mixlo::Array{Value("hello")}));

    // A day later the service names the same message, now as a property
    // list: cancelled at the redirect. The record now publishes a panel.
    const Value lastCheck = app.stored().get("QOTWebNotificationLastCheckTime");
    ASSERT_EQ(lastCheck.kind(), Value::Kind::Date);
    ASSERT_TRUE(storeDefaults(folder, {{"QOTWebNotificationLastCheckTime",
                                        Value(mixlo::Date{lastCheck.dateValue().secondsSince1970 - 86400})}}));
    server.script("GET", "/ios/message.php", {CannedReply(302, "", {{"Location", "/ios/hello.plist"}})});
    dns.script(LoopbackDnsServer::Mode::Items, {"url=" + server.base() + "/panel", "p=0:0"});
    ASSERT_TRUE(app.start({}, environment)) << app.output();
    const auto panel = app.waitForRun("Panel page text", 60);
    ASSERT_TRUE(panel) << app.runTexts() << app.output();
    EXPECT_TRUE(app.lowestRun("Spring Panel")) << "titled by its page: " << app.runTexts();
    EXPECT_EQ(server.count("GET", "/ios/message.php"), 2u);
    EXPECT_EQ(server.count("GET", "/ios/hello.html"), 1u);
    EXPECT_EQ(server.count("GET", "/ios/hello.plist"), 0u);
    EXPECT_EQ(server.count("POST", "/panel"), 1u);
    EXPECT_EQ(app.runTexts().find("Hello from the makers"), std::string::npos);
    ASSERT_TRUE(app.stop()) << app.output();
    EXPECT_EQ(app.output().find("Error:"), std::string::npos) << app.output();
    EXPECT_EQ(app.stored().get("QOTWebPanelShowCount").int64Value(), 1);
}

}  // namespace
