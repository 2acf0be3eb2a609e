// SPDX-License-Identifier: GPL-3.0-or-later
// The running set saved as a playlist of the streaming service the way a
// user does it: the deck screen's history button, the panel's drawn "Save
// as Playlist" button, a name typed into its prompt and OK, against the
// service's web API on loopback with a signed-in user.
#include <map>
#include <mutex>
#include <string>
#include <vector>

#include "Classes/App/Alerts/AlertPresenter.h"
#include "Classes/App/AllClasses.h"
#include "Classes/App/Support/AppPopoverPresenter.h"
#include "Classes/App/Support/QOSingletonController.h"
#include "Classes/DeckScreens/MXTMainViewController.h"
#include "Classes/HistoryScreens/MXTHistorySessionPanelController.h"
#include "Classes/Tracks/History/HistorySetsFolder.h"
#include "Classes/Tracks/History/QOHistoryController.h"
#include "Classes/Tracks/History/QOHistorySpotifyExport.h"
#include "Classes/Tracks/QOTrackFactory.h"
#include "Classes/Tracks/TrackKeys.h"
#include "External/MediaLibrary/MediaLibrary/Browsing/PVMediaHistorySession.h"
#include "platform/gl/GLDisplay.h"
#include "platform/runtime/PropertyList.h"
#include "platform/ui/NavigationController.h"
#include "platform/ui/Screen.h"
#include "platform/ui/TextRun.h"
#include "platform/ui/containers/AlertController.h"
#include "platform/ui/entry/TextField.h"
#include "tests/External/MediaLibrary/MediaLibrary/WebAPI/WebApiFixture.h"
#include "tests/platform/ui/UiTestSupport.h"
#include "tests/support/RenderedEngine.h"

namespace mixlo::test {
namespace {

using json = nlohmann::json;

class HistoryPanelExportTest : public RenderedEngine {
protected:
    void SetUp() override {
        GLDisplay::preferSoftwareRendering();
        RenderedEngine::SetUp();
        registerAllClasses();
        AlertPresenter::shared().removeAll();
        // Access tokens expire by the wall clock, which follows the engine's.
        WallClock::follow(clock, kWallStart);
        serveWebApi();
        manager_ = signedInManager();
        QOSingletonController::shared().registerSharedInstance(make<QOHistorySpotifyExport>(*manager_),
                                                               "QOHistorySpotifyExport");
        history_ = QOHistoryController::sharedInstance();
        history_->endCurrentSession();
        setScreenScale(1);
        window_ = makeWindow({1024, 768}, 1);
        window_->setCollectsTextRuns(true);
        root_ = make<MXTMainViewController>();
        window_->setRootViewController(root_);
        popovers_ = make<AppPopoverPresenter>();
        popovers_->setRootViewController(root_.get());
        AppPopoverPresenter::setCurrent(popovers_.get());
        frames(0.5);
    }
    void TearDown() override {
        popovers_->dismissPopoverAnimated(false);
        frames(1);
        AppPopoverPresenter::setCurrent(nullptr);
        NotificationCenter::defaultCenter().post("QOTApplicationWillResignActive");
        window_->setRootViewController(nullptr);
        QOSingletonController::shared().registerSharedInstance(nullptr, "MXTMainViewController");
        QOSingletonController::shared().registerSharedInstance(nullptr, "QOHistorySpotifyExport");
        root_ = nullptr;
        window_ = nullptr;
        manager_ = nullptr;
        // The sets made here are not the next test's.
        history_->endCurrentSession();
        while (!history_->sessions().empty()) history_->removeObjectFromSessionsAtIndex(0);
        AlertPresenter::shared().removeAll();
        WallClock::reset();
        RenderedEngine::TearDown();
    }

