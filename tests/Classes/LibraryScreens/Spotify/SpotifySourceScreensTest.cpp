// SPDX-License-Identifier: GPL-3.0-or-later
// The streaming source's container against the loopback accounts site, token
// service and web API: what covers the tabs, the sign-in through the
// authorization page, and the tabs once a premium account is in.
#include <chrono>
#include <filesystem>
#include <fstream>
#include <thread>

#include "Classes/LibraryScreens/LibraryScreenClasses.h"
#include "Classes/LibraryScreens/PVMediaNavigationBar.h"
#include "Classes/LibraryScreens/PVMediaSearchDisplayViewController.h"
#include "Classes/LibraryScreens/PVTSpotifyMediaGroupViewController.h"
#include "Classes/LibraryScreens/PVTSpotifySourceViewController.h"
#include "Classes/Themes/PVMediaLibraryIOS7LightTheme.h"
#include "Classes/Themes/PVMediaLibraryThemeManager.h"
#include "External/MediaLibrary/MediaLibrary/Browsing/PVMediaSpotifyTabs.h"
#include "External/MediaLibrary/MediaLibrary/WebAPI/QOCSpotifyUser.h"
#include "platform/net/UrlEncoding.h"
#include "platform/runtime/ClassRegistry.h"
#include "platform/runtime/NotificationCenter.h"
#include "platform/runtime/StringTable.h"
#include "platform/runtime/UserDefaults.h"
#include "platform/ui/Font.h"
#include "platform/ui/NavigationController.h"
#include "platform/ui/Screen.h"
#include "platform/ui/containers/AlertController.h"
#include "tests/Classes/LibraryScreens/FakeLibraryController.h"
#include "tests/External/MediaLibrary/MediaLibrary/WebAPI/WebApiFixture.h"
#include "tests/platform/runtime/EnvironmentGuard.h"
#include "tests/platform/ui/UiTestSupport.h"
#include "tests/support/TempFolder.h"

