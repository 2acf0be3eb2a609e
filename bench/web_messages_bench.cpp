// SPDX-License-Identifier: GPL-3.0-or-later
// The HTML reader and the web messages' network paths, each against a peer
// timed in the same run: our read and sanitise of a 256 KiB page against
// libxml2's HTML parser on the same bytes (the page's layout reported
// apart); a whole web-message check (a redirect, then a property list that
// becomes an alert) against curl following the same redirect with the same
// authority; a TXT lookup against a bare res_nquery of the same loopback
// server.
#include <arpa/inet.h>
#include <benchmark/benchmark.h>
#include <libxml/HTMLparser.h>
#include <netinet/in.h>
#include <resolv.h>

#include <chrono>
#include <cstdio>
#include <cstring>
#include <string>
#include <vector>

#include "Classes/App/Alerts/AlertPresenter.h"
#include "Classes/WebMessages/QOTWebNotificationChecker.h"
#include "bench/FrameFloor.h"
#include "platform/net/DnsTxtLookup.h"
#include "platform/runtime/RunLoop.h"
#include "platform/ui/html/HtmlDocument.h"
#include "platform/ui/html/HtmlView.h"
#include "tests/support/LoopbackDnsServer.h"
#include "tests/support/TempFolder.h"
#include "tests/support/streaming/LoopbackServer.h"