    // The user's playlists: listed, made and filled by the test's server.
    void serveWebApi() {
        configuration_.webApi = api_.base();
        configuration_.accounts = api_.base();
        configuration_.tokenService = api_.base();
        configuration_.streamDelivery = api_.base();
        configuration_.webPlayer = "https://open.example";
        configuration_.caFile = TestCertificates::forProgram().trusted.caFile;
        configuration_.signingKey = "00112233445566778899aabbccddeeff";
        api_.route("GET", "/v1/tracks", [](const RecordedRequest& r) {
            json tracks = json::array();
            for (const std::string& id : splitAtCommas(r.query.find("ids")->second))
                tracks.push_back({{"type", "track"}, {"id", id}, {"uri", "spotify:track:" + id}, {"name", id}});
            return CannedReply(200, json{{"tracks", tracks}}.dump());
        });
        api_.route("GET", "/v1/users/u1/playlists", [this](const RecordedRequest&) {
            std::lock_guard lock(mutex_);
            json items = json::array();
            for (const auto& [id, list] : playlists_) items.push_back(playlistJSON(id, list.name));
            return CannedReply(200,
                               json{{"items", items}, {"offset", 0}, {"limit", 50}, {"total", items.size()}}.dump());
        });
        api_.route("POST", "/v1/users/u1/playlists", [this](const RecordedRequest& r) {
            std::lock_guard lock(mutex_);
            const std::string id = "p" + std::to_string(playlists_.size() + 1);
            playlists_[id].name = json::parse(r.body).at("name");
            return CannedReply(201, playlistJSON(id, playlists_[id].name).dump());
        });
        for (const char* id : {"p1", "p2", "p3", "p4"})
            api_.route("POST", std::string("/v1/users/u1/playlists/") + id + "/tracks",
                       [this, id](const RecordedRequest& r) {
                           std::lock_guard lock(mutex_);
                           if (!playlists_.count(id)) return CannedReply(404, "{}");
                           const json body = json::parse(r.body);
                           for (const auto& uri : body.at("uris")) playlists_[id].uris.push_back(uri);
                           return CannedReply(201, R"({"snapshot_id":"s"})");
                       });
    }
    static json playlistJSON(const std::string& id, const std::string& name) {
        return {{"type", "playlist"},
                {"id", id},
                {"uri", "spotify:user:u1:playlist:" + id},
                {"name", name},
                {"owner", {{"type", "user"}, {"id", "u1"}, {"uri", "spotify:user:u1"}}}};
    }
    Ref<QOCSpotifySessionManager> signedInManager() {
        QOCSpotifySessionManager::Setup setup;
        setup.configuration = configuration_;
        setup.secrets = std::make_shared<MemorySecretStore>();
        setup.redirectURI = "mixlo-iphone-2://spotify-auth";
        auto manager = make<QOCSpotifySessionManager>(std::move(setup));
        const json reply = {{"access_token", "access-1"},
                            {"token_type", "Bearer"},
                            {"refresh_token", "refresh-1"},
                            {"expires_in", 3600}};
        auto session = QOCSpotifySession::fromTokenReply(reply, WallClock::now());
        session->setUser(QOCSpotifyUser::fromJSON({{"id", "u1"}, {"uri", "spotify:user:u1"}}));
        manager->setSession(session);
        return manager;
    }
    // The service's tracks of each playlist named `name`, by id.
    std::vector<std::vector<std::string>> playlistsNamed(const std::string& name) {
        std::lock_guard lock(mutex_);
        std::vector<std::vector<std::string>> found;
        for (const auto& [id, list] : playlists_)
            if (list.name == name) found.push_back(list.uris);
        return found;
    }
    std::size_t playlistCount() {
        std::lock_guard lock(mutex_);
        return playlists_.size();
    }

    void play(const std::string& id) {
        history_->addTrack(QOTrackFactory::trackForMediaObject(
            Value(Dictionary{{kTrackPersistentIDKey, Value("spotify:track:" + id)}, {kTrackNameKey, Value(id)}})));
        frames(0.1);
    }
    void frames(double seconds) {
        const double end = now() + seconds;
        while (now() < end - 1e-6) {
            run(1.0 / 30);
            window_->renderFrame();
        }
    }
    // A finger down and up on the middle of a view as drawn.
    void tap(const View& view) {
        const Point at = view.convertPoint({view.bounds().midX(), view.bounds().midY()}, nullptr);
        window_->dispatchTouch(1, TouchPhase::Began, at);
        window_->dispatchTouch(1, TouchPhase::Ended, at);
        frames(0.5);
    }
    bool drawn(const std::string& text) {
        window_->renderFrame();
        return findTextRun(window_->textRuns(), text) != nullptr;
    }
    MXTHistorySessionPanelController* panel() {
        PopoverController* popover = popovers_->currentPopoverController();
        auto* stack = popover ? dynamic_cast<NavigationController*>(popover->contentViewController()) : nullptr;
        return stack ? dynamic_cast<MXTHistorySessionPanelController*>(stack->topViewController()) : nullptr;
    }
    // Types `name` over whatever the prompt's field holds, then taps its OK.
    void answer(AlertController& prompt, const std::string& name) {
        TextField& field = *prompt.textFields().front();
        tap(field);
        EXPECT_TRUE(field.isFirstResponder());
        window_->dispatchKeyDown({"a", KeyModifierControl, false});
        window_->dispatchTextInput(name);
        frames(0.1);
        EXPECT_EQ(field.text(), name);
        Button& ok = *prompt.actionButtons().at(1);
        EXPECT_TRUE(ok.isEnabled()) << name;
        tap(ok);
    }
    bool waitFor(const std::function<bool()>& done) {
        return RunLoop::main().runUntil(
            [&] {
                frames(0.05);
                return done();
            },
            30.0);
    }

