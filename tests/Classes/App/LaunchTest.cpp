// SPDX-License-Identifier: GPL-3.0-or-later
#include <gtest/gtest.h>
#include <signal.h>
#include <sys/wait.h>

#include <filesystem>

#include "Classes/App/Alerts/AlertPresenter.h"
#include "Classes/App/Alerts/RatingPrompt.h"
#include "Classes/App/AllClasses.h"
#include "Classes/App/AppClasses.h"
#include "Classes/App/MXTAppDelegate.h"
#include "Classes/App/QOObjectFactory.h"
#include "Classes/App/Support/AwakeFromNib.h"
#include "Classes/App/Support/QOAppUtilities.h"
#include "Classes/App/Support/QOExtensions.h"
#include "Classes/Audio/QOAudioController.h"
#include "Classes/DeckScreens/MXTLandscapeViewController.h"
#include "Classes/DeckScreens/QOTMainViewController.h"
#include "Classes/Keys/AppNotifications.h"
#include "Classes/Midi/Mappings/MidiActionMetadata.h"
#include "Classes/Model/CurrentModel.h"
#include "Classes/Model/MXModel.h"
#include "Classes/Model/Song.h"
#include "Classes/Tracks/Loading/VinylAnimationStage.h"
#include "Classes/Widgets/DeckTrackActions.h"
#include "MixloTestPaths.h"
#include "platform/runtime/AppFolders.h"
#include "platform/runtime/Log.h"
#include "platform/runtime/NotificationCenter.h"
#include "platform/runtime/PropertyList.h"
#include "platform/runtime/RunLoop.h"
#include "platform/runtime/StringTable.h"
#include "platform/runtime/UserDefaults.h"
#include "platform/ui/Application.h"
#include "tests/support/LogCapture.h"
#include "tests/support/PrivateProfile.h"
#include "tests/support/Processes.h"
#include "tests/support/ScopedClassRegistration.h"

using namespace mixlo;
namespace fs = std::filesystem;

namespace {
// What the launch did, in order.
std::vector<std::string>& journal() {
    static std::vector<std::string> entries;
    return entries;
}

// Stands in for controllers of later subsystems: records its creation, whether
// the data folder existed by then, and its wake-up.
template <const char* Name>
class RecordingController : public Object, public AwakeFromNib {
public:
    static const ClassInfo& staticClassInfo() {
        static ClassInfo* info = [] {
            auto* i = new ClassInfo(Name, &Object::staticClassInfo());
            i->setFactory([] { return Ref<Object>(new RecordingController()); });
            return i;
        }();
        return *info;
    }
    const ClassInfo& classInfo() const override { return staticClassInfo(); }
    RecordingController() {
        journal().push_back(std::string("create ") + Name +
                            (fs::is_directory(MXTAppDelegate::dataFolder()) ? "" : " (no data folder yet)"));
    }
    void awakeFromNib() override { journal().push_back(std::string("awake ") + Name); }
};
constexpr char kAudio[] = "MXTAudioController";
constexpr char kPrecueing[] = "MXAutoPrecueingController";

test::PrivateProfile* home = test::addPrivateProfile({}, test::PrivateProfile::Clock::System);
}  // namespace

