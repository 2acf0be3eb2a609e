// SPDX-License-Identifier: GPL-3.0-or-later
// The HTML message box and the web panel as a user sees them, fed by a
// loopback HTTPS server with a per-run authority: drawn frames and runs,
// taps through the window, what the browser on PATH was given, and what the
// server was asked for.
#include <arpa/inet.h>
#include <netinet/in.h>
#include <sys/socket.h>
#include <unistd.h>

#include <chrono>
#include <filesystem>
#include <fstream>
#include <thread>

#include "Classes/App/Support/QOTAnalyticsController.h"
#include "Classes/Keys/AppNotifications.h"
#include "Classes/PanelsScreens/PanelsScreenClasses.h"
#include "Classes/PanelsScreens/QOTWebNotificationViewController.h"
#include "Classes/PanelsScreens/QOTWebPanelViewController.h"
#include "platform/runtime/NotificationCenter.h"
#include "platform/ui/Application.h"
#include "platform/ui/ImageView.h"
#include "platform/ui/NavigationController.h"
#include "platform/ui/UiClasses.h"
#include "tests/platform/runtime/EnvironmentGuard.h"
#include "tests/platform/ui/UiTestSupport.h"
#include "tests/support/LogCapture.h"
#include "tests/support/streaming/LoopbackServer.h"

namespace mixlo::test {
namespace {

namespace fs = std::filesystem;

// A PNG of one colour, as a server would send it.
std::string pngBytes(int width, int height, double r, double g, double b) {
    cairo_surface_t* surface = cairo_image_surface_create(CAIRO_FORMAT_RGB24, width, height);
    cairo_t* cr = cairo_create(surface);
    cairo_set_source_rgb(cr, r, g, b);
    cairo_paint(cr);
    cairo_destroy(cr);
    std::string bytes;
    cairo_surface_write_to_png_stream(
        surface,
        [](void* closure, const unsigned char* data, unsigned int length) {
            static_cast<std::string*>(closure)->append(reinterpret_cast<const char*>(data), length);
            return CAIRO_STATUS_SUCCESS;
        },
        &bytes);
    cairo_surface_destroy(surface);
    return bytes;
}

CannedReply html(std::string page) { return CannedReply(200, std::move(page), {}, "text/html; charset=utf-8"); }
CannedReply png(std::string bytes) { return CannedReply(200, std::move(bytes), {}, "image/png"); }

const std::array<int, 3> kBackground{0, 0, 64};

class WebMessageViewsTest : public UiTest {
protected:
    void SetUp() override {
        UiTest::SetUp();
        registerUiClasses();
        registerPanelsScreenClasses();
        {
            std::ofstream script(bin_ / "xdg-open");
            script << "#!/bin/sh\nprintf '%s\\n' \"$1\" >> '" << (bin_ / "opened") << "'\n";
        }
        fs::permissions(bin_ / "xdg-open", fs::perms::owner_all);
        env_.set("PATH", bin_.path() + ":" + std::getenv("PATH"));
        window_ = makeWindow({1024, 768}, 1);
        window_->setCollectsTextRuns(true);
        auto root = make<ViewController>();
        root->view()->setBackgroundColor(Color::rgba(0, 0, 64 / 255.0));
        window_->setRootViewController(root);
        Application::shared().setKeyWindow(window_);
        QOTAnalyticsController::setUp();
        QOTAnalyticsController::setListener(
            [this](std::int32_t event, const Dictionary& parameters) { events_.emplace_back(event, parameters); });
    }
    void TearDown() override {
        settleFrames(*window_, 10, 0.1);
        QOTAnalyticsController::setListener({});
        window_->setRootViewController(nullptr);
        Application::shared().setKeyWindow(nullptr);
        RunLoop::main().runOnce();
        UiTest::TearDown();
    }
    std::string ca() const { return TestCertificates::forProgram().trusted.caFile; }
    // What the browser was given, waiting briefly for `count` lines.
    std::vector<std::string> opened(std::size_t count = 1) {
        std::vector<std::string> lines;
        waitLines(count, lines);
        return lines;
    }
    void waitLines(std::size_t count, std::vector<std::string>& lines) {
        for (int i = 0; i < 300; ++i) {
            lines.clear();
            std::ifstream in(bin_ / "opened");
            for (std::string line; std::getline(in, line);) lines.push_back(line);
            if (lines.size() >= count) return;
            std::this_thread::sleep_for(std::chrono::milliseconds(10));
        }
    }
    void tapRun(const std::string& text) {
        window_->renderFrame();
        const TextRun* run = findTextRun(window_->textRuns(), text);
        ASSERT_TRUE(run) << text;
        tapAt(*window_, *window_, run->box.center());
    }
    bool shows(const std::string& text) {
        window_->renderFrame();
        return findTextRun(window_->textRuns(), text) != nullptr;
    }