    struct Playlist {
        std::string name;
        std::vector<std::string> uris;
    };
    LoopbackServer api_;
    StreamingConfiguration configuration_;
    std::mutex mutex_;
    // Names the service has already: a set called "Friday" would become "Friday 3".
    std::map<std::string, Playlist> playlists_{{"p1", {"Friday", {}}}};
    Ref<QOCSpotifySessionManager> manager_;
    Ref<QOHistoryController> history_;
    Ref<Window> window_;
    Ref<MXTMainViewController> root_;
    Ref<AppPopoverPresenter> popovers_;
};

TEST_F(HistoryPanelExportTest, TheDeckScreensHistoryButtonSavesTheSetAsANewPlaylistUnderEachNewName) {
    play("t0");
    play("t1");
    window_->renderFrame();
    const TextRun* historyTitle = findTextRun(window_->textRuns(), "HISTORY");
    ASSERT_NE(historyTitle, nullptr) << "the deck screen's history button is drawn";
    const Point at = historyTitle->box.center();
    window_->dispatchTouch(1, TouchPhase::Began, at);
    window_->dispatchTouch(1, TouchPhase::Ended, at);
    frames(0.5);
    MXTHistorySessionPanelController* shown = panel();
    ASSERT_NE(shown, nullptr) << "the button opens the running set's panel";
    ASSERT_TRUE(drawn("Save as Playlist"));
    ASSERT_TRUE(shown->exportButton().isEnabled());

    tap(shown->exportButton());
    AlertController* prompt = shown->renameAlertController();
    ASSERT_NE(prompt, nullptr);
    EXPECT_TRUE(drawn("Save as Playlist"));
    // Another set takes the name while the prompt is open: OK asks again, saving nothing.
    TextField& field = *prompt->textFields().front();
    tap(field);
    window_->dispatchTextInput("Saturday");
    frames(0.1);
    ASSERT_TRUE(prompt->actionButtons().at(1)->isEnabled());
    HistorySetsFolder::createFolder();
    ASSERT_TRUE(PropertyList::writeFile(Value(Dictionary{}), *HistorySetsFolder::pathForName("Saturday"),
                                        PropertyList::Format::XML));
    tap(*prompt->actionButtons().at(1));
    frames(0.5);
    AlertController* again = shown->renameAlertController();
    ASSERT_NE(again, nullptr) << "the prompt opens again";
    EXPECT_NE(again, prompt);
    EXPECT_EQ(again->message(), "Another set is named “Saturday” already.");
    EXPECT_TRUE(drawn("Save as Playlist"));
    EXPECT_EQ(api_.count("POST", "/v1/users/u1/playlists"), 0u);

    // A free name: the set takes it and the service gets a new playlist of its tracks.
    answer(*again, "Sunday");
    ASSERT_TRUE(waitFor([&] { return !playlistsNamed("Sunday").empty(); }));
    EXPECT_EQ(playlistsNamed("Sunday"),
              (std::vector<std::vector<std::string>>{{"spotify:track:t0", "spotify:track:t1"}}));
    EXPECT_EQ(dynamic_cast<PVMediaHistorySession&>(*shown->session()).name(), "Sunday");
    EXPECT_EQ(shown->presentedViewController(), nullptr) << "no error to show";

    // Saved under yet another name, the set becomes another new playlist, whole.
    play("t2");
    tap(shown->exportButton());
    prompt = shown->renameAlertController();
    ASSERT_NE(prompt, nullptr);
    EXPECT_EQ(prompt->textFields().front()->text(), "Sunday") << "the prompt offers the set's name";
    answer(*prompt, "Monday");
    ASSERT_TRUE(waitFor([&] { return !playlistsNamed("Monday").empty(); }));
    EXPECT_EQ(playlistsNamed("Monday"),
              (std::vector<std::vector<std::string>>{{"spotify:track:t0", "spotify:track:t1", "spotify:track:t2"}}));
    EXPECT_EQ(playlistsNamed("Sunday"),
              (std::vector<std::vector<std::string>>{{"spotify:track:t0", "spotify:track:t1"}}));
    EXPECT_EQ(playlistCount(), 3u);
    EXPECT_EQ(shown->presentedViewController(), nullptr);
}

}  // namespace
}  // namespace mixlo::test
