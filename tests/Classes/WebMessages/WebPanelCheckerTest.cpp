// SPDX-License-Identifier: GPL-3.0-or-later
// Web panel checks against a loopback DNS server: the record's rules, the
// counters, single flight, the guard, and what a hostile record cannot do.
#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>
#include <memory>
#include <string>
#include <vector>

#include "Classes/WebMessages/QOTWebPanelChecker.h"
#include "Classes/WebMessages/WebMessagePresenting.h"
#include "platform/runtime/ClassRegistry.h"
#include "platform/runtime/RunLoop.h"
#include "tests/support/LogCapture.h"
#include "tests/support/LoopbackDnsServer.h"
#include "tests/support/TempFolder.h"

namespace mixlo {
namespace {

using Mode = test::LoopbackDnsServer::Mode;

// Stands in for the panel view: records the load; the test ends it.
struct FakePanelView : Object, WebPanelPresenting {
    static inline std::vector<Ref<FakePanelView>> made;
    std::string url;
    FormFields fields;
    std::function<void()> loaded;
    std::function<void(bool)> finished;
    bool presented = false;
    void setHandlers(std::function<void()> l, std::function<void(bool)> f) override {
        loaded = std::move(l);
        finished = std::move(f);
    }
    bool loadURL(const std::string& u, const FormFields& f, const std::string&) override {
        url = u;
        fields = f;
        return true;
    }
    void presentPanel() override { presented = true; }
};

constexpr const char* kRecord = "_panel.mixlo.test";
constexpr double kDay = 86400;

class WebPanelCheckerTest : public ::testing::Test {
protected:
    void SetUp() override {
        static ClassInfo info("QOTWebPanelViewController", &Object::staticClassInfo());
        info.setFactory([] {
            FakePanelView::made.push_back(make<FakePanelView>());
            return Ref<Object>(FakePanelView::made.back());
        });
        ClassRegistry::shared().registerClass(info);
        FakePanelView::made.clear();
        config.panelRecord = kRecord;
        config.panelHosts = {"127.0.0.1:8443", "panel.test"};
        config.dnsServer = dns.server();
        // A desktop that handles "x-app" only.
        std::filesystem::create_directories(folder / "data/applications");
        std::ofstream(folder / "data/applications/x.desktop")
            << "[Desktop Entry]\nType=Application\nName=X\nExec=x %u\nMimeType=x-scheme-handler/x-app;\n";
        ::setenv("XDG_DATA_HOME", (folder / "data").c_str(), 1);
        ::setenv("XDG_DATA_DIRS", (folder / "none").c_str(), 1);
    }

    // Runs one check to its decision; the result is whether a panel page was loaded.
    bool check(const std::vector<std::string>& items) {
        dns.script(Mode::Items, items);
        const std::size_t before = FakePanelView::made.size();
        std::optional<bool> result;
        EXPECT_TRUE(QOTWebPanelChecker::startCheck(config, defaults, [&](bool shown) { result = shown; }));
        EXPECT_TRUE(
            RunLoop::main().runUntil([&] { return result.has_value() || FakePanelView::made.size() > before; }, 60));
        if (FakePanelView::made.size() == before) return false;
        FakePanelView::made.back()->finished(false);
        return true;
    }
    void setCounters(const std::string& url, std::int64_t count, double daysAgo) {
        defaults.setObject(Value(url), kQOTWebPanelCurrentURL);
        defaults.setObject(Value(count), kQOTWebPanelShowCount);
        defaults.setObject(Value(Date{Date::now().secondsSince1970 - daysAgo * kDay}), kQOTWebPanelShowTime);
    }

