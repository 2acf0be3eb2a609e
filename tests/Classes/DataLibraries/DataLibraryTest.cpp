// SPDX-License-Identifier: GPL-3.0-or-later
#include <gtest/gtest.h>

#include <filesystem>
#include <thread>
#include <vector>

#include "Classes/DataLibraries/MXCachedDataLibrary.h"
#include "Classes/DataLibraries/MXUserDataLibrary.h"
#include "Classes/DataLibraries/TitleID.h"
#include "platform/runtime/PropertyList.h"
#include "platform/runtime/RunLoop.h"
#include "tests/Classes/DataLibraries/DataLibraryTestSupport.h"
#include "tests/support/Processes.h"
#include "tests/support/TestHome.h"

namespace mixlo {
namespace {

using test::readThroughPlistutil;
using test::TitledTrack;

class DataLibraryTest : public ::testing::Test {
protected:
    std::string folder() const { return test::dataFolderOf(home.home()); }
    std::string userFile() const { return folder() + "/Preset Library.plist"; }
    std::string cachedFile() const { return folder() + "/Cached Data.plist"; }

    test::TestHome home{"libraries"};
};

std::string firstBytes(const std::string& path, std::size_t count) {
    std::string text = readTextFile(path);
    return text.substr(0, count);
}

TEST_F(DataLibraryTest, FirstUseCreatesAnEmptyBinaryLibrary) {
    TitledTrack track("Night Drive", "Alpha Crew", 201.6);
    Ref<MXUserDataLibrary> user = make<MXUserDataLibrary>();
    EXPECT_TRUE(user->objectForTrack(track).isNil());
    EXPECT_EQ(firstBytes(userFile(), 8), "bplist00");
    EXPECT_EQ(readThroughPlistutil(userFile()), Value(Dictionary{{"Song Entries", Value(Dictionary())}}));

    Ref<MXCachedDataLibrary> cached = make<MXCachedDataLibrary>();
    EXPECT_TRUE(cached->objectForTrack(track).isNil());
    const Value root = readThroughPlistutil(cachedFile());
    ASSERT_EQ(root.kind(), Value::Kind::Dictionary);
    ASSERT_EQ(root.dictionaryValue().size(), 1u);
    EXPECT_EQ(root.dictionaryValue().get("versionInfo").dictionaryValue().get("beatGridInfo"), Value(4));
}

TEST_F(DataLibraryTest, UnusableFilesAreKeptAsideAndTheLibraryStartsEmpty) {
    struct Case {
        const char* what;
        std::string content;
    };
    const Data arrayRoot = PropertyList::toData(Value(Array{Value(1)}), PropertyList::Format::Binary);
    for (const Case& c : {Case{"garbage", "not a property list"}, Case{"empty", ""},
                          Case{"array root", std::string(arrayRoot.begin(), arrayRoot.end())}}) {
        SCOPED_TRACE(c.what);
        std::filesystem::remove_all(folder());
        std::filesystem::create_directories(folder());
        writeTextFile(userFile(), c.content);
        Ref<MXUserDataLibrary> user = make<MXUserDataLibrary>();
        EXPECT_TRUE(user->objectForSongKey("x").isNil());
        EXPECT_TRUE(user->isLoaded());
        EXPECT_EQ(readTextFile(userFile() + ".damaged"), c.content);
        EXPECT_EQ(readThroughPlistutil(userFile()), Value(Dictionary{{"Song Entries", Value(Dictionary())}}));
    }
}

TEST_F(DataLibraryTest, EntriesUnderOlderIdentifiersMoveToTheTitleID) {
    TitledTrack track("Night Drive", "Alpha Crew", 201.6, "PID-77");
    const std::string titleID = titleIDForTrack(track, true);
    const std::string alternate = titleIDForTrack(track, false);
    ASSERT_EQ(titleID, "night drive\talpha crew\t202");
    ASSERT_EQ(alternate, "night drive\talpha crew\t201");
    const Dictionary entry{{"song.manualBpm", Value(124.0)}};
    for (const std::string& storedUnder : {alternate, std::string("PID-77")}) {
        SCOPED_TRACE(storedUnder);
        std::filesystem::remove_all(folder());
        Ref<MXUserDataLibrary> writer = make<MXUserDataLibrary>();
        writer->setObject(Value(entry), storedUnder);
        writer->setObject(Value(Dictionary{{"song.manualBpm", Value(90.0)}}), "another\tsong\t100");
        ASSERT_TRUE(writer->synchronize());

        Ref<MXUserDataLibrary> user = make<MXUserDataLibrary>();
        EXPECT_EQ(user->objectForTrack(track), Value(entry));
        EXPECT_TRUE(user->isDirty());
        ASSERT_TRUE(user->synchronize());
        const Dictionary songs =
            readThroughPlistutil(userFile()).dictionaryValue().get("Song Entries").dictionaryValue();
        EXPECT_EQ(songs.get(titleID), Value(entry));
        EXPECT_FALSE(songs.contains(storedUnder));
        EXPECT_TRUE(songs.contains("another\tsong\t100"));
    }
}

TEST_F(DataLibraryTest, AnEqualValueLeavesTheLibraryCleanAndNothingIsWritten) {
    TitledTrack track("Loop", "", 245.4);
    test::SharedLibraries shared(make<MXUserDataLibrary>());
    ASSERT_TRUE(MXCachedDataLibrary::setBpm(Value(128.0f), track));
    EXPECT_TRUE(shared.cachedData->isDirty());
    ASSERT_TRUE(shared.cachedData->synchronize());
    const auto written = std::filesystem::last_write_time(cachedFile());
    const std::string content = readTextFile(cachedFile());

    MXCachedDataLibrary::setBpm(Value(128.0), track);  // another numeric kind, the same number
    EXPECT_FALSE(shared.cachedData->isDirty());
    EXPECT_TRUE(shared.cachedData->synchronize());
    EXPECT_EQ(std::filesystem::last_write_time(cachedFile()), written);
    EXPECT_EQ(readTextFile(cachedFile()), content);
    EXPECT_EQ(MXCachedDataLibrary::bpmForTrack(track).doubleValue(), 128.0);
    EXPECT_TRUE(MXCachedDataLibrary::keyForTrack(track).isNil());
}

TEST_F(DataLibraryTest, AMemoryReleaseAfterAFailedWriteKeepsTheChanges) {
    Ref<MXUserDataLibrary> user = make<MXUserDataLibrary>();
    user->setObject(Value(Dictionary{{"song.manualBpm", Value(100.0)}}), "song\ta\t10");
    // A folder where the file should be makes every write fail.
    std::filesystem::remove(userFile());
    std::filesystem::create_directories(userFile() + "/blocked");
    EXPECT_FALSE(user->synchronizeAndDeleteLibrary());
    EXPECT_TRUE(user->isLoaded());
    EXPECT_TRUE(user->isDirty());

    std::filesystem::remove_all(userFile());
    // The failed write's cloud step ends on its own queue; until then a second write is refused.
    ASSERT_TRUE(test::waitFor(
        [&] {
            RunLoop::main().runOnce();
            return !user->isBackgroundTaskOpen();
        },
        30));
    user->handleLowMemoryWarning();
    EXPECT_FALSE(user->isLoaded());
    EXPECT_EQ(user->objectForSongKey("song\ta\t10"), Value(Dictionary{{"song.manualBpm", Value(100.0)}}));
}

TEST_F(DataLibraryTest, ALoadedCacheWithoutVersionsGetsThemWithTheNextWrite) {
    test::writeThroughPlistutil("<dict><key>a\tb\t1</key><dict><key>bpm</key><real>99</real></dict></dict>",
                                cachedFile());
    Ref<MXCachedDataLibrary> cached = make<MXCachedDataLibrary>();
    const Value root = cached->mixloLibrary();
    EXPECT_TRUE(root.dictionaryValue().contains("versionInfo"));
    EXPECT_FALSE(cached->isDirty());
    EXPECT_FALSE(readThroughPlistutil(cachedFile()).dictionaryValue().contains("versionInfo"));
    cached->removeKey("bpm", "a\tb\t1");
    ASSERT_TRUE(cached->synchronize());
    const Dictionary written = readThroughPlistutil(cachedFile()).dictionaryValue();
    EXPECT_TRUE(written.contains("versionInfo"));
    EXPECT_EQ(written.get("a\tb\t1"), Value(Dictionary()));
}

TEST_F(DataLibraryTest, AnalysisThreadsAndTheMainThreadShareTheCache) {
    test::SharedLibraries shared(make<MXUserDataLibrary>());
    constexpr int kThreads = 4, kTracks = 100;
    std::vector<std::thread> threads;
    for (int t = 0; t < kThreads; ++t)
        threads.emplace_back([t] {
            for (int i = 0; i < kTracks; ++i) {
                TitledTrack track("Track " + std::to_string(t) + "-" + std::to_string(i), "Crew", 100 + i);
                MXCachedDataLibrary::setBpm(Value(100.0 + i), track);
                MXCachedDataLibrary::setKey(Value(i % 24), track);
                MXCachedDataLibrary::bpmForTrack(track);
            }
        });
    for (int i = 0; i < 20; ++i) shared.cachedData->synchronize();
    for (std::thread& thread : threads) thread.join();
    ASSERT_TRUE(shared.cachedData->synchronize());
    const Dictionary root = readThroughPlistutil(cachedFile()).dictionaryValue();
    EXPECT_EQ(root.size(), std::size_t(kThreads * kTracks + 1));
    TitledTrack last("Track 3-99", "Crew", 199);
    EXPECT_EQ(root.get(titleIDForTrack(last, true)).dictionaryValue().get("key"), Value(99 % 24));
}

}  // namespace
}  // namespace mixlo