TEST(Launch, RunsTheStartUpSequenceOnceInOrder) {
    registerAllClasses();
    // The stand-ins are for this launch only: later launches get the real controllers.
    test::ScopedClassRegistration classes;
    classes.add(RecordingController<kPrecueing>::staticClassInfo());
    classes.add(RecordingController<kAudio>::staticClassInfo());
    journal().clear();
    // A profile that has not run this version yet, whatever launches came before in this process.
    UserDefaults::standard().removeObject(RatingPrompt::kVersionKey);
    std::vector<std::string> logged;
    LogSink previous = setLogSink([&](const std::string& line) { logged.push_back(line); });
    const bool debugWas = debugLogging();
    setDebugLogging(true);

    QOSingletonController registry;
    auto delegate = make<MXTAppDelegate>(registry);
    ASSERT_EQ(QOTAppDelegate::sharedAppDelegate(), delegate.get());
    EXPECT_FALSE(delegate->appDidFinishLaunching());
    // The did-finish-launching notification comes once, with the flag already YES.
    std::vector<bool> finishedWhenPosted;
    auto finished = NotificationCenter::defaultCenter().addObserver(
        kApplicationDidFinishLaunchingNotification, nullptr,
        [&](const Notification&) { finishedWhenPosted.push_back(delegate->appDidFinishLaunching()); });
    ASSERT_TRUE(delegate->didFinishLaunchingWithOptions({}));
    EXPECT_EQ(finishedWhenPosted, std::vector<bool>{true});

    // Created in list order with the data folder in place, woken only once all exist.
    EXPECT_EQ(journal(), (std::vector<std::string>{"create MXTAudioController", "create MXAutoPrecueingController",
                                                   "awake MXTAudioController", "awake MXAutoPrecueingController"}));
    for (const char* name : {kAudio, kPrecueing, "MXFXSelectionController", "MXModelUserDefaultsController",
                             "QOTMidiModelController", "QOTModelBinder", "QOUbiquitousKeyValueStoreSyncController"})
        EXPECT_TRUE(registry.registeredInstance(name)) << name;
    for (const std::string& line : logged)
        EXPECT_FALSE(line.rfind("Warning: ", 0) == 0 && line.find("not part of this build") != std::string::npos)
            << line;
    EXPECT_TRUE(delegate->appDidFinishLaunching());
    // Controllers read by the launch derive pickup and LED feedback from the shipped action metadata.
    const auto crossfade = midiActionMetadata("mixer.crossfade");
    EXPECT_EQ(crossfade ? crossfade->modelValueKeyPath : "", "mixer.masterCrossfade");
    EXPECT_TRUE(fs::is_directory(AppFolders::documents() + "/.quendra"));
    EXPECT_EQ(PropertyList::readFile(AppFolders::documents() + "/.quendra/Recordings.plist"), Value(Array{}));
    // The defaults were registered before the first delegate existed.
    EXPECT_EQ(UserDefaults::standard().stringForKey("MXTransitionName"), "MXTransition");
    // The launch is the rating prompt's first use of this version, counted
    // on the run loop's next pass, once the first frame is up.
    RunLoop::main().runUntil([] { return UserDefaults::standard().integerForKey(RatingPrompt::kUsesKey) > 0; }, 10.0);
    EXPECT_EQ(UserDefaults::standard().integerForKey(RatingPrompt::kUsesKey), 1);

    logged.clear();
    EXPECT_FALSE(delegate->didFinishLaunchingWithOptions({}));
    EXPECT_EQ(logged, std::vector<std::string>{"WARNING: didFinishLaunching called more than once (ignored)"});
    EXPECT_EQ(journal().size(), 4u);
    EXPECT_EQ(finishedWhenPosted.size(), 1u);
    setDebugLogging(debugWas);
    setLogSink(previous);
}

TEST(Launch, SkippedClassIsAWarningWithOrWithoutDebugLogging) {
    const std::string line = "Warning: MXTAudioController is not part of this build (skipped)";
    for (bool debug : {false, true}) {
        SCOPED_TRACE(debug ? "with debug logging" : "without debug logging");
        test::LogCapture log;
        const bool debugWas = debugLogging();
        setDebugLogging(debug);
        logSkippedClass("MXTAudioController");
        setDebugLogging(debugWas);
        EXPECT_EQ(log.lines, std::vector<std::string>{line});
    }
}

TEST(Launch, SendingTheApplicationAwayPostsTheLifeCycleAndFlushesDefaults) {
    QOSingletonController registry;
    auto delegate = make<MXTAppDelegate>(registry);
    std::vector<std::string> posted;
    std::vector<Ref<NotificationObserver>> observers;
    for (const char* name : {kQOTApplicationWillResignActive, kApplicationWillResignActiveNotification,
                             kApplicationDidEnterBackgroundNotification})
        observers.push_back(NotificationCenter::defaultCenter().addObserver(
            name, nullptr, [&](const Notification& n) { posted.push_back(n.name); }));
    UserDefaults::standard().setObject(Value("kept"), "LaunchTestValue");
    delegate->resignActiveAndEnterBackground();
    EXPECT_EQ(posted,
              (std::vector<std::string>{kQOTApplicationWillResignActive, kApplicationWillResignActiveNotification,
                                        kApplicationDidEnterBackgroundNotification}));
    Value stored = PropertyList::readFile(UserDefaults::standard().path());
    EXPECT_EQ(stored.dictionaryValue().get("LaunchTestValue"), Value("kept"));
}