    // A message read and shown, waited for until it is on screen.
    WeakRef<QOTWebNotificationViewController> showMessage(const std::string& page, const std::string& base) {
        auto box = make<QOTWebNotificationViewController>();
        bool shown = false;
        box->showWithData(page, base, ca(), [&] { shown = true; });
        WeakRef<QOTWebNotificationViewController> weak(box.get());
        box = nullptr;  // it keeps itself
        EXPECT_TRUE(RunLoop::main().runUntil([&] { return shown; }, 60));
        return weak;
    }

    TempFolder bin_, scratch_;
    EnvironmentGuard env_;
    Ref<Window> window_;
    LoopbackServer server_;
    std::vector<std::pair<std::int32_t, Dictionary>> events_;
};

TEST_F(WebMessageViewsTest, AMessageShowsCentredCompleteAndFadingInWithoutItsScript) {
    LoopbackServer other;
    const std::string red = pngBytes(40, 20, 1, 0, 0);
    server_.script("GET", "/ios/pic.png", {png(red)});
    other.script("GET", "/ios/pic.png", {png(red)});
    auto weak = showMessage(
        "<title>T</title><script>document.write('EVIL')</script>"
        "<p onclick='x()'>Spring <a href='https://example.org/sale'>sale</a></p>"
        "<img src='pic.png'><img src='/ios/pic.png'><img src='" +
            other.base() + "/ios/pic.png'>",
        server_.base() + "/ios/");
    Ref<QOTWebNotificationViewController> box = weak.lock();
    ASSERT_TRUE(box);
    EXPECT_EQ(server_.count("GET", "/ios/pic.png"), 1u) << "one address, fetched once";
    EXPECT_EQ(other.requests().size(), 0u) << "another origin is never asked";
    EXPECT_EQ(box->webView()->superview()->frame(), (Rect{212, 234, 600, 300}));
    EXPECT_EQ(box->view()->superview(), window_->rootViewController()->view());

    // Half faded in a quarter of a second: white over the background, half and half.
    window_->renderFrame();
    advance(0.25);
    auto half = renderPng(*window_, scratch_);
    const int bx = 212 + 500, by = 234 + 260;  // inside the box, below the page's content
    EXPECT_THAT(half->rgb(bx, by), ColorNear(std::array{127, 127, 159}, 12));
    settleFrames(*window_, 6, 0.1);
    auto full = renderPng(*window_, scratch_);
    EXPECT_THAT(full->rgb(bx, by), ColorNear(std::array{255, 255, 255}, 2));
    EXPECT_GT(full->rgb(212 - 15, 234 + 150)[0], kBackground[0] + 40) << "a white shadow around the box";
    EXPECT_THAT(full->rgb(20, 20), ColorNear(kBackground, 2)) << "far from the box";

    // The same-origin image is drawn; the other origin's stays out.
    int drawn = 0;
    for (const auto& subview : box->webView()->subviews()) {
        auto* image = dynamic_cast<ImageView*>(subview.get());
        if (!image || image->isHidden()) continue;
        ++drawn;
        const Point centre = image->convertPoint(image->bounds().center(), nullptr);
        EXPECT_THAT(full->rgb(int(centre.x), int(centre.y)), ColorNear(std::array{255, 0, 0}, 2));
    }
    EXPECT_EQ(drawn, 2);
    EXPECT_TRUE(shows("Spring"));
    for (const TextRun& run : window_->textRuns()) EXPECT_EQ(run.text.find("EVIL"), std::string::npos) << run.text;
    box->close();
}

TEST_F(WebMessageViewsTest, EveryWayOfClosingClosesOnceAndLetsItGo) {
    const std::string page =
        "<p>News <a href='https://example.org/more'>more</a> <a href='file:///etc/passwd'>local</a></p>";
    enum class How { Background, CloseButton, Notification, Link, NotALink };
    for (How how : {How::Background, How::CloseButton, How::Notification, How::Link, How::NotALink}) {
        SCOPED_TRACE(int(how));
        auto weak = showMessage(page, server_.base() + "/ios/");
        settleFrames(*window_, 6, 0.1);
        Ref<QOTWebNotificationViewController> box = weak.lock();
        ASSERT_TRUE(box);
        switch (how) {
        case How::Background:
            tapAt(*window_, *window_, {30, 30});
            break;
        case How::CloseButton:
            tapAt(*window_, *box->closeButton(), box->closeButton()->bounds().center());
            break;
        case How::Notification:
            NotificationCenter::defaultCenter().post(kApplicationDidEnterBackgroundNotification);
            break;
        case How::Link:
            tapRun("more");
            break;
        case How::NotALink:
            tapRun("local");  // a refused address is plain text: the tap closes, nothing opens
            break;
        }
        EXPECT_TRUE(box->isClosing());
        box->close();  // a second close during the fade changes nothing
        settleFrames(*window_, 3, 0.1);
        tapAt(*window_, *window_, {30, 30});
        settleFrames(*window_, 5, 0.1);
        EXPECT_FALSE(box->view()->superview());
        box = nullptr;
        RunLoop::main().runOnce();
        EXPECT_FALSE(weak.lock()) << "released once it faded out";
        EXPECT_FALSE(shows("News"));
        advance(1);  // the next tap is no double tap
    }
    EXPECT_EQ(opened(), std::vector<std::string>{"https://example.org/more"});
}

TEST_F(WebMessageViewsTest, HostilePagesAndImagesShowNothingOrLeaveTheImageOut) {
    // A page past the reader's cap is never shown.
    {
        LogCapture log;
        auto box = make<QOTWebNotificationViewController>();
        bool shown = false;
        box->showWithData(std::string(HtmlDocument::kMaxBytes + 1, 'a'), server_.base() + "/ios/", ca(),
                          [&] { shown = true; });
        WeakRef<QOTWebNotificationViewController> weak(box.get());
        box = nullptr;
        RunLoop::main().runOnce();
        EXPECT_FALSE(weak.lock());
        EXPECT_FALSE(shown);
        EXPECT_EQ(log.count("Error:"), 1u);
    }
    // Images: a wrong type, one too large to take, one too large to draw,
    // and more addresses than a page may fetch.
    const std::string good = pngBytes(8, 8, 0, 1, 0);
    std::string page = "<p>Pictures</p>";
    for (int i = 0; i <= int(WebImageFetcher::kMaxImages); ++i) {
        const std::string path = "/ios/i" + std::to_string(i) + ".png";
        page += "<img src='" + path + "'>";
        if (i == 0)
            server_.script("GET", path, {CannedReply(200, good, {}, "image/jpeg")});
        else if (i == 1)
            server_.script("GET", path, {png(good + std::string(WebImageFetcher::kMaxBytes, 'x'))});
        else if (i == 2)
            server_.script("GET", path, {png(pngBytes(4097, 1, 0, 1, 0))});
        else
            server_.script("GET", path, {png(good)});
    }
    auto weak = showMessage(page, server_.base() + "/ios/");
    Ref<QOTWebNotificationViewController> box = weak.lock();
    ASSERT_TRUE(box);
    std::size_t asked = 0;
    for (const auto& request : server_.requests()) asked += request.path.starts_with("/ios/i") ? 1 : 0;
    EXPECT_EQ(asked, WebImageFetcher::kMaxImages);
    int drawn = 0;
    for (const auto& subview : box->webView()->subviews())
        if (auto* image = dynamic_cast<ImageView*>(subview.get()); image && !image->isHidden()) ++drawn;
    EXPECT_EQ(drawn, int(WebImageFetcher::kMaxImages) - 3);
    box->close();
}

// The panel: what its owner (the checker) sees through the two handlers.
struct PanelRun {
    Ref<QOTWebPanelViewController> panel = make<QOTWebPanelViewController>();
    std::vector<bool> finished;
    int loaded = 0;
    PanelRun() {
        panel->setHandlers(
            [this] {
                ++loaded;
                panel->presentPanel();
            },
            [this](bool shown) { finished.push_back(shown); });
    }
};

TEST_F(WebMessageViewsTest, APanelThatWouldGoElsewhereOrFailsEndsUnseen) {
    LoopbackServer other;
    other.script("GET", "/f", {html("<p>frame</p>")});
    struct Case {
        const char* what;
        CannedReply reply;
        bool shown;
    } cases[] = {
        {"a redirect", CannedReply(302, "", {{"Location", other.base() + "/f"}}), false},
        {"a redirect to the same host", CannedReply(302, "", {{"Location", "/elsewhere"}}), false},
        {"another host's frame", html("<p>Hi</p><iframe src='" + other.base() + "/f'></iframe>"), false},
        {"a status of 500", CannedReply(500, "<p>Hi</p>", {}, "text/html"), false},
        {"not a page", CannedReply(200, "{\"p\": 1}"), false},
        {"past the cap", html("<p>" + std::string(QOTWebPanelViewController::kMaxPageBytes, 'a') + "</p>"), false},
        {"a same-host frame, dropped", html("<p>Hi</p><iframe src='/f'></iframe><iframe src='about:blank'>"), true},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        server_.script("POST", "/panel", {c.reply});
        PanelRun run;
        ASSERT_TRUE(run.panel->loadURL(server_.base() + "/panel", {{"showCount", "0"}}, ca()));
        ASSERT_TRUE(RunLoop::main().runUntil([&] { return !run.finished.empty() || run.loaded > 0; }, 60));
        EXPECT_EQ(run.panel->isPresented(), c.shown);
        if (!c.shown) {
            EXPECT_EQ(run.finished, std::vector<bool>{false});
        }
        run.panel->close();
        settleFrames(*window_, 5, 0.1);
    }
    EXPECT_EQ(other.requests().size(), 0u);
    EXPECT_EQ(server_.count("GET", "/f"), 0u) << "frames are never loaded";
    EXPECT_FALSE(make<QOTWebPanelViewController>()->loadURL("http://127.0.0.1/panel", {}, ca()));
}

TEST_F(WebMessageViewsTest, ALoadedPanelIsPresentedAndItsLinksOpenOutside) {
    server_.script("POST", "/panel",
                   {html("<title>Spring Offer</title><p>Offer <a href='https://example.org/buy'>buy</a> "
                         "<a href='javascript:steal()'>run</a></p><img src='/logo.png'>")});
    server_.script("GET", "/logo.png", {png(pngBytes(10, 10, 0, 0, 1))});
    const FormFields fields{{"showCount", "2"}, {"name", "a&b=c#d+e"}, {"language", "\u65e5\u672c"}};
    PanelRun run;
    ASSERT_TRUE(run.panel->loadURL(server_.base() + "/panel", fields, ca()));
    ASSERT_TRUE(RunLoop::main().runUntil([&] { return run.loaded > 0; }, 60));
    EXPECT_EQ(server_.count("GET", "/logo.png"), 1u) << "loaded means with its images";
    const auto requests = server_.requests();
    ASSERT_FALSE(requests.empty());
    EXPECT_EQ(requests[0].header("content-type"), "application/x-www-form-urlencoded");
    EXPECT_EQ(requests[0].form, (std::map<std::string, std::string>(fields.begin(), fields.end())));

    ASSERT_TRUE(run.panel->isPresented());
    auto* navigation = run.panel->navigationController();
    ASSERT_TRUE(navigation);
    EXPECT_EQ(navigation->modalPresentationStyle(), PresentationStyle::FormSheet);
    settleFrames(*window_, 6, 0.1);
    EXPECT_TRUE(shows("Spring Offer")) << "titled by the page";
    EXPECT_TRUE(shows("Offer"));
    ASSERT_EQ(events_.size(), 1u);
    EXPECT_EQ(events_[0].first, QOTAnalyticsController::kShowWebPanelEvent);
    EXPECT_EQ(events_[0].second.get(QOTAnalyticsController::kWebPanelURLParameter).stringValue(),
              server_.base() + "/panel");

    tapRun("run");  // a script address is no link: nothing happens
    advance(1);
    EXPECT_TRUE(run.finished.empty());
    tapRun("buy");
    EXPECT_EQ(opened(), std::vector<std::string>{"https://example.org/buy"});
    EXPECT_EQ(run.finished, std::vector<bool>{true});
    EXPECT_TRUE(run.panel->isPresented()) << "the panel stays";
    ASSERT_EQ(events_.size(), 2u);
    EXPECT_EQ(events_[1].first, QOTAnalyticsController::kClickWebPanelEvent);
    EXPECT_EQ(events_[1].second.get(QOTAnalyticsController::kWebPanelClickURLParameter).stringValue(),
              "https://example.org/buy");

    advance(1);
    tapRun("Cancel");
    settleFrames(*window_, 6, 0.1);
    EXPECT_FALSE(run.panel->isPresented());
    EXPECT_FALSE(shows("Offer"));
    EXPECT_EQ(run.finished, std::vector<bool>{true}) << "reported once";

    // Cancel on a shown panel whose links were left alone reports it seen.
    PanelRun second;
    ASSERT_TRUE(second.panel->loadURL(server_.base() + "/panel", fields, ca()));
    ASSERT_TRUE(RunLoop::main().runUntil([&] { return second.loaded > 0; }, 60));
    settleFrames(*window_, 6, 0.1);
    tapRun("Cancel");
    settleFrames(*window_, 6, 0.1);
    EXPECT_EQ(second.finished, std::vector<bool>{true});
}

TEST_F(WebMessageViewsTest, APanelWithoutAnAnswerInSixtySecondsEndsUnseen) {
    // A listener that takes the connection and never says a word.
    const int silent = ::socket(AF_INET, SOCK_STREAM | SOCK_CLOEXEC, 0);
    sockaddr_in address{};
    address.sin_family = AF_INET;
    address.sin_addr.s_addr = htonl(INADDR_LOOPBACK);
    ASSERT_EQ(::bind(silent, reinterpret_cast<sockaddr*>(&address), sizeof address), 0);
    ASSERT_EQ(::listen(silent, 4), 0);
    socklen_t length = sizeof address;
    ::getsockname(silent, reinterpret_cast<sockaddr*>(&address), &length);
    const std::string url = "https://127.0.0.1:" + std::to_string(ntohs(address.sin_port)) + "/panel";

    LogCapture log;
    PanelRun run;
    ASSERT_TRUE(run.panel->loadURL(url, {}, ca()));
    advance(59);
    EXPECT_TRUE(run.finished.empty());
    advance(1.1);
    EXPECT_EQ(run.finished, std::vector<bool>{false});
    EXPECT_EQ(log.count("Timeout loading"), 1u);
    EXPECT_EQ(run.loaded, 0);
    EXPECT_FALSE(run.panel->isPresented());
    ::close(silent);
}

}  // namespace
}  // namespace mixlo::test