namespace {

using namespace mixlo;
using Seconds = std::chrono::duration<double>;

// A page of the size the reader takes, of what the service's pages hold.
std::string page() {
    std::string html = "<html><head><title>News</title><style>p{}</style><script>var x=1;</script></head><body>";
    const std::string block =
        "<h2>Spring &amp; summer</h2><p class='x' onclick='go()'>Read <b>all</b> about <i>the</i> "
        "<a href='/more?a=1&amp;b=2'>new release</a> &#x263A; here. The decks, the mixer and the effects "
        "were all reworked for this season, with faster loading of long sets, steadier tempo detection on "
        "live recordings and a quieter, cleaner limiter on the master output for small speakers.</p>"
        "<ul><li>One</li><li>Two <u>underlined</u></li></ul><img src='pic.png' alt='p'><br>\n";
    while (html.size() + block.size() + 20 < HtmlDocument::kMaxBytes) html += block;
    return html + "</body></html>";
}

HtmlPolicy policy() {
    HtmlPolicy p;
    p.baseUrl = "https://service.test/ios/";
    p.allowsLink = [](const std::string&) { return true; };
    p.allowsImage = [](const std::string&) { return true; };
    return p;
}

void BM_HtmlReadAgainstLibxml2(benchmark::State& state) {
    const std::string html = page();
    const HtmlPolicy rules = policy();
    double ours = 0, peer = 0;
    std::size_t elements = 0;
    for (auto _ : state) {
        auto start = std::chrono::steady_clock::now();
        auto document = HtmlDocument::read(html, rules);
        const double mine = Seconds(std::chrono::steady_clock::now() - start).count();
        if (!document || document->root().children.empty()) {
            state.SkipWithError("the page was not read");
            return;
        }
        elements = document->root().children.size();
        start = std::chrono::steady_clock::now();
        htmlDocPtr theirs = htmlReadMemory(html.data(), static_cast<int>(html.size()), "https://service.test/ios/",
                                           "UTF-8", HTML_PARSE_NOERROR | HTML_PARSE_NOWARNING | HTML_PARSE_NONET);
        peer += Seconds(std::chrono::steady_clock::now() - start).count();
        if (!theirs) {
            state.SkipWithError("libxml2 read nothing");
            return;
        }
        xmlFreeDoc(theirs);
        state.SetIterationTime(mine);
        ours += mine;
    }
    state.counters["ms"] = 1000 * ours / double(state.iterations());
    state.counters["libxml2_ms"] = 1000 * peer / double(state.iterations());
    state.counters["ratio"] = ours / peer;
    state.counters["top_elements"] = double(elements);
}
BENCHMARK(BM_HtmlReadAgainstLibxml2)->Iterations(50)->UseManualTime()->Unit(benchmark::kMillisecond);

// The same page laid out in a 600-point view: blocks made and measured.
void BM_HtmlViewLayout(benchmark::State& state) {
    const std::string html = page();
    auto document = HtmlDocument::read(html, policy());
    if (!document) {
        state.SkipWithError("the page was not read");
        return;
    }
    std::vector<double> times;
    for (auto _ : state) {
        auto view = make<HtmlView>(Rect{0, 0, 600, 300});
        const auto start = std::chrono::steady_clock::now();
        view->setDocument(*document);
        view->layoutSubviews();
        times.push_back(1000 * Seconds(std::chrono::steady_clock::now() - start).count());
        if (view->contentSize().height <= 300) {
            state.SkipWithError("nothing was laid out");
            return;
        }
        state.SetIterationTime(times.back() / 1000);
    }
    state.counters["median_ms"] = bench::percentile(times, 0.5);
    state.counters["p99_ms"] = bench::percentile(times, 0.99);
}
BENCHMARK(BM_HtmlViewLayout)->Iterations(20)->UseManualTime()->Unit(benchmark::kMillisecond);

const std::string kPlist =
    "<?xml version=\"1.0\" encoding=\"UTF-8\"?><plist version=\"1.0\"><dict><key>title</key><string>News</string>"
    "<key>msg</key><string>Hello</string></dict></plist>";

void BM_WebNotificationCheckAgainstCurl(benchmark::State& state) {
    test::LoopbackServer server;
    server.script("GET", "/ios/message.php", {test::CannedReply(302, "", {{"Location", "/ios/news.plist"}})});
    server.script("GET", "/ios/news.plist", {test::CannedReply(200, kPlist, {}, "application/xml")});
    const std::string ca = test::TestCertificates::forProgram().trusted.caFile;
    TempFolder folder;
    UserDefaults defaults{folder / "defaults.plist"};
    WebMessagesConfig config;
    config.notificationService = server.base();
    config.caFile = ca;
    const std::string curl = "curl -sS -L --max-redirs 5 --cacert '" + ca + "' -o /dev/null -w '%{time_total}\\n' '" +
                             server.base() + "/ios/message.php?pushNotification=1'";
    double ours = 0, peer = 0;
    for (auto _ : state) {
        defaults.removeObject(kQOTWebNotificationMessagesShown);
        const auto start = std::chrono::steady_clock::now();
        if (!QOTWebNotificationChecker::startCheck(true, config, defaults) ||
            !RunLoop::main().runUntil([] { return static_cast<bool>(AlertPresenter::shared().topAlert()); }, 30)) {
            state.SkipWithError("no alert");
            return;
        }
        const double mine = Seconds(std::chrono::steady_clock::now() - start).count();
        AlertPresenter::shared().topAlert()->clickButtonAtIndex(0);
        AlertPresenter::shared().removeAll();
        RunLoop::main().runOnce();
        double theirs = -1;
        if (FILE* out = ::popen(curl.c_str(), "r")) {
            if (std::fscanf(out, "%lf", &theirs) != 1) theirs = -1;
            if (::pclose(out) != 0) theirs = -1;
        }
        if (theirs <= 0) {
            state.SkipWithError("curl failed");
            return;
        }
        state.SetIterationTime(mine);
        ours += mine;
        peer += theirs;
    }
    state.counters["ms"] = 1000 * ours / double(state.iterations());
    state.counters["curl_ms"] = 1000 * peer / double(state.iterations());
    state.counters["ratio"] = ours / peer;
}
BENCHMARK(BM_WebNotificationCheckAgainstCurl)->Iterations(30)->UseManualTime()->Unit(benchmark::kMillisecond);

// The floor: one query with a resolver state of its own, as bare as it gets.
bool bareQuery(const std::string& name, int port) {
    struct __res_state resolver;
    std::memset(&resolver, 0, sizeof resolver);
    if (::res_ninit(&resolver) != 0) return false;
    resolver.nscount = 1;
    resolver.nsaddr_list[0].sin_family = AF_INET;
    resolver.nsaddr_list[0].sin_port = htons(static_cast<std::uint16_t>(port));
    resolver.nsaddr_list[0].sin_addr.s_addr = htonl(INADDR_LOOPBACK);
    unsigned char answer[4096];
    const int length = ::res_nquery(&resolver, name.c_str(), ns_c_in, ns_t_txt, answer, sizeof answer);
    ::res_nclose(&resolver);
    return length > 0;
}

void BM_TxtLookupAgainstResNquery(benchmark::State& state) {
    test::LoopbackDnsServer dns;
    dns.script(test::LoopbackDnsServer::Mode::Items, {"url=https://panel.test/p", "p=0:0,1:7"});
    const std::string name = "_panel.mixlo.test";
    const int port = std::stoi(dns.server().substr(dns.server().find(':') + 1));
    auto lookup = make<DnsTxtLookup>(dns.server());
    std::vector<double> ours, floor;
    for (auto _ : state) {
        bool done = false, found = false;
        auto start = std::chrono::steady_clock::now();
        lookup->start(name, 10, [&](std::optional<std::vector<std::string>> items, Ref<Error>) {
            done = true;
            found = items && items->size() == 2;
        });
        if (!RunLoop::main().runUntil([&] { return done; }, 30) || !found) {
            state.SkipWithError("the lookup found nothing");
            return;
        }
        ours.push_back(1000 * Seconds(std::chrono::steady_clock::now() - start).count());
        start = std::chrono::steady_clock::now();
        if (!bareQuery(name, port)) {
            state.SkipWithError("the bare query found nothing");
            return;
        }
        floor.push_back(1000 * Seconds(std::chrono::steady_clock::now() - start).count());
        state.SetIterationTime(ours.back() / 1000);
    }
    state.counters["median_ms"] = bench::percentile(ours, 0.5);
    state.counters["p99_ms"] = bench::percentile(ours, 0.99);
    state.counters["floor_median_ms"] = bench::percentile(floor, 0.5);
    state.counters["floor_p99_ms"] = bench::percentile(floor, 0.99);
    state.counters["p99_over_floor_ms"] = bench::percentile(ours, 0.99) - bench::percentile(floor, 0.99);
}
BENCHMARK(BM_TxtLookupAgainstResNquery)->Iterations(200)->UseManualTime()->Unit(benchmark::kMillisecond);

}  // namespace