TEST(Launch, TerminatingResignsActiveFirstThenAnnouncesTheEnd) {
    QOSingletonController registry;
    auto delegate = make<MXTAppDelegate>(registry);
    std::vector<std::string> posted;
    std::vector<Ref<NotificationObserver>> observers;
    for (const char* name : {kApplicationWillResignActiveNotification, kApplicationDidEnterBackgroundNotification,
                             kApplicationWillTerminateNotification})
        observers.push_back(NotificationCenter::defaultCenter().addObserver(
            name, nullptr, [&](const Notification& n) { posted.push_back(n.name); }));
    delegate->terminate();
    EXPECT_EQ(posted, (std::vector<std::string>{kApplicationWillResignActiveNotification,
                                                kApplicationDidEnterBackgroundNotification,
                                                kApplicationWillTerminateNotification}));
}

TEST(Launch, TheApplicationStateFollowsTheDelegatesPaths) {
    QOSingletonController registry;
    auto delegate = make<MXTAppDelegate>(registry);
    std::vector<std::string> seen;
    std::vector<Ref<NotificationObserver>> observers;
    for (const char* name : {kApplicationDidBecomeActiveNotification, kApplicationWillResignActiveNotification,
                             kApplicationDidEnterBackgroundNotification})
        observers.push_back(NotificationCenter::defaultCenter().addObserver(name, nullptr, [&](const Notification& n) {
            seen.push_back(n.name + " " + std::to_string(int(Application::shared().applicationState())));
        }));
    delegate->becomeActive();  // launch, or a restored window
    EXPECT_EQ(Application::shared().applicationState(), ApplicationState::Active);
    delegate->resignActiveAndEnterBackground();  // a minimised window, or a stop
    EXPECT_EQ(Application::shared().applicationState(), ApplicationState::Background);
    delegate->becomeActive();
    EXPECT_EQ(seen, (std::vector<std::string>{std::string(kApplicationDidBecomeActiveNotification) + " 0",
                                              std::string(kApplicationWillResignActiveNotification) + " 0",
                                              std::string(kApplicationDidEnterBackgroundNotification) + " 2",
                                              std::string(kApplicationDidBecomeActiveNotification) + " 0"}));
}

TEST(Launch, EachReturnToTheForegroundIsAUseAndLeavingHidesTheRatingPrompt) {
    UserDefaults& defaults = UserDefaults::standard();
    auto message = RatingPromptMessage::message();
    // The prompt and its counts live as long as the process: the counts are
    // put back, and the message, which stays in the prompt, never comes due again.
    struct PutBack {
        UserDefaults& defaults;
        std::shared_ptr<RatingPromptMessage> message;
        std::vector<std::pair<const char*, Value>> kept;
        ~PutBack() {
            for (const auto& [key, value] : kept) defaults.setObject(value, key);
            message->conditionsCheck = [] { return false; };
            message->alertHandler = nullptr;
        }
    } putBack{defaults, message, {}};
    for (const char* key : {RatingPrompt::kVersionKey, RatingPrompt::kFirstUseKey, RatingPrompt::kUsesKey,
                            RatingPrompt::kEventsKey, RatingPrompt::kLastAlertKey})
        putBack.kept.emplace_back(key, defaults.objectForKey(key));

    // The counts of this version are one use short of the message's due point.
    // A launch earlier in the process put the application's own messages
    // ahead of it in the prompt; each of them waits for more events.
    message->significantEventsUntilPrompt = 4;
    defaults.setObject(Value(QOAppUtilities::appVersion()), RatingPrompt::kVersionKey);
    defaults.removeObject(RatingPrompt::kLastAlertKey);
    defaults.setObject(Value(std::int64_t{4}), RatingPrompt::kUsesKey);
    defaults.setObject(Value(std::int64_t{5}), RatingPrompt::kEventsKey);
    message->alert = [] { return make<Alert>("Rate", "", nullptr, "Later", std::vector<std::string>{}); };
    int handled = 0;
    message->alertHandler = [&handled](Alert&, int) { ++handled; };
    RatingPrompt::shared().appendMessage(message);
    RatingPrompt::shared().setReachable(true);

    QOSingletonController registry;
    auto delegate = make<MXTAppDelegate>(registry);
    delegate->becomeActive();  // the launch's own activation is no extra use
    EXPECT_EQ(defaults.integerForKey(RatingPrompt::kUsesKey), 4);
    EXPECT_FALSE(message->alertIsVisible());
    delegate->resignActiveAndEnterBackground();
    delegate->becomeActive();
    EXPECT_EQ(defaults.integerForKey(RatingPrompt::kUsesKey), 5);
    ASSERT_TRUE(message->alertIsVisible());
    delegate->resignActiveAndEnterBackground();
    EXPECT_FALSE(message->alertIsVisible());
    EXPECT_EQ(handled, 0);
    AlertPresenter::shared().removeAll();
}

