// SPDX-License-Identifier: GPL-3.0-or-later
// A track's cue points, end and tapped tempo across a restart, with both
// processes loading real files through the song loader onto the rendered engine.
#include <gtest/gtest.h>
#include <sys/wait.h>

#include <algorithm>
#include <cstdlib>
#include <filesystem>
#include <string>
#include <vector>

#include "Classes/DataLibraries/MXUserDataLibrary.h"
#include "Classes/Keys/AppNotifications.h"
#include "Classes/Model/Song.h"
#include "Classes/Tracks/Loading/QOSongLoader.h"
#include "Classes/Tracks/UserData/MXTAutoSaveController.h"
#include "platform/runtime/NotificationCenter.h"
#include "platform/runtime/Observation.h"
#include "platform/runtime/UserDefaults.h"
#include "tests/Classes/DataLibraries/DataLibraryTestSupport.h"
#include "tests/support/Processes.h"
#include "tests/support/RenderedEngine.h"
#include "tests/support/TempFolder.h"

namespace mixlo {
namespace {

namespace fs = std::filesystem;

constexpr const char* kPhaseVariable = "MIXLO_PER_TRACK_PHASE";
constexpr const char* kProfileVariable = "MIXLO_PER_TRACK_PROFILE";

class PerTrackDataProcess : public test::RenderedEngine {
protected:
    Ref<Turntable> deck() { return model.turntableNumber(1); }
    void loadThroughTheLoader(const std::string& path) {
        deck()->setLoading(false);
        ASSERT_TRUE(QOSongLoader::loadMediaObject(Value(Url::fileURL(path)), deck().get(), true));
        ASSERT_TRUE(RunLoop::main().runUntil([&] { return deck()->song()->loadingSuccess(); }, 10.0));
    }
};

// One process of the restart check below: "save" edits A and leaves for the
// background after loading B; "load" loads A and checks the deck as its load ends.
TEST_F(PerTrackDataProcess, Phase) {
    const char* phase = std::getenv(kPhaseVariable);
    const char* profile = std::getenv(kProfileVariable);
    if (!phase || !profile) GTEST_SKIP() << "run by PerTrackDataRestart.ComesBackWithRealLoads";
    ::setenv("MIXLO_HOME", profile, 1);
    UserDefaults::standard().setObject(Value(false), "MXAutoPlay");
    UserDefaults::standard().setObject(Value(false), "MXLockActiveTable");
    test::SharedLibraries libraries(make<MXUserDataLibrary>());
    Ref<MXTAutoSaveController> autoSave = make<MXTAutoSaveController>();
    const std::string a = std::string(profile) + "/A.wav", b = std::string(profile) + "/B.wav";

    if (std::string(phase) == "save") {
        loadThroughTheLoader(a);
        deck()->setValueForKeyPath(Value(Array{Value(12.5f), Value(30.0f)}), "song.cuePoints");
        deck()->setValueForKeyPath(Value(50.0f), "song.songEnd");
        deck()->song()->setManualBpm(124.0f);
        loadThroughTheLoader(b);
        NotificationCenter::defaultCenter().post(kApplicationDidEnterBackgroundNotification, nullptr);
        const std::string file = test::dataFolderOf(profile) + "/Preset Library.plist";
        EXPECT_TRUE(RunLoop::main().runUntil([&] { return fs::exists(file); }, 10.0));
        return;
    }
    std::vector<double> seen;
    Ref<Observation> watch = deck()->observe("song.loadingSuccess", ObservingNew, [&](const Change& change) {
        if (!change.newValue.boolValue()) return;
        Ref<Song> song = deck()->song();
        seen = {song->cuePoint(1), song->cuePoint(2), song->cuePoint(3), song->songEnd(), song->manualBpm()};
    });
    loadThroughTheLoader(a);
    watch->invalidate();
    EXPECT_EQ(seen, (std::vector<double>{12.5, 30.0, 0.0, 50.0, 124.0}));
}

int runPhase(const std::string& phase, const std::string& profile) {
    const std::string self = fs::read_symlink("/proc/self/exe").string();
    const std::string log = profile + "/" + phase + ".log";
    const pid_t pid = test::spawnProcess({self, "--gtest_filter=PerTrackDataProcess.Phase"}, {log, log, false},
                                         test::environmentWith({{kPhaseVariable, phase}, {kProfileVariable, profile}}));
    const std::optional<int> status = test::waitForExit(pid, 120.0);
    EXPECT_TRUE(status && WIFEXITED(*status) && WEXITSTATUS(*status) == 0) << phase << "\n" << readTextFile(log);
    EXPECT_NE(readTextFile(log).find("[  PASSED  ] 1 test"), std::string::npos) << readTextFile(log);
    return status ? *status : -1;
}

TEST(PerTrackDataRestart, ComesBackWithRealLoads) {
    TempFolder profile;
    for (const char* name : {"A.wav", "B.wav"})
        ASSERT_TRUE(test::writeSineFile(profile / name, {}, name[0] == 'A' ? 440.0 : 660.0, 3.0, 0.25f));
    runPhase("save", profile.path());

    const std::string file = test::dataFolderOf(profile.path()) + "/Preset Library.plist";
    EXPECT_EQ(readTextFile(file).substr(0, 8), "bplist00");
    const Dictionary entries = test::readThroughPlistutil(file).dictionaryValue().get("Song Entries").dictionaryValue();
    // B was saved as it left, with nothing differing from what the deck has anyway.
    ASSERT_EQ(entries.size(), 2u) << Value(entries).description();
    EXPECT_EQ(entries.get("b\t\t3"), Value(Dictionary{})) << Value(entries).description();
    const Dictionary entry = entries.get("a\t\t3").dictionaryValue();
    std::vector<std::string> keys;
    for (const auto& [key, value] : entry) keys.push_back(key);
    std::sort(keys.begin(), keys.end());
    EXPECT_EQ(keys, (std::vector<std::string>{"song.cuePoints", "song.manualBpm", "song.songEnd"}));

    runPhase("load", profile.path());
}

}  // namespace
}  // namespace mixlo