namespace mixlo::test {
namespace {

namespace fs = std::filesystem;

// Reports only what the test tells it to.
struct FakeReachability final : Reachability {
    void start(Handler h) override { handler = std::move(h); }
    Handler handler;
};

// A library that records the sources it is asked to show.
struct RecordingLibrary : FakeLibraryController {
    std::vector<std::int64_t> shownSources;
    std::vector<std::int64_t> activeSources() const override { return {1, 2}; }
    void setCurrentSource(std::int64_t source, bool, bool) override { shownSources.push_back(source); }
};

const char* kRedirect = "mixlo-iphone-2://spotify-auth";

class SpotifySourceScreensTest : public WebApiTest {
protected:
    void SetUp() override {
        wasPhone_ = screenIsPhone();
        PVMediaLibraryThemeManager::sharedManager().setTheme(PVTTheme::make<PVMediaLibraryIOS7LightTheme>());
        registerLibraryScreenClasses();
        for (const char* key : {kPVSpotifyTabBarItemOrder, "PVTSpotifySourceViewController"})
            UserDefaults::standard().removeObject(key);
        configuration.website = "https://www.example.test";
        // The accounts site sends the browser straight back with a code, as
        // it does for a user who signed in before.
        api.route("GET", "/authorize", [this](const RecordedRequest& r) {
            if (holdAuthorizePage) return CannedReply(200, "<html><form></form></html>", {}, "text/html");
            const std::string location =
                r.query.find("redirect_uri")->second + "?code=the-code&state=" + r.query.find("state")->second;
            return CannedReply(302, "", {{"Location", location}}, "text/html");
        });
        api.route("GET", "/v1/me", [this](const RecordedRequest& r) {
            if (r.header("authorization") != "Bearer access-1") return CannedReply(401);
            return CannedReply(
                200,
                nlohmann::json{
                    {"type", "user"}, {"id", "u1"}, {"uri", "spotify:user:u1"}, {"country", "SE"}, {"product", product}}
                    .dump());
        });
        tokens.route("POST", "/api/spotify/v1/swap", [this](const RecordedRequest& r) {
            const std::string code = r.form.count("code") ? r.form.at("code") : "";
            const std::string redirect = r.form.count("redirect_uri") ? r.form.at("redirect_uri") : "";
            const std::string expected = base64Encode(hmacSha256(configuration.signingKey, code + redirect));
            if (!r.form.count("signature") || r.form.at("signature") != expected) return CannedReply(403, "{}");
            return CannedReply(200, nlohmann::json{{"access_token", "access-1"},
                                                   {"token_type", "Bearer"},
                                                   {"refresh_token", "refresh-1"},
                                                   {"expires_in", 3600}}
                                        .dump());
        });
        // A browser that follows the accounts site's address (and its redirect back
        // to the app), as a user who signed in before sees it, and notes any other
        // address it is given in a file.
        {
            std::ofstream script(bin_ / "xdg-open");
            script << "#!/bin/sh\ncase \"$1\" in https://127.0.0.1:*) exec curl -s -L --max-redirs 3 --cacert '"
                   << configuration.caFile << "' -o /dev/null \"$1\";; esac\nprintf '%s\\n' \"$*\" >> '"
                   << (bin_ / "opened") << "'\n";
        }
        fs::permissions(bin_ / "xdg-open", fs::perms::owner_all);
        env_.set("PATH", bin_.path() + ":" + std::getenv("PATH"));
        env_.set("BROWSER", std::nullopt);
    }
    void TearDown() override {
        if (window_) window_->setRootViewController(nullptr);
        container_ = nullptr;
        for (const char* key : {kPVSpotifyTabBarItemOrder, "PVTSpotifySourceViewController"})
            UserDefaults::standard().removeObject(key);
        setScreenIsPhone(wasPhone_);
    }
    // The session manager of the run, watched by a reachability the test sets.
    void makeSessionManager(bool reachable) {
        QOCSpotifySessionManager::Setup setup;
        setup.configuration = configuration;
        setup.secrets = secrets;
        setup.redirectURI = kRedirect;
        setup.reachability = reachability;
        manager = make<QOCSpotifySessionManager>(std::move(setup));
        reachability->handler(reachable);
    }
    PVTSpotifySourceViewController& show(Size size, bool phone, std::int32_t mode = 0) {
        if (window_) window_->setRootViewController(nullptr);
        setScreenIsPhone(phone);
        library_.mode = mode;
        container_ = make<PVTSpotifySourceViewController>();
        container_->setSessionManager(manager);
        container_->setLibrary(&library_);
        window_ = makeWindow(size, 1);
        window_->setCollectsTextRuns(true);
        window_->setRootViewController(container_);
        window_->renderFrame();
        return *container_;
    }
    void settle(int frames = 5, double step = 0.1) {
        for (int i = 0; i < frames; ++i) {
            RunLoop::main().advance(step);
            window_->renderFrame();
        }
    }
    // Runs the main loop until `done`, the run loop's clock following real
    // time (the servers answer in real time, and the requests' own timers
    // run on that clock).
    bool waitFor(const std::function<bool()>& done) {
        const auto start = std::chrono::steady_clock::now();
        auto last = start;
        while (std::chrono::steady_clock::now() - start < std::chrono::seconds(60)) {
            RunLoop::main().runUntil([] { return false; }, 0.01);
            const auto now = std::chrono::steady_clock::now();
            RunLoop::main().advance(std::chrono::duration<double>(now - last).count());
            last = now;
            window_->renderFrame();
            if (done()) return true;
        }
        return false;
    }
    std::vector<std::string> texts() {
        window_->renderFrame();
        std::vector<std::string> out;
        for (const TextRun& run : window_->textRuns())
            if (run.opacity > 0.01) out.push_back(run.text);
        return out;
    }
    bool shows(const std::string& text) {
        const auto all = texts();
        return std::find(all.begin(), all.end(), text) != all.end();
    }
    void tap(View& view) {
        tapAt(*window_, view, {view.bounds().midX(), view.bounds().midY()});
        settle(2, 0.05);
    }
    AlertController* alert() { return dynamic_cast<AlertController*>(container_->presentedViewController()); }
    void tapAlertButton(const std::string& title) {
        AlertController* shown = alert();
        ASSERT_TRUE(shown);
        for (std::size_t i = 0; i < shown->actions().size(); ++i)
            if (shown->actions()[i]->title() == title) {
                tap(*shown->actionButtons()[i]);
                settle(6);  // the alert slides away
                return;
            }
        FAIL() << "no button " << title;
    }
    std::size_t serverRequests() { return api.requests().size() + tokens.requests().size(); }
    // The addresses the browser was given, once there are `count` of them.
    std::vector<std::string> openedAddresses(std::size_t count) {
        std::vector<std::string> lines;
        for (int i = 0; i < 1000; ++i) {
            lines.clear();
            std::ifstream in(bin_ / "opened");
            for (std::string line; std::getline(in, line);) lines.push_back(line);
            if (lines.size() >= count) break;
            std::this_thread::sleep_for(std::chrono::milliseconds(10));
        }
        return lines;
    }
    bool pageShown() {
        auto* stack = dynamic_cast<NavigationController*>(container_->presentedViewController());
        return stack && container_->authorizationViewController() &&
               stack->topViewController() == container_->authorizationViewController();
    }
    // Signs in through the logged-out screen's Log In and waits until the page has gone.
    void logIn() {
        tap(container_->sessionStatusViewController().loginView().action1Button());
        ASSERT_TRUE(container_->authorizationViewController()) << "Log In opens the page";
        ASSERT_TRUE(waitFor([&] { return !pageShown(); }));
    }

