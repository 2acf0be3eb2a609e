// SPDX-License-Identifier: GPL-3.0-or-later
// The streaming source in MixloApp's window on a display of the test's own,
// against the streaming service on loopback with a fresh private profile: the
// user picks Spotify in "Choose Library", logs in through the browser, and
// meets the tabs with the chart; the session outlives the run, until Log Out
// in the settings ends it.
#include <gtest/gtest.h>
#include <sys/wait.h>

#include <algorithm>
#include <atomic>
#include <chrono>
#include <filesystem>
#include <fstream>
#include <map>
#include <memory>
#include <thread>
#include <vector>

#include "MixloTestPaths.h"
#include "platform/runtime/StringTable.h"
#include "tests/support/AppWindow.h"
#include "tests/support/Processes.h"
#include "tests/support/streaming/LoopbackStreamingService.h"

namespace mixlo::test {
namespace {

namespace fs = std::filesystem;

// Every run of `text` in the last frame, top first.
std::vector<LoggedRun> runsOf(const AppWindow& app, const std::string& text) {
    std::vector<LoggedRun> found;
    for (const LoggedRun& run : app.runs())
        if (run.text == text && run.opacity > 0.99) found.push_back(run);
    std::sort(found.begin(), found.end(), [](const LoggedRun& a, const LoggedRun& b) { return a.y < b.y; });
    return found;
}

TEST(SpotifyWindow, ChooseLibrarySpotifyLogInShowsTheAuthorizationPageThenTheChartsTab) {
    if (!insideXvfb()) return;
    TempFolder folder;
    const fs::path home = fs::path(folder.path()) / "home";
    // Full screen, never opened: the library's first opening offers "Choose Library". Streamed
    // lists as lists, where the chart numbers its rows.
    ASSERT_TRUE(storeDefaults(folder, {{"PVMediaLibraryDisplayMode", Value(std::int64_t(1))},
                                       {"spotifyMediaContentLayout", Value(std::int64_t(0))}}));
    LoopbackStreamingService service(folder.path());
    // The accounts site holds its answer until the test has seen the page screen.
    auto pageSeen = std::make_shared<std::atomic<bool>>(false);
    service.api.route("GET", "/authorize", [pageSeen](const RecordedRequest& r) {
        const auto guard = std::chrono::steady_clock::now() + std::chrono::seconds(120);
        while (!pageSeen->load() && std::chrono::steady_clock::now() < guard)
            std::this_thread::sleep_for(std::chrono::milliseconds(20));
        return CannedReply(302, "",
                           {{"Location", r.query.find("redirect_uri")->second +
                                             "?code=the-code&state=" + r.query.find("state")->second}},
                           "text/html");
    });
    struct Release {
        std::shared_ptr<std::atomic<bool>> flag;
        ~Release() { flag->store(true); }
    } release{pageSeen};
    // The service's addresses where a user keeps them, in the profile's configuration folder.
    service.writeConfiguration((home / "config").string());
    // The user's browser: it follows the accounts site's address and its redirect back to the app.
    const fs::path browser = fs::path(folder.path()) / "browser";
    std::ofstream(browser) << "#!/bin/sh\nexec curl -s -L --max-redirs 3 --cacert '"
                           << TestCertificates::forProgram().trusted.caFile << "' -o /dev/null \"$1\"\n";
    fs::permissions(browser, fs::perms::owner_all);
    const std::map<std::string, std::string> environment{{"MIXLO_STREAMING_CONFIG", ""},
                                                         {"XDG_RUNTIME_DIR", folder.path()},
                                                         {"DBUS_SESSION_BUS_ADDRESS", ""},
                                                         {"BROWSER", browser.string()}};

    AppWindow app(folder);
    ASSERT_TRUE(app.start({}, environment)) << app.output();
    app.key("ctrl+l");
    ASSERT_TRUE(app.waitForRun("Choose Library", 30.0)) << app.runTexts() << app.output();
    const auto spotify = app.waitForRun("Spotify", 20.0);
    ASSERT_TRUE(spotify) << app.runTexts();
    app.click(spotify->midX(), spotify->midY());

    // Signed out: the logged-out screen, and nothing asked of the service yet.
    const auto logIn = app.waitForRun(localizedString("SpotifyLoginAction1"), 30.0);
    ASSERT_TRUE(logIn) << app.runTexts() << app.output();
    EXPECT_TRUE(app.waitForRun(localizedString("SpotifyLoginLabel1"), 5.0)) << app.runTexts();
    EXPECT_TRUE(service.api.requests().empty());
    app.click(logIn->midX(), logIn->midY());

    // The page screen names the accounts site's host and path, never the query.
    const std::string address = "127.0.0.1:" + std::to_string(service.api.port()) + "/authorize";
    ASSERT_TRUE(app.waitForRun(address, 60.0)) << app.runTexts() << app.output();
    EXPECT_TRUE(app.waitForRun(localizedString("Cancel"), 5.0)) << app.runTexts();
    ASSERT_EQ(service.api.count("GET", "/authorize"), 1u);
    const RecordedRequest page = service.api.requests().front();
    for (const LoggedRun& run : app.runs())
        EXPECT_EQ(run.text.find(page.query.find("state")->second), std::string::npos) << run.text;
    pageSeen->store(true);

    // A premium account: the tabs, with Charts selected and its chart listed.
    ASSERT_TRUE(app.waitForRun("1. Tone", 60.0)) << app.runTexts() << app.output();
    const auto charts = runsOf(app, localizedString("Charts"));
    const auto playlists = app.lowestRun(localizedString("Playlists"));
    ASSERT_EQ(charts.size(), 2u) << "the screen's title and its tab: " << app.runTexts();
    ASSERT_TRUE(playlists && app.lowestRun(localizedString("Browse"))) << app.runTexts();
    EXPECT_NEAR(charts.back().midY(), playlists->midY(), 1) << "one tab bar";
    EXPECT_NE(charts.back().color, playlists->color) << "the selected tab is drawn apart";
    EXPECT_FALSE(app.lowestRun(localizedString("SpotifyLoginAction1"))) << "the logged-out screen has gone";
    ASSERT_TRUE(app.stop()) << app.output();

    // One page load with the code flow's items, one signed swap of its code, one user lookup.
    EXPECT_EQ(page.query.find("response_type")->second, "code");
    EXPECT_EQ(service.api.count("GET", "/authorize"), 1u);
    EXPECT_EQ(service.tokens.count("POST", "/api/spotify/v1/swap"), 1u);
    EXPECT_EQ(service.api.count("GET", "/v1/me"), 1u);
    for (const RecordedRequest& r : service.tokens.requests()) EXPECT_EQ(r.form.at("code"), "the-code");
    const std::string output = app.output();
    for (const char* secret : {"access-1", "refresh-1", "the-code"})
        EXPECT_EQ(output.find(secret), std::string::npos) << secret;

    // The session is stored where the program reads it back.
    std::map<std::string, std::string> changes = environment;
    changes["MIXLO_HOME"] = home;
    const auto env = environmentWith(changes);
    const std::string signIn = std::string(MIXLO_TEST_BINARY_DIR) + "/tests/support/streaming/streaming_sign_in";
    const pid_t asking = spawnProcess({signIn, "status"}, {folder / "status.txt", folder / "status.err"}, env);
    const auto status = waitForExit(asking, 60);
    if (!status) stopProcess(asking, SIGKILL);
    EXPECT_TRUE(status && WIFEXITED(*status) && WEXITSTATUS(*status) == 0) << readTextFile(folder / "status.err");
    EXPECT_EQ(readTextFile(folder / "status.txt"), "signed in as u1\n");

    // The next run opens the stored session; Log Out in the settings' Library page ends it. The library
    // comes back to the streaming source only with a session, so the user picks it again in "Choose
    // Library" and meets its logged-out screen.
    ASSERT_TRUE(app.start({}, environment)) << app.output();
    app.key("ctrl+l");
    ASSERT_TRUE(app.waitForRun("1. Tone", 60.0)) << app.runTexts() << app.output();
    app.key("Escape");
    ASSERT_TRUE(waitFor([&] { return !app.lowestRun("1. Tone"); }, 20.0)) << "Escape closes the library";
    app.click(986, 38);  // the deck screen's settings button
    const auto library = app.waitForRun(localizedString("Library"), 20.0);
    ASSERT_TRUE(library) << app.runTexts();
    app.click(library->midX(), library->midY());
    const auto logOut = app.waitForRun("Log Out", 20.0);
    ASSERT_TRUE(logOut) << app.runTexts();
    app.click(logOut->midX(), logOut->midY());
    const pid_t asked = spawnProcess({signIn, "status"}, {folder / "status.txt", folder / "status.err"}, env);
    const auto after = waitForExit(asked, 60);
    if (!after) stopProcess(asked, SIGKILL);
    EXPECT_TRUE(after && WIFEXITED(*after) && WEXITSTATUS(*after) == 1) << "no session stored any more";
    ASSERT_TRUE(app.stop()) << app.output();

    ASSERT_TRUE(storeDefaults(folder, {{"PVMediaLibraryHasUserSeenSourceSwitcher", Value(false)}}));
    ASSERT_TRUE(app.start({}, environment)) << app.output();
    app.key("ctrl+l");
    ASSERT_TRUE(app.waitForRun("Choose Library", 30.0)) << app.runTexts() << app.output();
    const auto again = app.waitForRun("Spotify", 20.0);
    ASSERT_TRUE(again) << app.runTexts();
    app.click(again->midX(), again->midY());
    EXPECT_TRUE(app.waitForRun(localizedString("SpotifyLoginAction1"), 60.0)) << app.runTexts() << app.output();
    EXPECT_FALSE(app.lowestRun("1. Tone"));
    ASSERT_TRUE(app.stop()) << app.output();
}

}  // namespace
}  // namespace mixlo::test
