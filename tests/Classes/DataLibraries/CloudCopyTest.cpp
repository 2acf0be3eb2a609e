// SPDX-License-Identifier: GPL-3.0-or-later
#include <gtest/gtest.h>
#include <sys/stat.h>

#include <cstdlib>
#include <filesystem>
#include <functional>

#include "Classes/DataLibraries/MXUserDataLibrary.h"
#include "Classes/Keys/DefaultsKeys.h"
#include "Classes/Model/MXModel.h"
#include "Classes/Model/Song.h"
#include "Classes/Model/Turntable.h"
#include "platform/runtime/RunLoop.h"
#include "platform/runtime/UserDefaults.h"
#include "tests/Classes/DataLibraries/DataLibraryTestSupport.h"
#include "tests/support/TestHome.h"

namespace mixlo {
namespace {

using test::TitledTrack;

Value cues(float first, float second) { return Value(Array{Value(first), Value(second)}); }

// Lets the watcher's events reach the main thread, without moving the clock.
void settle(double seconds = 0.5) {
    RunLoop::main().runUntil([] { return false; }, seconds);
}

// Work queues finish without waking the main loop, so the condition is polled.
bool runUntil(const std::function<bool()>& condition) {
    for (int i = 0; i < 400; ++i)
        if (RunLoop::main().runUntil(condition, 0.05)) return true;
    return false;
}

class CloudCopyTest : public ::testing::Test {
protected:
    void SetUp() override {
        ::setenv("MIXLO_CLOUD_DIR", cloud.path().c_str(), 1);
        UserDefaults::standard().setObject(Value(false), kMXiCloudEnabled);
    }
    void TearDown() override {
        UserDefaults::standard().setObject(Value(false), kMXiCloudEnabled);
        ::unsetenv("MIXLO_CLOUD_DIR");
        deck.setSongTrack(Value());
        settle(0.2);
    }
    std::string cloudFile() const { return cloud / "Cloud Preset Library.plist"; }
    Dictionary cloudSongs() const {
        return test::readThroughPlistutil(cloudFile()).dictionaryValue().get("Song Entries").dictionaryValue();
    }

