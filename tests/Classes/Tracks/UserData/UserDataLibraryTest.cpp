// SPDX-License-Identifier: GPL-3.0-or-later
#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <cstdio>
#include <cstdlib>
#include <filesystem>

#include "Classes/Analysis/AnalysisClasses.h"
#include "Classes/DataLibraries/DataLibrariesClasses.h"
#include "Classes/DataLibraries/MXUserDataLibrary.h"
#include "Classes/DataLibraries/TitleID.h"
#include "Classes/Keys/AppNotifications.h"
#include "Classes/Model/MXModel.h"
#include "Classes/Model/ModelClasses.h"
#include "Classes/Model/Song.h"
#include "Classes/Model/Turntable.h"
#include "Classes/Tracks/UserData/MXTAutoSaveController.h"
#include "Classes/Tracks/UserData/UserDataClasses.h"
#include "platform/runtime/NotificationCenter.h"
#include "tests/Classes/DataLibraries/DataLibraryTestSupport.h"
#include "tests/support/LogCapture.h"
#include "tests/support/TestHome.h"

namespace mixlo {
namespace {

using test::TitledTrack;

constexpr const char* kHelperVariable = "MIXLO_USERDATA_TEST_HELPER";

void load(Turntable& turntable, const Ref<TitledTrack>& track) {
    turntable.setSongTrack(Value(track));
    turntable.song()->setLoadingSuccess(true);
}

Ref<TitledTrack> trackA() { return make<TitledTrack>("Night Drive", "Alpha Crew", 201.6, "PID-A"); }
Ref<TitledTrack> trackB() { return make<TitledTrack>("Morning Run", "Beta Crew", 180.0, "PID-B"); }

// One process of the restart check: "save" edits track A and leaves for the
// background; "load" loads A again and prints what the deck then holds.
int runHelper(const std::string& mode) {
    setMainThreadToCurrent();
    registerModelClasses();
    registerAnalysisClasses();
    registerDataLibrariesClasses();
    registerUserDataClasses();
    test::SharedLibraries libraries(make<MXUserDataLibrary>());
    Ref<MXTAutoSaveController> autoSave = make<MXTAutoSaveController>();
    Turntable& deck = *MXModel::sharedMXModel().turntable1();
    if (mode == "save") {
        load(deck, trackA());
        deck.setValueForKeyPath(Value(Array{Value(12.5f), Value(30.0f)}), "song.cuePoints");
        deck.setValueForKeyPath(Value(50.0f), "song.songEnd");
        deck.song()->setManualBpm(124.0f);
        load(deck, trackB());
        NotificationCenter::defaultCenter().post(kApplicationDidEnterBackgroundNotification, nullptr);
        return 0;
    }
    if (mode == "load") {
        Ref<TitledTrack> track = trackA();
        deck.setSongTrack(Value(track));
        Ref<Observation> watch = deck.observe("song.loadingSuccess", ObservingNew, [&deck](const Change& change) {
            if (!change.newValue.boolValue()) return;
            std::printf("cue1=%g cue2=%g cue3=%g end=%g manualBpm=%g\n", deck.song()->cuePoint(1),
                        deck.song()->cuePoint(2), deck.song()->cuePoint(3), deck.song()->songEnd(),
                        deck.song()->manualBpm());
        });
        deck.song()->setLoadingSuccess(true);
        return 0;
    }
    return 2;
}

[[maybe_unused]] const bool kStartedAsHelper = [] {
    const char* mode = std::getenv(kHelperVariable);
    if (!mode) return false;
    const int status = runHelper(mode);
    std::fflush(stdout);
    std::_Exit(status);
}();

std::string runHelperProcess(const std::string& mode, const std::string& home) {
    const std::string out = home + "/" + mode + ".out";
    const std::string self = std::filesystem::read_symlink("/proc/self/exe").string();
    const pid_t pid = test::spawnProcess({self}, {.out = out, .err = home + "/" + mode + ".err", .append = false},
                                         test::environmentWith({{"MIXLO_HOME", home}, {kHelperVariable, mode}}));
    const std::optional<int> status = test::waitForExit(pid, 60.0);
    EXPECT_TRUE(status && WIFEXITED(*status) && WEXITSTATUS(*status) == 0) << mode << " helper failed";
    return readTextFile(out);
}

class UserDataLibraryTest : public ::testing::Test {
protected:
    void TearDown() override {
        deck.setSongTrack(Value());
        deck.song()->setManualBpm(0.0f);
    }
    std::string userFile() const { return test::dataFolderOf(home.home()) + "/Preset Library.plist"; }
    Dictionary entryOf(TrackAttributes& track) {
        const Value entry = library->objectForSongKey(titleIDForTrack(track, true));
        return entry.kind() == Value::Kind::Dictionary ? entry.dictionaryValue() : Dictionary();
    }

