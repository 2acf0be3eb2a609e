// SPDX-License-Identifier: GPL-3.0-or-later
// Cue points set, jumped to and cleared through the deck keys, heard, kept in
// the per-track data and found again after a restart.
#include <cstdio>
#include <filesystem>

#include "Classes/Analysis/AnalysisClasses.h"
#include "Classes/DataLibraries/DataLibrariesClasses.h"
#include "Classes/Keys/AppNotifications.h"
#include "Classes/Midi/ActionModel/ActionModelClasses.h"
#include "Classes/Model/MXModel.h"
#include "Classes/Model/ModelClasses.h"
#include "Classes/Tracks/QOTrackFactory.h"
#include "Classes/Tracks/UserData/MXTAutoSaveController.h"
#include "Classes/Tracks/UserData/UserDataClasses.h"
#include "RenderedActions.h"
#include "platform/runtime/NotificationCenter.h"
#include "platform/runtime/UserDefaults.h"
#include "tests/Classes/DataLibraries/DataLibraryTestSupport.h"

namespace mixlo::test {
namespace {

namespace fs = std::filesystem;

constexpr const char* kRestartVariable = "MIXLO_ACTIONS_CUE_RESTART";

Ref<QOTrack> clickTrack(const std::string& path) {
    return QOTrackFactory::trackForMediaObject(Value(Url::fileURL(path)));
}

// The restarted process: loads the click track on deck 1 without audio, jumps
// to cue 3 and prints where the deck then is.
int runRestarted(const std::string& clicks) {
    setMainThreadToCurrent();
    registerModelClasses();
    registerAnalysisClasses();
    registerDataLibrariesClasses();
    registerUserDataClasses();
    registerActionModelClasses();
    SharedLibraries libraries(make<MXUserDataLibrary>());
    Ref<MXTAutoSaveController> autoSave = make<MXTAutoSaveController>();
    Turntable& deck = *MXModel::sharedMXModel().turntable1();
    deck.setSongTrack(Value(clickTrack(clicks)));
    deck.song()->setDuration(static_cast<float>(ClickFixture::kSeconds));
    deck.song()->setLoadingSuccess(true);
    QOMidiModel::applicationMidiModel().setValueForKeyPath(Value(127), "turntable1.jumpToCuePosition3");
    std::printf("cue2=%g cue3=%g position=%g\n", deck.song()->cuePoint(2), deck.song()->cuePoint(3),
                deck.startPosition());
    return 0;
}

[[maybe_unused]] const bool kStartedAsRestart = [] {
    const char* clicks = std::getenv(kRestartVariable);
    if (!clicks) return false;
    const int status = runRestarted(clicks);
    std::fflush(stdout);
    std::_Exit(status);
}();

class RenderedCuePoints : public RenderedActions {
protected:
    void SetUp() override {
        RenderedActions::SetUp();
        registerAnalysisClasses();
        registerDataLibrariesClasses();
        registerUserDataClasses();
        UserDefaults::standard().removeObject("MXAlignCuePointsToOnsets");
    }
    void TearDown() override {
        UserDefaults::standard().removeObject("MXAlignCuePointsToOnsets");
        for (const Value& v : model.turntables()) v.objectAs<Turntable>()->setSongTrack(Value());
        RenderedActions::TearDown();
    }
    // Loads a file as a track, as the library does, and waits for the engine.
    void loadTrack(const std::string& path) {
        deck(1).setSongTrack(Value(clickTrack(path)));
        ASSERT_TRUE(RunLoop::main().runUntil([&] { return deck(1).song()->loadingSuccess(); }, 10.0));
        if (path == clicks) ClickFixture::giveGrid(*deck(1).song());
    }
    // Plays from `from` and presses `key` briefly at `at` seconds of the file.
    void pressWhilePlaying(const char* key, double from, double at) {
        deck(1).setStartPosition(static_cast<float>(from));
        deck(1).setIsPlaying(true);
        runWith(now() + (at - from) + 0.05, now() + (at - from), [key] { press(key); });
    }
    std::string cueFile() const { return (home.dir() / "Documents/.quendra/Preset Library.plist").string(); }