    TempFolder folder;
    UserDefaults defaults{folder / "defaults.plist"};
    test::LoopbackDnsServer dns;
    WebMessagesConfig config;
};

TEST_F(WebPanelCheckerTest, TheRecordsRulesDecide) {
    const std::string url = "https://127.0.0.1:8443/panel";
    struct Case {
        const char* what;
        std::vector<std::string> items;
        std::int64_t count;
        double daysAgo;
        bool shown;
    } cases[] = {
        {"only a url", {"url=" + url}, 5, 0, true},
        {"a first show", {"url=" + url, "p=0:0,1:7,3:30"}, 0, 0, true},
        {"one show, 6 days", {"url=" + url, "p=0:0,1:7,3:30"}, 1, 6, false},
        {"two shows, 7 days", {"url=" + url, "p=0:0,1:7,3:30"}, 2, 7.01, true},
        {"three shows, 29 days", {"url=" + url, "p=0:0,1:7,3:30"}, 3, 29, false},
        {"three shows, 30 days", {"url=" + url, "p=0:0,1:7,3:30"}, 3, 30.01, true},
        {"2:5,0:1 at one show", {"url=" + url, "p=2:5,0:1"}, 1, 0, true},
        {"2:5,0:1 at two shows", {"url=" + url, "p=2:5,0:1"}, 2, 0.5, false},
        {"0:1,0:100000 once", {"url=" + url, "p=0:0,1:100000"}, 1, 3650, false},
        {"x, handled", {"url=" + url, "s=x-app"}, 0, 0, true},
        {"x, not handled", {"url=" + url, "s=y-app"}, 0, 0, false},
        {"!x, handled", {"url=" + url, "s=!x-app"}, 0, 0, false},
        {"!x, not handled", {"url=" + url, "s=!y-app"}, 0, 0, true},
        {"a space in the value", {"url=" + url + " extra", "p=0:0"}, 0, 0, true},
        {"no url", {"p=0:0"}, 0, 0, false},
        {"http", {"url=http://127.0.0.1:8443/panel"}, 0, 0, false},
        {"file", {"url=file:///etc/passwd"}, 0, 0, false},
        {"javascript", {"url=javascript:alert(1)"}, 0, 0, false},
        {"a foreign host", {"url=https://evil.test/panel"}, 0, 0, false},
        {"user info", {"url=https://127.0.0.1:8443@evil.test/"}, 0, 0, false},
        {"too long", {"url=" + url + "/" + std::string(2100, 'a')}, 0, 0, false},
    };
    for (const Case& c : cases) {
        setCounters(url, c.count, c.daysAgo);
        EXPECT_EQ(check(c.items), c.shown) << c.what;
        if (c.shown) {
            EXPECT_EQ(FakePanelView::made.back()->url, url) << c.what;
            EXPECT_EQ(defaults.integerForKey(kQOTWebPanelShowCount), c.count + 1) << c.what;
        }
    }
}

TEST_F(WebPanelCheckerTest, ANewUrlResetsTheCountersAndTheFormCarriesTheCountBefore) {
    setCounters("https://panel.test/old", 7, 100);
    EXPECT_FALSE(check({"url=https://panel.test/new", "p=0:3"}));  // waits three days from now
    EXPECT_EQ(defaults.stringForKey(kQOTWebPanelCurrentURL), "https://panel.test/new");
    EXPECT_EQ(defaults.integerForKey(kQOTWebPanelShowCount), 0);
    ASSERT_TRUE(check({"url=https://panel.test/new"}));
    const FormFields& fields = FakePanelView::made.back()->fields;
    EXPECT_EQ(fields.front(), (std::pair<std::string, std::string>{"showCount", "0"}));
    for (const auto& [name, value] : fields) EXPECT_NE(name.rfind("has", 0), 0u) << name;
}

TEST_F(WebPanelCheckerTest, ThePanelIsPresentedWhenLoadedAndItsEndReachesTheHandler) {
    dns.script(Mode::Items, {"url=https://panel.test/p"});
    std::vector<bool> results;
    ASSERT_TRUE(QOTWebPanelChecker::startCheck(config, defaults, [&](bool shown) { results.push_back(shown); }));
    EXPECT_FALSE(QOTWebPanelChecker::startCheck(config, defaults, [&](bool) { ADD_FAILURE(); }));
    ASSERT_TRUE(RunLoop::main().runUntil([&] { return !FakePanelView::made.empty(); }, 60));
    FakePanelView& panel = *FakePanelView::made.back();
    EXPECT_FALSE(panel.presented);
    panel.loaded();
    EXPECT_TRUE(panel.presented);
    EXPECT_TRUE(QOTWebPanelChecker::isChecking());
    panel.finished(true);
    EXPECT_EQ(results, std::vector<bool>{true});
    EXPECT_FALSE(QOTWebPanelChecker::isChecking());
    EXPECT_EQ(dns.count(kRecord), 1u);  // single flight: the refused start asked nothing
}

TEST_F(WebPanelCheckerTest, RemoteSettingsAreTypedAndTheRestIsRefused) {
    test::LogCapture log;
    EXPECT_FALSE(check({"ud-MXAutoPlay=0", "ud-a-QOTWebNotificationCheckDisabled=maybe"}));
    EXPECT_TRUE(defaults.objectForKey("MXAutoPlay").isNil());
    EXPECT_TRUE(defaults.objectForKey("QOTWebNotificationCheckDisabled").isNil());
    EXPECT_EQ(log.count("Warning: the web panel record"), 2u);
    EXPECT_FALSE(check({"ud-QOTWebNotificationCheckDisabled=1"}));
    EXPECT_EQ(defaults.objectForKey("QOTWebNotificationCheckDisabled").kind(), Value::Kind::Bool);
    EXPECT_TRUE(defaults.boolForKey("QOTWebNotificationCheckDisabled"));
}

TEST_F(WebPanelCheckerTest, FailuresEndTheCheckAndFreeTheSlot) {
    for (Mode mode : {Mode::NotFound, Mode::ServerFailure, Mode::Truncated, Mode::Malformed}) {
        dns.script(mode, {"url=https://panel.test/p"});
        std::optional<bool> result;
        ASSERT_TRUE(QOTWebPanelChecker::startCheck(config, defaults, [&](bool shown) { result = shown; }));
        ASSERT_TRUE(RunLoop::main().runUntil([&] { return result.has_value(); }, 60)) << int(mode);
        EXPECT_FALSE(*result);
        EXPECT_FALSE(QOTWebPanelChecker::isChecking());
    }
    // A lookup that cannot start (a name no resolver takes) frees the slot too.
    WebMessagesConfig bad = config;
    bad.panelRecord = std::string(300, 'a');
    std::optional<bool> result;
    ASSERT_TRUE(QOTWebPanelChecker::startCheck(bad, defaults, [&](bool shown) { result = shown; }));
    ASSERT_TRUE(RunLoop::main().runUntil([&] { return result.has_value(); }, 60));
    EXPECT_FALSE(QOTWebPanelChecker::isChecking());
    EXPECT_TRUE(FakePanelView::made.empty());
}

// A panel due to show with nothing able to show it (the class by that name
// makes no panel view) ends the check unseen and is not counted as a show.
TEST_F(WebPanelCheckerTest, APanelNoViewCanShowIsNotCounted) {
    static ClassInfo noView("QOTWebPanelViewController", &Object::staticClassInfo());
    noView.setFactory([] { return make<Object>(); });
    ClassRegistry::shared().registerClass(noView);  // the next test's set-up registers the fake again
    const std::string url = "https://127.0.0.1:8443/panel";
    setCounters(url, 2, 30);
    const Value shownAt = defaults.objectForKey(kQOTWebPanelShowTime);
    test::LogCapture log;
    dns.script(Mode::Items, {"url=" + url});
    std::optional<bool> result;
    ASSERT_TRUE(QOTWebPanelChecker::startCheck(config, defaults, [&](bool shown) { result = shown; }));
    ASSERT_TRUE(RunLoop::main().runUntil([&] { return result.has_value(); }, 60));
    EXPECT_FALSE(*result);
    EXPECT_FALSE(QOTWebPanelChecker::isChecking());
    EXPECT_EQ(defaults.integerForKey(kQOTWebPanelShowCount), 2);
    EXPECT_EQ(defaults.objectForKey(kQOTWebPanelShowTime), shownAt);
    EXPECT_EQ(log.count("no view for the web panel"), 1u);
}

TEST_F(WebPanelCheckerTest, TenSecondsOfSilenceEndTheCheckOnTheRunLoopsClock) {
    auto clock = std::make_shared<ManualClock>();
    RunLoop::main().setClock(clock);
    dns.script(Mode::Silence);
    std::optional<bool> result;
    ASSERT_TRUE(QOTWebPanelChecker::startCheck(config, defaults, [&](bool shown) { result = shown; }));
    ASSERT_TRUE(RunLoop::main().runUntil([&] { return dns.count(kRecord) > 0; }, 60));
    // The resolver would give up by itself only seconds of real time later.
    RunLoop::main().advance(10.1);
    EXPECT_EQ(result, std::optional<bool>(false));
    EXPECT_FALSE(QOTWebPanelChecker::isChecking());
    RunLoop::main().setClock(std::make_shared<SystemClock>());
}

}  // namespace
}  // namespace mixlo