TEST(Launch, TheProgramStopsCleanlyOnSIGTERMAndKeepsItsDefaults) {
    fs::path profile = home->dir() / "program";
    fs::create_directories(profile);
    // The program's output goes to a file: a child left holding the test's
    // output would keep the test runner waiting after a failure.
    const pid_t pid = test::spawnProcess({MIXLO_APP_PATH, "--headless"}, {(profile / "output").string(), "", true},
                                         test::environmentWith({{"MIXLO_HOME", profile.string()}}));
    ASSERT_GT(pid, 0);
    struct StopOnFailure {
        pid_t pid;
        ~StopOnFailure() {
            if (pid > 0) test::stopProcess(pid, SIGKILL);
        }
    } guard{pid};

    // The launch has run once the recordings list exists; a loaded machine can take a while.
    fs::path recordings = profile / "Documents/.quendra/Recordings.plist";
    ASSERT_TRUE(test::waitFor([&] { return fs::exists(recordings); }, 60.0, 0.025));
    usleep(100000);
    ASSERT_EQ(kill(pid, SIGTERM), 0);
    const std::optional<int> status = test::waitForExit(pid, 60.0);
    ASSERT_TRUE(status.has_value()) << "the program did not stop on SIGTERM";
    guard.pid = 0;
    ASSERT_TRUE(WIFEXITED(*status));
    EXPECT_EQ(WEXITSTATUS(*status), 0);

    // On resigning active the model's kept values were written and flushed.
    Value stored = PropertyList::readFile((profile / "config/defaults.plist").string());
    const Dictionary& defaults = stored.dictionaryValue();
    EXPECT_EQ(defaults.get("MXSamplePresetName"), Value("Essentials"));
    EXPECT_TRUE(defaults.contains("MXMasterCrossfadeStyle"));
    EXPECT_TRUE(defaults.contains("MXTPreCueingVolume"));
}