    TempFolder cloud;
    Turntable& deck = *MXModel::sharedMXModel().turntable1();
};

TEST_F(CloudCopyTest, TwoProfilesShareTheirTracksThroughTheCloudFolder) {
    Ref<TitledTrack> a = make<TitledTrack>("Night Drive", "Alpha Crew", 201.6);
    const std::string keyA = "night drive\talpha crew\t202", keyB = "b\t\t1", keyC = "c\t\t1";

    test::TestHome home2("cloud-profile-2");
    Ref<MXUserDataLibrary> second = make<MXUserDataLibrary>();
    second->setObject(Value(Dictionary{{"song.manualBpm", Value(90.0)}}), keyB);
    second->setObject(Value(Dictionary{{"song.manualBpm", Value(100.0)}}), keyC);
    test::SharedLibraries shared(second);
    test::TestHome home1("cloud-profile-1");
    Ref<MXUserDataLibrary> first = make<MXUserDataLibrary>();
    first->setObject(Value(Dictionary{{"song.cuePoints", cues(12.5f, 30.0f)}}), keyA);
    first->setObject(Value(Dictionary{{"song.manualBpm", Value(95.0)}}), keyB);

    UserDefaults::standard().setObject(Value(true), kMXiCloudEnabled);  // both start their copies
    ASSERT_TRUE(runUntil([&] { return first->cloudCopyStarted() && second->cloudCopyStarted(); }));
    settle();
    // Both profiles share this process's decks; the second one's deck holds A from here on.
    deck.setSongTrack(Value(a));

    // The first upload places the whole library in the folder.
    ASSERT_TRUE(first->synchronize());
    ASSERT_TRUE(runUntil([&] { return !first->isBackgroundTaskOpen(); }));
    ASSERT_EQ(readTextFile(cloudFile()).substr(0, 8), "bplist00");
    EXPECT_EQ(cloudSongs().size(), 2u);

    // The second profile takes it after the batching interval, cloud entries winning.
    settle();
    RunLoop::main().advance(MXUserDataLibrary::kCloudBatchingInterval - 0.1);
    settle();
    EXPECT_EQ(deck.song()->cuePoint(1), 0.0f);
    RunLoop::main().advance(0.2);
    ASSERT_TRUE(runUntil([&] { return deck.song()->cuePoint(1) == 12.5f; }));
    EXPECT_EQ(deck.song()->cuePoint(2), 30.0f);
    EXPECT_EQ(second->objectForSongKey(keyB), Value(Dictionary{{"song.manualBpm", Value(95.0)}}));
    EXPECT_EQ(second->objectForSongKey(keyC), Value(Dictionary{{"song.manualBpm", Value(100.0)}}));

    // An upload keeps the cloud's songs that the uploader lacks and replaces the ones it has.
    first = nullptr;
    second->removeObjectForSongKey(keyB);
    second->setObject(Value(Dictionary{{"song.cuePoints", cues(1.0f, 2.0f)}}), keyA);
    ASSERT_TRUE(second->synchronize());
    ASSERT_TRUE(runUntil([&] { return !second->isBackgroundTaskOpen(); }));
    const Dictionary merged = cloudSongs();
    EXPECT_EQ(merged.get(keyA), Value(Dictionary{{"song.cuePoints", cues(1.0f, 2.0f)}}));
    EXPECT_EQ(merged.get(keyB), Value(Dictionary{{"song.manualBpm", Value(95.0)}}));
    EXPECT_EQ(merged.get(keyC), Value(Dictionary{{"song.manualBpm", Value(100.0)}}));

    // Its own write coming back within the window is not read again: the deck keeps its unsaved change.
    deck.song()->setCuePoint(99.0f, 1);
    settle();
    RunLoop::main().advance(MXUserDataLibrary::kCloudBatchingInterval + 0.1);
    settle();
    EXPECT_EQ(deck.song()->cuePoint(1), 99.0f);
}

TEST_F(CloudCopyTest, WithTheOptionOffNothingIsReadOrWrittenThere) {
    test::TestHome home("cloud-off");
    Ref<MXUserDataLibrary> library = make<MXUserDataLibrary>();
    library->setObject(Value(Dictionary{{"song.manualBpm", Value(90.0)}}), "b\t\t1");
    ASSERT_TRUE(library->synchronize());
    ASSERT_TRUE(runUntil([&] { return !library->isBackgroundTaskOpen(); }));
    settle();
    EXPECT_FALSE(library->cloudCopyStarted());
    EXPECT_TRUE(std::filesystem::is_empty(cloud.path()));
    EXPECT_FALSE(std::filesystem::exists(library->localCloudLibraryLocation()));
}

TEST_F(CloudCopyTest, HostileSharedFilesAreReadAsNothing) {
    Ref<TitledTrack> a = make<TitledTrack>("Night Drive", "Alpha Crew", 201.6);
    const std::string keyA = "night drive\talpha crew\t202";
    struct Case {
        const char* what;
        std::function<void(const std::string&)> make;
    };
    const Case cases[] = {{"a FIFO", [](const std::string& path) { ASSERT_EQ(::mkfifo(path.c_str(), 0600), 0); }},
                          {"a huge file",
                           [](const std::string& path) {
                               writeTextFile(path, "bplist00");
                               std::filesystem::resize_file(path, std::uintmax_t{1} << 30);
                           }},
                          {"deep nesting", [](const std::string& path) {
                               std::string xml = "<?xml version=\"1.0\"?><plist><dict><key>Song Entries</key>";
                               for (int i = 0; i < 100000; ++i) xml += "<array>";
                               writeTextFile(path, xml);
                           }}};
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        std::filesystem::remove(cloudFile());
        c.make(cloudFile());
        test::TestHome home(std::string("cloud-hostile"));
        Ref<MXUserDataLibrary> library = make<MXUserDataLibrary>();
        library->setObject(Value(Dictionary{{"song.cuePoints", cues(3.0f, 4.0f)}}), keyA);
        UserDefaults::standard().setObject(Value(true), kMXiCloudEnabled);
        ASSERT_TRUE(runUntil([&] { return library->cloudCopyStarted(); }));
        settle(0.2);
        EXPECT_EQ(library->allSongsSettingsDictionary().size(), 1u);
        UserDefaults::standard().setObject(Value(false), kMXiCloudEnabled);
    }
}

}  // namespace
}  // namespace mixlo
