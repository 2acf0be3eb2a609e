// SPDX-License-Identifier: GPL-3.0-or-later
// TXT lookups against a loopback DNS server on 127.0.0.1.
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "platform/net/DnsTxtLookup.h"
#include "platform/runtime/RunLoop.h"
#include "tests/support/LoopbackDnsServer.h"

namespace mixlo {
namespace {

using LoopbackResponder = test::LoopbackDnsServer;
using Mode = LoopbackResponder::Mode;

TEST(DnsTxtLookupTest, ReadsTheItemsOrTellsWhyNot) {
    LoopbackResponder responder;
    const std::vector<std::string> items{"url=https://panel.example/p", "p=0:1,3:30", "", "s=x-app",
                                         std::string("nul\0byte", 8)};
    std::vector<std::string> big;
    for (int i = 0; i < 40; ++i) big.push_back(std::string(200, 'a'));  // past 4096 bytes
    struct Case {
        Mode mode;
        std::vector<std::string> items;
        std::optional<DnsErrorCode> error;
    } cases[] = {
        {Mode::Items, items, std::nullopt},
        {Mode::Items, {}, std::nullopt},
        {Mode::NotFound, {}, DnsErrorCode::NotFound},
        {Mode::ServerFailure, {}, DnsErrorCode::Failed},
        {Mode::Truncated, items, DnsErrorCode::Truncated},
        {Mode::Items, big, DnsErrorCode::Truncated},
        {Mode::Malformed, {}, DnsErrorCode::Failed},
        {Mode::Overlong, {"a"}, DnsErrorCode::Failed},
    };
    for (const Case& c : cases) {
        responder.script(c.mode, c.items);
        Ref<Error> error;
        auto got = DnsTxtQuery::run("_panel.mixlo.test", responder.server(), &error);
        if (c.error) {
            EXPECT_FALSE(got) << int(c.mode);
            ASSERT_TRUE(error) << int(c.mode);
            EXPECT_EQ(error->domain(), kDnsErrorDomain);
            EXPECT_EQ(error->code(), static_cast<std::int64_t>(*c.error)) << int(c.mode) << error->description();
        } else {
            ASSERT_TRUE(got) << int(c.mode) << (error ? error->description() : "");
            EXPECT_EQ(*got, c.items);
        }
    }
    EXPECT_EQ(responder.queries().front(), "_panel.mixlo.test");

    // Requests that are refused before anything is sent.
    const std::size_t asked = responder.queries().size();
    for (const auto& [name, server] :
         std::vector<std::pair<std::string, std::string>>{{"", responder.server()},
                                                          {std::string(254, 'a'), responder.server()},
                                                          {std::string("a\0b", 3), responder.server()},
                                                          {"ok.test", "127.0.0.1"},
                                                          {"ok.test", "localhost:53"},
                                                          {"ok.test", "127.0.0.1:99999"}}) {
        Ref<Error> error;
        EXPECT_FALSE(DnsTxtQuery::run(name, server, &error));
        ASSERT_TRUE(error);
        EXPECT_EQ(error->code(), static_cast<std::int64_t>(DnsErrorCode::BadRequest)) << server;
    }
    EXPECT_EQ(responder.queries().size(), asked);
}

TEST(DnsTxtLookupTest, ReportsOnTheMainLoopAndDropsWhatComesAfterTheGuardOrANewStart) {
    LoopbackResponder responder;
    auto lookup = make<DnsTxtLookup>(responder.server());
    std::vector<std::string> results;
    auto record = [&](std::optional<std::vector<std::string>> items, Ref<Error> error) {
        EXPECT_TRUE(isMainThread());
        results.push_back(items ? (items->empty() ? "(none)" : items->front())
                                : "error " + std::to_string(error->code()));
    };

    responder.script(Mode::Items, {"first"});
    lookup->start("a.test", 30.0, record);
    responder.script(Mode::Items, {"second"});
    ASSERT_TRUE(RunLoop::main().runUntil([&] { return !results.empty(); }, 30.0));
    // The responder may have answered the first start before the script changed: either way one result.
    RunLoop::main().runUntil([] { return false; }, 0.2);
    EXPECT_EQ(results.size(), 1u);
    EXPECT_FALSE(lookup->isRunning());

    // A newer start drops the older one's result; a silent server meets the guard.
    results.clear();
    responder.script(Mode::Silence);
    lookup->start("quiet.test", 0.3, record);
    ASSERT_TRUE(RunLoop::main().runUntil([&] { return !results.empty(); }, 30.0));
    EXPECT_EQ(results, std::vector<std::string>{"error " + std::to_string(int(DnsErrorCode::TimedOut))});
    responder.script(Mode::Items, {"late"});
    lookup->start("b.test", 30.0, record);
    lookup->start("c.test", 30.0, record);
    ASSERT_TRUE(RunLoop::main().runUntil([&] { return results.size() == 2; }, 30.0));
    RunLoop::main().runUntil([] { return false; }, 0.3);
    EXPECT_EQ(results, (std::vector<std::string>{"error " + std::to_string(int(DnsErrorCode::TimedOut)), "late"}));

    // A cancelled lookup reports nothing.
    lookup->start("d.test", 30.0, record);
    lookup->cancel();
    RunLoop::main().runUntil([] { return false; }, 0.5);
    EXPECT_EQ(results.size(), 2u);
}

}  // namespace
}  // namespace mixlo
