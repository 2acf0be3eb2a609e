// SPDX-License-Identifier: GPL-3.0-or-later
#include <gtest/gtest.h>
#include <signal.h>
#include <spawn.h>
#include <sys/wait.h>

#include <filesystem>

#include "Classes/App/AllClasses.h"
#include "Classes/App/MXTAppDelegate.h"
#include "Classes/App/QOObjectFactory.h"
#include "Classes/App/Support/AppNotifications.h"
#include "Classes/App/Support/AwakeFromNib.h"
#include "platform/runtime/AppFolders.h"
#include "platform/runtime/ClassRegistry.h"
#include "platform/runtime/Log.h"
#include "platform/runtime/NotificationCenter.h"
#include "platform/runtime/PropertyList.h"
#include "platform/runtime/UserDefaults.h"
#include "tests/support/PrivateProfile.h"

extern char** environ;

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
constexpr char kFXSelection[] = "MXFXSelectionController";

test::PrivateProfile* home = test::addPrivateProfile({}, test::PrivateProfile::Clock::System);
}  // namespace

TEST(Launch, RunsTheStartUpSequenceOnceInOrder) {
    registerAllClasses();
    auto& classes = ClassRegistry::shared();
    classes.registerClass(RecordingController<kFXSelection>::staticClassInfo());
    classes.registerClass(RecordingController<kPrecueing>::staticClassInfo());
    classes.registerClass(RecordingController<kAudio>::staticClassInfo());
    std::vector<std::string> logged;
    LogSink previous = setLogSink([&](const std::string& line) { logged.push_back(line); });

    QOSingletonController registry;
    auto delegate = make<MXTAppDelegate>(registry);
    ASSERT_EQ(QOTAppDelegate::sharedAppDelegate(), delegate.get());
    EXPECT_FALSE(delegate->appDidFinishLaunching());
    ASSERT_TRUE(delegate->didFinishLaunchingWithOptions({}));

    // Created in list order with the data folder in place, woken only once all exist.
    EXPECT_EQ(journal(),
              (std::vector<std::string>{"create MXTAudioController", "create MXAutoPrecueingController",
                                        "create MXFXSelectionController", "awake MXTAudioController",
                                        "awake MXAutoPrecueingController", "awake MXFXSelectionController"}));
    for (const char* name : {kAudio, kPrecueing, kFXSelection, "MXModelUserDefaultsController",
                             "QOTMidiModelController", "QOTModelBinder"})
        EXPECT_TRUE(registry.registeredInstance(name)) << name;
    // A controller missing from the build is skipped with a warning.
    EXPECT_NE(
        std::find(logged.begin(), logged.end(), "Warning: MXTMidiBarController is not part of this build (skipped)"),
        logged.end());
    EXPECT_TRUE(delegate->appDidFinishLaunching());
    EXPECT_TRUE(fs::is_directory(AppFolders::documents() + "/.quendra"));
    EXPECT_EQ(PropertyList::readFile(AppFolders::documents() + "/.quendra/Recordings.plist"), Value(Array{}));
    // The defaults were registered before the first delegate existed.
    EXPECT_EQ(UserDefaults::standard().stringForKey("MXTransitionName"), "MXTransition");

    logged.clear();
    EXPECT_FALSE(delegate->didFinishLaunchingWithOptions({}));
    EXPECT_EQ(logged, std::vector<std::string>{"WARNING: didFinishLaunching called more than once (ignored)"});
    EXPECT_EQ(journal().size(), 6u);
    setLogSink(previous);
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

TEST(Launch, TheProgramStopsCleanlyOnSIGTERMAndKeepsItsDefaults) {
    fs::path profile = home->dir() / "program";
    fs::create_directories(profile);
    std::string homeVariable = "MIXLO_HOME=" + profile.string();
    std::vector<char*> env;
    for (char** e = environ; *e; ++e)
        if (std::string_view(*e).rfind("MIXLO_HOME=", 0) != 0) env.push_back(*e);
    env.push_back(homeVariable.data());
    env.push_back(nullptr);
    std::string program = MIXLO_APP_PATH, flag = "--headless";
    char* argv[] = {program.data(), flag.data(), nullptr};
    pid_t pid = 0;
    ASSERT_EQ(posix_spawn(&pid, program.c_str(), nullptr, nullptr, argv, env.data()), 0);

    // The launch has run once the recordings list exists.
    fs::path recordings = profile / "Documents/.quendra/Recordings.plist";
    for (int i = 0; i < 200 && !fs::exists(recordings); ++i) usleep(25000);
    ASSERT_TRUE(fs::exists(recordings));
    usleep(100000);
    ASSERT_EQ(kill(pid, SIGTERM), 0);
    int status = 0;
    ASSERT_EQ(waitpid(pid, &status, 0), pid);
    ASSERT_TRUE(WIFEXITED(status));
    EXPECT_EQ(WEXITSTATUS(status), 0);

    // On resigning active the model's kept values were written and flushed.
    Value stored = PropertyList::readFile((profile / "config/defaults.plist").string());
    const Dictionary& defaults = stored.dictionaryValue();
    EXPECT_EQ(defaults.get("MXSamplePresetName"), Value("Essentials"));
    EXPECT_TRUE(defaults.contains("MXMasterCrossfadeStyle"));
    EXPECT_TRUE(defaults.contains("MXTPreCueingVolume"));
}