    SharedLibraries libraries{make<MXUserDataLibrary>()};
    Ref<MXTAutoSaveController> autoSave = make<MXTAutoSaveController>();
};

TEST_F(RenderedCuePoints, ACuePointIsSetOnTheBeatOrWherePressedJumpedToAndClearedByAHold) {
    loadTrack(clicks);
    UserDefaults::standard().setObject(Value(false), "MXAlignCuePointsToOnsets");
    pressWhilePlaying("turntable1.cuePosition3", 12.0, 12.53);
    EXPECT_NEAR(deck(1).song()->cuePoint(3), 12.53, secondsFromFrames(kSlice));
    UserDefaults::standard().setObject(Value(true), "MXAlignCuePointsToOnsets");
    pressWhilePlaying("turntable1.cuePosition3", 12.0, 12.53);
    EXPECT_EQ(deck(1).song()->cuePoint(3), 12.5f);

    run(1.0);
    const std::size_t call = out[1].size();
    press("turntable1.jumpToCuePosition3");
    run(0.2);
    const double gain = rampGain(call - frameAt(0.5));
    EXPECT_EQ(offTrack(call, 551250.0, gain), 0u);

    pressWhilePlaying("turntable1.cuePosition2", 20.0, 20.2);
    EXPECT_GT(deck(1).song()->cuePoint(2), 20.0f);
    write("turntable1.cuePosition2", 127);
    run(1.0);
    write("turntable1.cuePosition2", 0);
    EXPECT_EQ(deck(1).song()->cuePoint(2), 0.0f);
    EXPECT_EQ(deck(1).song()->cuePoint(3), 12.5f);
}

TEST_F(RenderedCuePoints, CuePointsComeBackWithTheTrackAreStoredAndFoundByARestartedProcess) {
    loadTrack(clicks);
    UserDefaults::standard().setObject(Value(true), "MXAlignCuePointsToOnsets");
    pressWhilePlaying("turntable1.cuePosition2", 20.0, 20.2);
    pressWhilePlaying("turntable1.cuePosition3", 12.0, 12.53);
    write("turntable1.cuePosition2", 127);
    run(1.0);
    write("turntable1.cuePosition2", 0);
    deck(1).setIsPlaying(false);

    const std::string tone = (home.dir() / "tone.wav").string();
    ASSERT_TRUE(writeSineFile(tone, {}, 440.0, 5.0));
    loadTrack(tone);
    EXPECT_EQ(deck(1).song()->cuePoint(3), 0.0f);
    loadTrack(clicks);
    EXPECT_EQ(deck(1).song()->cuePoint(3), 12.5f);
    EXPECT_EQ(deck(1).song()->cuePoint(2), 0.0f);

    for (const char* name : {kQOTApplicationWillResignActive, kApplicationWillResignActiveNotification,
                             kApplicationDidEnterBackgroundNotification})
        NotificationCenter::defaultCenter().post(name, nullptr);
    const Value stored = readThroughPlistutil(cueFile());
    const Value songs = stored.dictionaryValue().get("Song Entries");
    ASSERT_EQ(songs.kind(), Value::Kind::Dictionary) << stored.description();
    bool found = false;
    for (const auto& [key, entry] : songs.dictionaryValue()) {
        const Value cues = entry.dictionaryValue().get("song.cuePoints");
        if (cues.kind() != Value::Kind::Array || cues.arrayValue().size() < 3) continue;
        found = true;
        EXPECT_EQ(cues.arrayValue()[1].floatValue(), 0.0f);
        EXPECT_EQ(cues.arrayValue()[2].floatValue(), 12.5f);
    }
    EXPECT_TRUE(found) << stored.description();

    const std::string out = (home.dir() / "restart.out").string();
    const std::string self = fs::read_symlink("/proc/self/exe").string();
    const pid_t pid = spawnProcess({self}, {.out = out, .err = (home.dir() / "restart.err").string(), .append = false},
                                   environmentWith({{"MIXLO_HOME", home.home()}, {kRestartVariable, clicks}}));
    const std::optional<int> status = waitForExit(pid, 60.0);
    EXPECT_TRUE(status && WIFEXITED(*status) && WEXITSTATUS(*status) == 0);
    EXPECT_EQ(readTextFile(out), "cue2=0 cue3=12.5 position=12.5\n")
        << readTextFile((home.dir() / "restart.err").string());
}

TEST_F(RenderedCuePoints, HoldingACueOfAStoppedDeckPlaysFromItAndStopsBackOnIt) {
    loadTrack(clicks);
    deck(1).song()->setCuePoint(30.0f, 3);
    deck(1).setStartPosition(10.0f);
    run(0.2);
    const std::size_t call = out[1].size();
    write("turntable1.jumpToCueConsideringPlayState3", 127);
    run(0.5);
    write("turntable1.jumpToCueConsideringPlayState3", 0);
    run(0.2);
    EXPECT_FALSE(deck(1).isPlaying());
    EXPECT_EQ(deck(1).startPosition(), 30.0f);
    const double gain = rampGain(call + frameAt(0.2));
    EXPECT_EQ(offTrack(call, 1323000.0, gain, frameAt(0.4)), 0u);
}

}  // namespace
}  // namespace mixlo::test