    bool wasPhone_ = false;
    std::shared_ptr<FakeReachability> reachability = std::make_shared<FakeReachability>();
    std::string product = "premium";
    bool holdAuthorizePage = false;
    RecordingLibrary library_;
    Ref<PVTSpotifySourceViewController> container_;
    Ref<Window> window_;
    TempFolder bin_;
    EnvironmentGuard env_;
};

TEST_F(SpotifySourceScreensTest, AFreshProfileShowsTheLoggedOutScreenAtOnceWithoutAsking) {
    makeSessionManager(true);
    PVTSpotifySourceViewController& source = show({375, 667}, true);
    EXPECT_TRUE(source.isSessionStatusShown());
    EXPECT_EQ(source.sessionStatusViewController().status(), PVTSpotifySessionStatusViewController::LoggedOut);
    for (const char* key : {"SpotifyLoginLabel1", "SpotifyLoginAction1", "SpotifyLoginAction2", "SpotifyLoginAction3"})
        EXPECT_TRUE(shows(localizedString(key))) << key << " in the first frame";
    EXPECT_EQ(serverRequests(), 0u);

    // Learn More is the application's to answer; the third button leads to the music folder.
    int learnMore = 0;
    Ref<NotificationObserver> observer = NotificationCenter::defaultCenter().addObserver(
        kPVSpotifyUserDidSelectLearnMoreNotification, nullptr, [&](const Notification&) { ++learnMore; });
    tap(source.sessionStatusViewController().loginView().action2Button());
    EXPECT_EQ(learnMore, 1);
    tap(source.sessionStatusViewController().loginView().action3Button());
    EXPECT_EQ(library_.shownSources, (std::vector<std::int64_t>{1}));
    EXPECT_EQ(serverRequests(), 0u);
}

TEST_F(SpotifySourceScreensTest, TheLoginViewIsLaidOutForTheDeviceModeAndOrientation) {
    makeSessionManager(true);
    const struct {
        const char* name;
        Size size;
        bool phone;
        std::int32_t mode;
        double headlineTop, firstButtonGap, headlineSize, titleSize;
        bool thirdShown, cancelShown;
    } cases[] = {
        {"phone portrait", {375, 667}, true, 0, 230, 60, 24, 14, true, true},
        {"phone landscape", {667, 375}, true, 0, 130, 30, 24, 14, false, true},
        {"tablet full screen", {1024, 768}, false, 1, 230, 120, 36, 18, true, true},
        {"tablet panel", {1024, 768}, false, 0, 230, 30, 24, 14, true, false},
    };
    for (const auto& c : cases) {
        show(c.size, c.phone, c.mode);
        settle(2);
        PVTSpotifyLoginView& login = container_->sessionStatusViewController().loginView();
        const Rect headline = login.label1().frame();
        EXPECT_EQ(headline.minY(), c.headlineTop) << c.name;
        EXPECT_NEAR(login.action1Button().frame().minY() - headline.maxY(), c.firstButtonGap, 0.5) << c.name;
        const std::string label = localizedString("SpotifyLoginLabel1");
        const std::string signIn = localizedString("SpotifyLoginAction1");
        bool sawHeadline = false, sawButton = false, sawThird = false;
        window_->renderFrame();
        for (const TextRun& run : window_->textRuns()) {
            if (run.text == label) {
                sawHeadline = true;
                EXPECT_NEAR(run.fontSize, c.headlineSize, 0.01) << c.name;
            }
            if (run.text == signIn) {
                sawButton = true;
                EXPECT_NEAR(run.fontSize, c.titleSize, 0.01) << c.name;
                EXPECT_EQ(run.fontWeight, 700) << c.name;
            }
            if (run.text == localizedString("SpotifyLoginAction3")) sawThird = true;
        }
        EXPECT_TRUE(sawHeadline && sawButton) << c.name;
        EXPECT_EQ(sawThird, c.thirdShown) << c.name;
        EXPECT_EQ(shows("Cancel"), c.cancelShown) << c.name << ": the status screen's bar";

        // An overlong headline shrinks to fit, down to half its size, and is cut below that.
        Label probe;
        probe.setFont(Font::named("Avenir", c.headlineSize));
        probe.setText("W");
        const double letter = probe.sizeThatFits({1e6, 1e6}).width;
        const auto letters = std::size_t(1.4 * login.label1().bounds().size.width / letter);
        for (const auto& [text, shrunk] :
             {std::pair{std::string(letters, 'W'), true}, {std::string(letters * 3, 'W'), false}}) {
            login.label1().setText(text);
            login.setNeedsLayout();
            window_->renderFrame();
            const double size = login.label1().font()->size();
            if (shrunk) {
                EXPECT_LT(size, c.headlineSize) << c.name;
                EXPECT_LE(login.label1().sizeThatFits({1e6, 1e6}).width, login.label1().bounds().size.width + 0.5)
                    << c.name;
            }
            EXPECT_GE(size, c.headlineSize / 2 - 1e-9) << c.name;
        }
    }
}

TEST_F(SpotifySourceScreensTest, APremiumAccountRevealsTheTabsWithChartsSelected) {
    LogCapture log;
    makeSessionManager(true);
    PVTSpotifySourceViewController& source = show({375, 667}, true);
    logIn();
    ASSERT_TRUE(waitFor([&] { return !source.isSessionStatusShown(); }));
    EXPECT_TRUE(manager->isSessionValid());
    EXPECT_FALSE(alert());

    // One page request carrying the code flow's items and a PKCE challenge, one signed swap with the
    // listener's address and the challenge's verifier, one user lookup.
    ASSERT_EQ(api.count("GET", "/authorize"), 1u);
    const RecordedRequest page = api.requests().front();
    EXPECT_EQ(page.query.size(), 7u);
    const std::string redirect = page.query.find("redirect_uri")->second;
    EXPECT_TRUE(redirect.starts_with("http://127.0.0.1:") && redirect.ends_with("/callback")) << redirect;
    EXPECT_EQ(page.query.find("response_type")->second, "code");
    EXPECT_EQ(page.query.find("code_challenge_method")->second, "S256");
    ASSERT_EQ(tokens.count("POST", "/api/spotify/v1/swap"), 1u);
    const RecordedRequest swap = tokens.requests().back();
    EXPECT_EQ(swap.form.at("redirect_uri"), redirect);
    EXPECT_EQ(QOTOAuth2LoopbackAuthorization::codeChallengeForVerifier(swap.form.at("code_verifier")),
              page.query.find("code_challenge")->second);
    EXPECT_EQ(api.count("GET", "/v1/me"), 1u);

    // The fade ends with the status screen gone and the tabs in full.
    settle(6);
    EXPECT_EQ(source.sessionStatusNavController().view()->superview(), nullptr);
    EXPECT_EQ(source.tabController().view()->alpha(), 1.0);
    EXPECT_EQ(source.tabController().selectedViewController(), source.chartsNavController());
    EXPECT_TRUE(shows("Charts") && shows("Playlists") && shows("Browse"));

    // Neither the drawn page nor the log carries the code or the state.
    const std::string state = page.query.find("state")->second;
    const std::string shownPage = source.authorizationViewController()->pageLabel().text();
    EXPECT_NE(shownPage.find("/authorize"), std::string::npos) << shownPage;
    for (const std::string& text : {shownPage}) {
        EXPECT_EQ(text.find("code="), std::string::npos);
        EXPECT_EQ(text.find(state), std::string::npos);
    }
    EXPECT_EQ(log.count("the-code"), 0u);
    EXPECT_EQ(log.count(state), 0u);

    // Log In with a valid session asks nobody.
    const std::size_t before = serverRequests();
    PVTSpotifySourceViewController& again = show({375, 667}, true);
    EXPECT_FALSE(again.isSessionStatusShown()) << "a stored session shows the tabs";
    again.login();
    settle(3);
    EXPECT_EQ(serverRequests(), before);
    EXPECT_FALSE(again.presentedViewController());
}

TEST_F(SpotifySourceScreensTest, AFreeAccountIsSignedOutAndOfferedTheTrialPage) {
    product = "free";
    makeSessionManager(true);
    PVTSpotifySourceViewController& source = show({375, 667}, true);
    logIn();
    ASSERT_TRUE(waitFor([&] { return alert() != nullptr; }));
    EXPECT_FALSE(manager->isSessionValid());
    EXPECT_FALSE(manager->session());
    EXPECT_TRUE(source.isSessionStatusShown());
    EXPECT_EQ(source.sessionStatusViewController().status(), PVTSpotifySessionStatusViewController::LoggedOut);
    EXPECT_EQ(alert()->title(), localizedString("SpotifyPremiumSubscriptionRequiredTitle"));

    tapAlertButton(localizedString("SpotifyPremiumSubscriptionRequiredSignupButton"));
    EXPECT_EQ(openedAddresses(1), (std::vector<std::string>{"https://www.example.test/freetrial/"
                                                            "?utm_source=Mixlo&utm_medium=banner&utm_campaign=Mixlo"}));

    // Without a configured site the alert offers only No.
    configuration.website.clear();
    makeSessionManager(true);
    show({375, 667}, true).showPremiumSubscriptionRequiredAlert();
    settle(3);
    ASSERT_TRUE(alert());
    ASSERT_EQ(alert()->actions().size(), 1u);
    tapAlertButton(localizedString("SpotifyPremiumSubscriptionRequiredNoButton"));
    EXPECT_FALSE(alert());
    EXPECT_EQ(openedAddresses(1).size(), 1u);
}

TEST_F(SpotifySourceScreensTest, AFailedOrCancelledSignInReturnsToTheLoggedOutScreen) {
    LogCapture log;
    enum class Failure { Cancel, RefusedSwap, UserLookup };
    const struct {
        const char* name;
        Failure failure;
        std::size_t swaps;
    } cases[] = {
        {"Cancel on the page", Failure::Cancel, 0},
        {"the user lookup fails", Failure::UserLookup, 1},
        {"a refused swap", Failure::RefusedSwap, 1},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        const bool cancel = c.failure == Failure::Cancel;
        holdAuthorizePage = cancel;
        if (c.failure == Failure::RefusedSwap) tokens.script("POST", "/api/spotify/v1/swap", {CannedReply(403, "{}")});
        if (c.failure == Failure::UserLookup) api.script("GET", "/v1/me", {CannedReply(500)});
        makeSessionManager(true);
        const std::size_t swapsBefore = tokens.count("POST", "/api/spotify/v1/swap");
        PVTSpotifySourceViewController& source = show({375, 667}, true);
        tap(source.sessionStatusViewController().loginView().action1Button());
        if (cancel) {
            // The sign-in form waits in the browser; the screen spins and names the page, without the query.
            QOTOAuth2AuthorizationPageViewController* page = source.authorizationViewController();
            ASSERT_TRUE(page);
            ASSERT_TRUE(waitFor([&] { return api.count("GET", "/authorize") > 0; }));
            EXPECT_TRUE(page->activityIndicatorView().isAnimating());
            EXPECT_EQ(page->pageLabel().text(), "127.0.0.1:" + std::to_string(api.port()) + "/authorize");
            EXPECT_TRUE(shows(page->pageLabel().text()));
            EXPECT_TRUE(shows(localizedString("Continue in your web browser to sign in.")));
            // The page slides all the way out before the next try drops the window: a slide cut short holds
            // the source and its screens for the rest of the process.
            const View* sheet = page->navigationController()->view();
            tap(source.authorizationViewController()->cancelButton());
            ASSERT_TRUE(waitFor([&] { return source.presentedViewController() == nullptr && !sheet->superview(); }));
            EXPECT_FALSE(alert());
        } else {
            ASSERT_TRUE(waitFor([&] { return alert() != nullptr; }));
            EXPECT_EQ(alert()->title(), localizedString("Log in Failed"));
            EXPECT_FALSE(alert()->message().empty());
            EXPECT_FALSE(source.sessionStatusViewController().loadingView().isAnimating()) << "no spinner left";
            tapAlertButton("OK");
        }
        EXPECT_EQ(tokens.count("POST", "/api/spotify/v1/swap") - swapsBefore, c.swaps);
        EXPECT_EQ(source.sessionStatusViewController().status(), PVTSpotifySessionStatusViewController::LoggedOut);
        EXPECT_FALSE(source.sessionStatusViewController().loginView().isHidden());
        EXPECT_FALSE(manager->session());
    }
    // Failures are logged by their kind only: nothing of the flow's secrets.
    EXPECT_EQ(log.count("Failed to login: "), 2u);
    EXPECT_EQ(log.count("the-code"), 0u);
    EXPECT_EQ(log.count("state="), 0u);
}

TEST_F(SpotifySourceScreensTest, OfflineShowsTheOfflineScreenUntilTheServiceIsBack) {
    makeSessionManager(false);
    manager->setSession(sessionWith(3600));
    PVTSpotifySourceViewController& source = show({375, 667}, true);
    settle(6);
    EXPECT_TRUE(source.isSessionStatusShown());
    EXPECT_EQ(source.sessionStatusViewController().status(), PVTSpotifySessionStatusViewController::Offline);
    EXPECT_TRUE(shows(localizedString("SpotifyOfflinePlaceholder")));
    EXPECT_TRUE(shows(localizedString("SpotifyOfflineActionPlaceholder")));
    tap(source.sessionStatusViewController().placeholderView().actionButton());
    EXPECT_EQ(library_.shownSources, (std::vector<std::int64_t>{1})) << "the button leads to the music folder";

    reachability->handler(true);
    settle(6);
    EXPECT_FALSE(source.isSessionStatusShown());
    EXPECT_EQ(source.tabController().selectedViewController(), source.chartsNavController());

    // Signed out and unreachable: Log In only says so.
    manager->clearSession();
    reachability->handler(false);
    settle(6);
    EXPECT_EQ(source.sessionStatusViewController().status(), PVTSpotifySessionStatusViewController::LoggedOut);
    const std::size_t before = serverRequests();
    tap(source.sessionStatusViewController().loginView().action1Button());
    settle(3);
    ASSERT_TRUE(alert());
    EXPECT_EQ(alert()->title(), localizedString("SpotifyOfflinePlaceholder"));
    EXPECT_EQ(serverRequests(), before);
}

TEST_F(SpotifySourceScreensTest, SigningOutBringsBackTheLoggedOutScreenAndTheTabsKeepTheirPlace) {
    makeSessionManager(true);
    manager->setSession(sessionWith(3600));
    // The user's order and a stored Match tab; no track plays, so Charts comes back.
    UserDefaults::standard().setObject(
        Value(Array{Value(std::int64_t{24}), Value(std::int64_t{99}), Value(std::int64_t{20})}),
        kPVSpotifyTabBarItemOrder);
    UserDefaults::standard().setObject(Value(Dictionary{{kPVSpotifySourceSelectedSection, Value(std::int64_t{4})}}),
                                       "PVTSpotifySourceViewController");
    PVTSpotifySourceViewController& source = show({375, 667}, true);
    settle(3);
    std::vector<std::int64_t> shownTags;
    for (const Ref<ViewController>& c : source.tabController().viewControllers())
        shownTags.push_back(tabBarItemOf(*c).tag());
    EXPECT_EQ(shownTags, (std::vector<std::int64_t>{24, 20, 21, 22, 23}));
    EXPECT_EQ(source.tabController().selectedViewController(), source.chartsNavController());

    source.tabController().setSelectedIndex(3);
    window_->setRootViewController(nullptr);  // which saves
    const Value saved = UserDefaults::standard().objectForKey("PVTSpotifySourceViewController");
    ASSERT_EQ(saved.kind(), Value::Kind::Dictionary);
    EXPECT_EQ(saved.dictionaryValue().get(kPVSpotifySourceSelectedSection).int64Value(), 3);

    PVTSpotifySourceViewController& shown = show({375, 667}, true);
    settle(3);
    manager->clearSession();
    settle(1, 0.2);
    EXPECT_TRUE(shown.isSessionStatusShown());
    EXPECT_EQ(shown.sessionStatusViewController().status(), PVTSpotifySessionStatusViewController::LoggedOut);
    settle(4);
    EXPECT_TRUE(shows(localizedString("SpotifyLoginAction1")));
}

TEST_F(SpotifySourceScreensTest, EveryBarOfTheSourceTakesTheSourcesBarStyleAndFollowsTheTheme) {
    PVMediaLibraryThemeManager::sharedManager().setTheme(PVTTheme::make<PVMediaLibraryIOS7DarkTheme>());
    makeSessionManager(true);
    manager->setSession(sessionWith(3600));
    PVTSpotifySourceViewController& source = show({375, 667}, true);
    settle(6);
    ASSERT_FALSE(source.isSessionStatusShown());
    ASSERT_TRUE(source.searchController());
    for (NavigationController* stack :
         {source.chartsNavController(), source.queueNavController(), &source.sessionStatusNavController(),
          &source.searchController()->hostingNavigationController()}) {
        auto* bar = dynamic_cast<PVMediaNavigationBar*>(stack->navigationBar());
        ASSERT_TRUE(bar);
        EXPECT_EQ(bar->themeStyleName(), "spotifyNavigationBarStyles");
    }

    // The shown tab's bar as drawn: the dark theme's black bar, then the light one's.
    TempFolder folder;
    View& chartsBar = *source.chartsNavController()->navigationBar();
    auto barPixel = [&] {
        const Rect b = chartsBar.convertRect(chartsBar.bounds(), nullptr);
        return renderPng(*window_, folder)->rgb(int(b.midX()), int(b.minY()) + 2);
    };
    EXPECT_THAT(barPixel(), ColorNear(std::array<int, 3>{29, 31, 31}, 2));
    PVMediaLibraryThemeManager::sharedManager().setTheme(PVTTheme::make<PVMediaLibraryIOS7LightTheme>());
    settle(2);
    EXPECT_THAT(barPixel(), ColorNear(std::array<int, 3>{247, 247, 247}, 2));
}

// The More list draws its rows in the source's row styles, in each theme:
// the row fill, the bold title in the text colour, and the tint behind the
// row external control highlights. The source's five tabs fit a phone's bar,
// so the bar is narrowed to four places to put Match and Queue in the list.
TEST_F(SpotifySourceScreensTest, TheMoreListsRowsAreDrawnInTheSourcesRowStylesInEachTheme) {
    makeSessionManager(true);
    manager->setSession(sessionWith(3600));
    PVTSpotifySourceViewController& source = show({375, 667}, true);
    settle(3);
    ASSERT_FALSE(source.isSessionStatusShown());
    PVMediaTabBarController& tabs = source.tabController();
    PVMediaTabBarMoreViewController& more = tabs.moreViewController();
    EXPECT_EQ(more.tableCellViewThemeStyleName(), "spotifyTableCellViewStyles");
    EXPECT_EQ(more.tableCellDetailsViewThemeStyleName(), "spotifyTableCellDetailsViewStyles");
    tabs.setMaxNumberOfTabs(4);
    tabs.setViewControllers(tabs.viewControllers());
    settle(2);
    const TextRun* item = nullptr;
    for (const TextRun& run : window_->textRuns())
        if (run.text == "More" && run.box.minY() > 667 - TabBar::kHeight) item = &run;
    ASSERT_TRUE(item);
    const Point p{item->box.midX(), item->box.midY() - 10};
    window_->dispatchTouch(1, TouchPhase::Began, p);
    window_->dispatchTouch(1, TouchPhase::Ended, p);
    settle(4);
    ASSERT_TRUE(tabs.isMoreViewControllerVisible());
    ASSERT_EQ(more.tableView().numberOfRows(0), 2);

    TempFolder folder;
    auto rgb = [](const Ref<Color>& c) {
        return std::array<int, 3>{int(std::lround(c->red() * 255)), int(std::lround(c->green() * 255)),
                                  int(std::lround(c->blue() * 255))};
    };
    // The fill right of the title, clear of the disclosure indicator.
    auto rowFill = [&](int row) {
        TableViewCell* cell = more.tableView().cellForRow({0, row});
        if (!cell) return std::array<int, 3>{-1, -1, -1};
        const Rect b = cell->convertRect(cell->bounds(), nullptr);
        return renderPng(*window_, folder)->rgb(int(b.minX() + b.size.width * 0.7), int(b.midY()));
    };
    auto titleRun = [&](const std::string& title) -> TextRun {
        window_->renderFrame();
        for (const TextRun& run : window_->textRuns())
            if (run.text == title && run.box.minY() < 667 - TabBar::kHeight) return run;
        return {};
    };
    auto runRgb = [](const TextRun& run) {
        return std::array<int, 3>{int(std::lround(run.color[0] * 255)), int(std::lround(run.color[1] * 255)),
                                  int(std::lround(run.color[2] * 255))};
    };
    const std::array<int, 3> tint = rgb(PVTTheme::spotifyTintColor());
    const std::array<int, 3> white{255, 255, 255};

    for (const bool dark : {false, true}) {
        SCOPED_TRACE(dark ? "dark" : "light");
        if (dark) {
            more.resetExternalControl();
            PVMediaLibraryThemeManager::sharedManager().setTheme(PVTTheme::make<PVMediaLibraryIOS7DarkTheme>());
            settle(2);
        }
        const Ref<PVTTheme> theme = PVMediaLibraryThemeManager::sharedManager().theme();
        EXPECT_THAT(rowFill(0), ColorNear(rgb(theme->backgroundColor()), 2));
        const TextRun match = titleRun("Match");
        EXPECT_EQ(runRgb(match), rgb(theme->primaryTextColor()));
        EXPECT_EQ(match.fontWeight, 700) << "the row style's bold title";

        // The highlighted row takes the source's tint and draws its title in white.
        more.externalControlDown();
        settle(2);
        EXPECT_THAT(rowFill(0), ColorNear(tint, 2));
        EXPECT_EQ(runRgb(titleRun("Match")), white);
        EXPECT_THAT(rowFill(1), ColorNear(rgb(theme->backgroundColor()), 2));
    }
    PVMediaLibraryThemeManager::sharedManager().setTheme(PVTTheme::make<PVMediaLibraryIOS7LightTheme>());
}

// The search takes the source's tint without the results screen being
// loaded for it (which would fire its requests): the phone's Cancel beside
// the bar, and the stack in the tablet's popover, which hangs outside the
// source's views.
TEST_F(SpotifySourceScreensTest, TheSearchTakesTheSourcesTintWithoutLoadingTheResultsEarly) {
    makeSessionManager(true);
    manager->setSession(sessionWith(3600));
    const Ref<Color> tint = PVTTheme::spotifyTintColor();
    PVTSpotifySourceViewController& phone = show({375, 667}, true);
    settle(6);
    ASSERT_FALSE(phone.isSessionStatusShown());
    ASSERT_TRUE(phone.searchController());
    EXPECT_FALSE(phone.searchController()->searchViewController()->isViewLoaded()) << "nothing searched yet";
    Button* search = nullptr;
    for (const Ref<View>& view : phone.chartsViewController()->navigationItem().rightItemViews())
        if (view->accessibilityLabel() == localizedString("Search")) search = dynamic_cast<Button*>(view.get());
    ASSERT_TRUE(search);
    tap(*search);
    settle(6);
    ASSERT_EQ(phone.tabController().visibleViewController(), phone.searchController()) << "the search in the tab";
    std::vector<TextRun> cancels;
    window_->renderFrame();
    for (const TextRun& run : window_->textRuns())
        if (run.text == localizedString("Cancel") && run.opacity > 0.01) cancels.push_back(run);
    ASSERT_EQ(cancels.size(), 1u);
    for (int i = 0; i < 3; ++i)
        EXPECT_NEAR(cancels.front().color[std::size_t(i)],
                    i == 0   ? tint->red()
                    : i == 1 ? tint->green()
                             : tint->blue(),
                    1e-6)
            << "the results' Cancel";

    PVTSpotifySourceViewController& tablet = show({1024, 768}, false, 1);
    settle(6);
    PVMediaSearchDisplayViewController& display = *tablet.searchController();
    EXPECT_FALSE(display.searchViewController()->isViewLoaded()) << "nothing searched yet";
    auto* charts = dynamic_cast<PVTSpotifyMediaGroupViewController*>(tablet.chartsViewController());
    ASSERT_TRUE(charts);
    EXPECT_EQ(display.searchBar(), &charts->searchBar()) << "the bar in Charts' bar is the display's";
    tapAt(*window_, charts->searchBar(), {100, SearchBar::kHeight / 2});
    window_->dispatchTextInput("C");
    settle(2);
    ASSERT_TRUE(display.isShownInPopover());
    View& hosting = *display.hostingNavigationController().view();
    EXPECT_FALSE(hosting.isDescendantOf(tablet.view())) << "the popover hangs outside the source";
    for (View* view : {&hosting, display.hostingNavigationController().navigationBar()}) {
        const Ref<Color> shown = view->tintColor();
        EXPECT_NEAR(shown->red(), tint->red(), 1e-6);
        EXPECT_NEAR(shown->green(), tint->green(), 1e-6);
        EXPECT_NEAR(shown->blue(), tint->blue(), 1e-6);
    }
}

}  // namespace
}  // namespace mixlo::test