    test::TestHome home{"userdata"};
    Ref<MXUserDataLibrary> library = make<MXUserDataLibrary>();
    test::SharedLibraries shared{library};
    Turntable& deck = *MXModel::sharedMXModel().turntable1();
};

TEST_F(UserDataLibraryTest, OnlyValuesTheDeckWouldNotHaveAnywayAreStored) {
    struct Case {
        const char* keyPath;
        Value value;
        bool stored;
    };
    const Array zeros{Value(0.0f), Value(-1.0f), Value(0.0f)};
    const Case cases[] = {
        {"song.cuePoints", Value(zeros), false},
        {"song.cuePoints", Value(Array{Value(0.0f), Value(12.5f)}), true},
        {"song.outPoints", Value(zeros), false},
        {"song.outPoints", Value(Array{Value(90.0f)}), true},
        {"song.songStart", Value(0.0f), false},  // the default start
        {"song.songStart", Value(2.0f), false},  // the analysed automatic start
        {"song.songStart", Value(4.0f), false},  // the track's own "Start Time"
        {"song.songStart", Value(3.0f), true},
        {"song.songEnd", Value(50.0f), true},
        {"song.manualBpm", Value(0.0f), false},
        {"song.manualBpm", Value(124.0f), true},
        {"song.manualFirstDownBeatIndex", Value(std::int64_t{-1}), false},
        {"song.manualFirstDownBeatIndex", Value(std::int64_t{2}), true},
        {"song.manualGridStartPoint", Value(-1.0f), false},
        {"song.manualGridStartPoint", Value(0.0f), true},
        {"effects.lowEQ.currentValue", Value(0.0f), false},
        {"effects.lowEQ.currentValue", Value(3.0f), true},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(std::string(c.keyPath) + " = " + c.value.description());
        Ref<TitledTrack> track = trackA();
        track->attributes.set("Start Time", Value(4.0));
        library->removeObjectForSongKey(titleIDForTrack(*track, true));
        load(deck, track);
        deck.song()->setSongStartAuto(2.0f);
        deck.setValueForKeyPath(c.value, c.keyPath);
        library->saveKeyPaths({c.keyPath}, deck);
        EXPECT_EQ(entryOf(*track).contains(c.keyPath), c.stored);
        deck.setValueForKeyPath(Value(0.0f), "effects.lowEQ.currentValue");
    }
}

TEST_F(UserDataLibraryTest, SavingDefaultValuesOverStoredOnesRemovesThem) {
    Ref<TitledTrack> track = trackA();
    load(deck, track);
    deck.setValueForKeyPath(Value(Array{Value(12.5f)}), "song.cuePoints");
    library->saveKeyPaths({"song.cuePoints"}, deck);
    ASSERT_TRUE(entryOf(*track).contains("song.cuePoints"));
    ASSERT_TRUE(library->synchronize());

    library->saveKeyPaths({"song.cuePoints"}, deck);  // unchanged: nothing to do
    EXPECT_FALSE(library->isDirty());
    deck.setValueForKeyPath(Value(Array{}), "song.cuePoints");
    library->saveKeyPaths({"song.cuePoints"}, deck);
    EXPECT_FALSE(entryOf(*track).contains("song.cuePoints"));
    EXPECT_TRUE(library->isDirty());
}

TEST_F(UserDataLibraryTest, AnOlderManualTempoEntryAppliesAsTheManualTempo) {
    Ref<TitledTrack> track = trackA();
    test::writeThroughPlistutil("<dict><key>Song Entries</key><dict><key>" + titleIDForTrack(*track, true) +
                                    "</key><dict><key>song.bpm</key><real>118</real></dict></dict></dict>",
                                userFile());
    Ref<MXUserDataLibrary> fresh = make<MXUserDataLibrary>();
    test::SharedLibraries replaced(fresh);
    load(deck, track);
    fresh->applyAllSavedKeypathsToTurntable(deck);
    EXPECT_FLOAT_EQ(deck.song()->manualBpm(), 118.0f);
    EXPECT_FALSE(fresh->isDirty());
}

TEST_F(UserDataLibraryTest, StoredKeyPathsOutsideTheDeckSettingsAreSkipped) {
    Ref<TitledTrack> track = trackA();
    load(deck, track);
    library->setObject(Value(Dictionary{
                           {"song.URL", Value("file:///etc/passwd")},
                           {"turntableNumber", Value(7)},
                           {"song.cuePoints", Value("12.5")},
                           {"song.manualBpm", Value(Array{Value(1)})},
                           {"song.manualFirstDownBeatIndex", Value(2.5)},
                           {"song.songEnd", Value(std::nan(""))},
                           {"effects.lowEQ.currentValue", Value(0.5)},
                       }),
                       titleIDForTrack(*track, true));
    test::LogCapture logs;
    library->applyAllSavedKeypathsToTurntable(deck);
    EXPECT_EQ(deck.song()->URL().urlValue().string, track->URL().string);
    EXPECT_EQ(deck.turntableNumber(), 1);
    EXPECT_EQ(deck.song()->cuePoint(1), 0.0f);
    EXPECT_EQ(deck.song()->manualBpm(), 0.0f);
    EXPECT_EQ(deck.song()->manualFirstDownBeatIndex(), -1);
    EXPECT_FLOAT_EQ(deck.valueForKeyPath("effects.lowEQ.currentValue").floatValue(), 0.5f);
    EXPECT_EQ(logs.lines.size(), 6u);
    deck.setValueForKeyPath(Value(0.0f), "effects.lowEQ.currentValue");
}

TEST_F(UserDataLibraryTest, AutoSaveKeepsTheOutgoingSongAndAppliesTheIncomingOne) {
    Ref<MXTAutoSaveController> autoSave = make<MXTAutoSaveController>();
    Ref<TitledTrack> a = trackA(), b = trackB();
    library->setObject(Value(Dictionary{{"song.cuePoints", Value(Array{Value(7.0)})}}), titleIDForTrack(*b, true));

    load(deck, a);
    deck.setValueForKeyPath(Value(Array{Value(12.5f), Value(30.0f)}), "song.cuePoints");
    load(deck, b);
    EXPECT_EQ(entryOf(*a).get("song.cuePoints"), Value(Array{Value(12.5f), Value(30.0f), Value(0.0f), Value(0.0f),
                                                             Value(0.0f), Value(0.0f), Value(0.0f), Value(0.0f)}));
    EXPECT_EQ(deck.song()->cuePoint(1), 7.0f);

    // A song that failed to load is not saved when the next one comes.
    deck.setSongTrack(Value(make<TitledTrack>("Broken", "", 10.0)));
    deck.setValueForKeyPath(Value(Array{Value(3.0f)}), "song.cuePoints");
    load(deck, a);
    EXPECT_TRUE(library->objectForSongKey("broken\t\t10").isNil());
    EXPECT_EQ(deck.song()->cuePoint(2), 30.0f);
}

TEST_F(UserDataLibraryTest, EnteringTheBackgroundTwiceWritesOnlyWhatChanged) {
    Ref<MXTAutoSaveController> autoSave = make<MXTAutoSaveController>();
    load(deck, trackA());
    deck.setValueForKeyPath(Value(Array{Value(12.5f)}), "song.cuePoints");
    NotificationCenter::defaultCenter().post(kApplicationDidEnterBackgroundNotification, nullptr);
    ASSERT_TRUE(std::filesystem::exists(userFile()));
    const auto written = std::filesystem::last_write_time(userFile());
    EXPECT_FALSE(library->isDirty());
    NotificationCenter::defaultCenter().post(kApplicationDidEnterBackgroundNotification, nullptr);
    EXPECT_EQ(std::filesystem::last_write_time(userFile()), written);
}

TEST_F(UserDataLibraryTest, PerTrackDataComesBackAfterARestart) {
    TempFolder profile;
    runHelperProcess("save", profile.path());
    const std::string file = test::dataFolderOf(profile.path()) + "/Preset Library.plist";
    EXPECT_EQ(readTextFile(file).substr(0, 8), "bplist00");
    const Value root = test::readThroughPlistutil(file);
    Ref<TitledTrack> a = trackA();
    const Dictionary entry =
        root.dictionaryValue().get("Song Entries").dictionaryValue().get(titleIDForTrack(*a, true)).dictionaryValue();
    std::vector<std::string> keys;
    for (const auto& [key, value] : entry) keys.push_back(key);
    std::sort(keys.begin(), keys.end());
    EXPECT_EQ(keys, (std::vector<std::string>{"song.cuePoints", "song.manualBpm", "song.songEnd"}));
    EXPECT_EQ(entry.get("song.songEnd"), Value(50.0));
    EXPECT_EQ(entry.get("song.manualBpm"), Value(124.0));

    EXPECT_EQ(runHelperProcess("load", profile.path()), "cue1=12.5 cue2=30 cue3=0 end=50 manualBpm=124\n");
}

}  // namespace
}  // namespace mixlo