// The launch builds the window and the root deck screen in code; without a
// display the same view tree runs headless. The delegate's pause reaches the
// root and the screen it shows.
TEST(Launch, BuildsTheDeckScreensInAHeadlessWindow) {
    registerAllClasses();
    QOSingletonController registry;
    auto delegate = make<MXTAppDelegate>(registry);
    ASSERT_TRUE(delegate->didFinishLaunchingWithOptions({}));
    Window* window = delegate->window();
    ASSERT_NE(window, nullptr);
    EXPECT_EQ(window->bounds().size, (Size{1024, 768}));
    QOTMainViewController* root = delegate->rootViewController();
    ASSERT_NE(root, nullptr);
    EXPECT_EQ(delegate->mainViewController(), root);
    EXPECT_EQ(root->view()->window(), window);
    auto* landscape = dynamic_cast<MXTLandscapeViewController*>(delegate->landscapeViewController());
    ASSERT_NE(landscape, nullptr);
    EXPECT_EQ(root->currentViewController(), landscape);
    EXPECT_TRUE(landscape->view()->isDescendantOf(root->view()));
    EXPECT_NE(landscape->turntable1Meetering(), nullptr);
    EXPECT_NE(landscape->turntable2Meetering(), nullptr);
    // Both decks' record players, reached as the fly-in reaches them.
    for (int deck : {1, 2}) {
        View* player = delegate->turntableView(deck);
        ASSERT_NE(player, nullptr) << deck;
        EXPECT_EQ(player, landscape->turntableView(deck));
        EXPECT_EQ(delegate->vinylAnimationContentView(deck), player->superview());
        EXPECT_EQ(delegate->vinylAnimationTurntableView(deck), player);
        EXPECT_TRUE(player->isDescendantOf(root->view()));
    }
    // The portrait screen is made when asked for and stays out of a landscape window.
    MXTDisplayLinkViewController* portrait = delegate->portraitViewController();
    ASSERT_NE(portrait, nullptr);
    EXPECT_FALSE(portrait->isViewLoaded() && portrait->view()->isDescendantOf(root->view()));

    // The decks' track menus reach the loaders: the scratch-tools track the
    // build made loads onto a deck.
    DeckTrackActions* tracks = DeckTrackActions::current();
    ASSERT_NE(tracks, nullptr);
    // The stage lands records on the deck's record player; the track loads once its record has flown in.
    ASSERT_NE(VinylAnimationStage::current(), nullptr);
    EXPECT_NE(VinylAnimationStage::current()->landingView(1), nullptr);
    Ref<Turntable> deck = currentModel().turntable1();
    tracks->loadFile(resourcesFolder() + "/ScratchTools.m4a", *deck);
    EXPECT_TRUE(RunLoop::main().runUntil([&] { return deck->song()->loadingSuccess(); }, 10.0));
    EXPECT_NEAR(deck->song()->duration(), 30.0, 0.1);
    EXPECT_EQ(deck->display()->title(), "- ScratchTools");  // no artist
    // A deck with a song renders through the resampler, whose static tables
    // go at exit: stop the engine first.
    ASSERT_NE(QOAudioController::sharedInstance(), nullptr);
    QOAudioController::sharedInstance()->stopGraph();

    EXPECT_FALSE(delegate->isDisplayLinkPaused());
    delegate->setDisplayLinkPaused(true);
    EXPECT_TRUE(root->isDisplayLinkPaused());
    EXPECT_TRUE(landscape->isDisplayLinkPaused());
    EXPECT_TRUE(delegate->isDisplayLinkPaused());
    delegate->setDisplayLinkPaused(false);
    EXPECT_FALSE(landscape->isDisplayLinkPaused());

    // The delegate's popover points at a rectangle of the deck screen; a
    // custom one lives in the root's view; a panel in it dismisses it.
    auto panel = make<ViewController>();
    auto content = [panel] { return Ref<ViewController>(panel); };
    delegate->presentPopover(content, {100, 100, 20, 20}, root->view(), PopoverArrowAny);
    ASSERT_NE(delegate->currentPopoverController(), nullptr);
    EXPECT_EQ(AppPopoverPresenter::current()->currentPopoverController(), delegate->currentPopoverController());
    EXPECT_EQ(panel->view()->window(), window);
    dismissAnimated(*panel);
    EXPECT_EQ(delegate->currentPopoverController(), nullptr);
    EXPECT_TRUE(RunLoop::main().runUntil([&] { return !panel->view()->superview(); }, 5.0)) << "faded out";
    PopoverController* told = nullptr;
    delegate->presentPopover(content, {100, 100, 20, 20}, root->view(), PopoverArrowAny, true,
                             [&](PopoverController& popover) { told = &popover; });
    EXPECT_EQ(told, delegate->currentPopoverController());
    EXPECT_TRUE(panel->view()->isDescendantOf(root->view()));
    delegate->dismissPopoverAnimated(false);
    EXPECT_EQ(delegate->currentPopoverController(), nullptr);

    // The keyboard's escape binding closes the delegate's popover.
    delegate->presentPopover(content, {100, 100, 20, 20}, root->view(), PopoverArrowAny);
    ASSERT_NE(delegate->currentPopoverController(), nullptr);
    EXPECT_TRUE(static_cast<HeadlessBackend&>(window->backend()).sendKeyDown({KeyInput::escape, 0, false}));
    EXPECT_EQ(delegate->currentPopoverController(), nullptr);
    EXPECT_TRUE(RunLoop::main().runUntil([&] { return !panel->view()->superview(); }, 5.0)) << "faded out";
    delegate->resignActiveAndEnterBackground();  // drops the display links
}
