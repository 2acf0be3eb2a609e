#include <gtest/gtest.h>

#include <fcntl.h>
#include <signal.h>
#include <spawn.h>
#include <sys/wait.h>
#include <unistd.h>

#include <cstdio>
#include <string>
#include <vector>

#include "AudioEngineTestSupport.h"
#include "Classes/Audio/MXTAudioController.h"
#include "Classes/Decks/QOAudioTurntable.h"
#include "Classes/Model/MXModel.h"
#include "Classes/QOFilePlayer/QOAudioFilePlayer.h"
#include "platform/audio/AudioSession.h"
#include "platform/audio/MXGraph.h"
#include "platform/audio/NullAudioDevice.h"
#include "platform/audio/PortAudioDevice.h"
#include "platform/runtime/NotificationCenter.h"
#include "platform/runtime/RunLoop.h"

extern char** environ;

namespace mixlo {
namespace {

std::string run(const std::string& command) {
    std::string out;
    if (FILE* pipe = ::popen(command.c_str(), "r")) {
        char buffer[256];
        while (fgets(buffer, sizeof buffer, pipe)) out += buffer;
        ::pclose(pipe);
    }
    return out;
}

// jackd with its dummy driver under a name of this test's own; started and stopped by the test.
class JackServer {
public:
    explicit JackServer(std::string name) : name_(std::move(name)) {
        ::setenv("JACK_DEFAULT_SERVER", name_.c_str(), 1);
        ::setenv("JACK_NO_AUDIO_RESERVATION", "1", 1);
    }
    ~JackServer() { stop(); }
    bool start() {
        std::vector<std::string> args = {"jackd", "-n", name_, "-d", "dummy", "-r", "44100", "-p", "256", "-C", "2", "-P", "4"};
        std::vector<char*> argv;
        for (auto& a : args) argv.push_back(a.data());
        argv.push_back(nullptr);
        posix_spawn_file_actions_t actions;
        posix_spawn_file_actions_init(&actions);
        posix_spawn_file_actions_addopen(&actions, 1, "/dev/null", O_WRONLY, 0);
        posix_spawn_file_actions_adddup2(&actions, 1, 2);
        const bool spawned = posix_spawnp(&pid_, "jackd", &actions, nullptr, argv.data(), environ) == 0;
        posix_spawn_file_actions_destroy(&actions);
        if (!spawned) pid_ = -1;
        return spawned && RunLoop::main().runUntil([] { return AudioSession::jackServerAnswers(); }, 10.0);
    }
    void stop() {
        if (pid_ <= 0) return;
        ::kill(pid_, SIGTERM);
        ::waitpid(pid_, nullptr, 0);
        pid_ = -1;
    }
    std::string ports() const { return run("jack_lsp -s " + name_ + " 2>/dev/null"); }

private:
    std::string name_;
    pid_t pid_ = -1;
};

bool onJack(const Ref<AudioDevice>& device) {
    auto* portAudio = dynamic_cast<PortAudioDevice*>(device.get());
    return portAudio && portAudio->hostApiName().find("JACK") != std::string::npos;
}

// The engine follows the server: on the null device while none answers, on
// JACK once one does, and back on the null device when it goes, rendering
// on throughout with its deck loaded and playing.
TEST(DeviceFallback, TheEngineTakesJackWhenAServerAnswersAndFallsBackWhenItGoes) {
    test::EngineTestHome home;
    test::resetModel();
    ::unsetenv("MIXLO_AUDIO_DEVICE");
    JackServer server("mixlo-fallback-" + std::to_string(::getpid()));

    std::vector<Dictionary> routeChanges;
    auto observer = NotificationCenter::defaultCenter().addObserver(
        AudioSession::kRouteChangeNotification, nullptr,
        [&](const Notification& n) { routeChanges.push_back(n.userInfo); });
    auto controller = make<MXTAudioController>();
    controller->awakeFromNib();
    AudioSession& session = AudioSession::sharedInstance();
    ASSERT_EQ(session.device()->name(), "null");

    // A deck loaded and playing.
    const std::string song = (home.dir() / "tone.wav").string();
    test::writeSineFile(song, 440.0, 60.0, 0.5f);
    MXModel& model = MXModel::sharedMXModel();
    Ref<Turntable> deck = model.turntable1();
    deck->song()->setURL(Value(Url::fileURL(song)));
    ASSERT_TRUE(RunLoop::main().runUntil([&] { return deck->song()->loadingSuccess(); }, 10.0));
    deck->setIsPlaying(true);
    RunLoop::main().runUntil([&] { return false; }, 0.3);
    routeChanges.clear();

    ASSERT_TRUE(server.start()) << "jackd did not start";
    ASSERT_TRUE(RunLoop::main().runUntil([&] { return onJack(session.device()); }, 15.0)) << session.device()->name();
    ASSERT_TRUE(RunLoop::main().runUntil([&] { return controller->device() == session.device(); }, 5.0));
    const std::string jackDevice = session.device()->name();
    ASSERT_EQ(routeChanges.size(), 1u);
    EXPECT_EQ(routeChanges[0].get("previousDevice"), Value("null"));
    EXPECT_EQ(routeChanges[0].get("device"), Value(jackDevice));
    EXPECT_TRUE(controller->isGraphRunning());
    EXPECT_TRUE(RunLoop::main().runUntil([&] { return server.ports().find("PortAudio:out_3") != std::string::npos; }, 5.0))
        << server.ports();

    routeChanges.clear();
    server.stop();
    ASSERT_TRUE(RunLoop::main().runUntil([&] { return session.device()->name() == "null"; }, 10.0))
        << session.device()->name();
    ASSERT_TRUE(RunLoop::main().runUntil([&] { return controller->device() == session.device(); }, 5.0));
    ASSERT_EQ(routeChanges.size(), 1u);
    EXPECT_EQ(routeChanges[0].get("previousDevice"), Value(jackDevice));
    EXPECT_EQ(routeChanges[0].get("device"), Value("null"));
    // The null device pulls slices; the deck keeps its song and keeps playing.
    auto* null = dynamic_cast<NullAudioDevice*>(session.device().get());
    ASSERT_NE(null, nullptr);
    const std::uint64_t slices = null->slicesRendered();
    RunLoop::main().runUntil([&] { return false; }, 0.5);
    EXPECT_GT(null->slicesRendered(), slices + 50);
    EXPECT_TRUE(controller->isGraphRunning());
    EXPECT_TRUE(controller->turntable1()->player()->fileLoaded());
    EXPECT_TRUE(deck->isPlaying());

    deck->setIsPlaying(false);
    controller = nullptr;
    RunLoop::main().runOnce();
}

}  // namespace
}  // namespace mixlo
