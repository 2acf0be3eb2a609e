// SPDX-License-Identifier: GPL-3.0-or-later
#include <gtest/gtest.h>
#include <sys/stat.h>

#include <filesystem>
#include <fstream>
#include <thread>

#include "Classes/Analysis/MXProcessingDataManager.h"
#include "Classes/App/Support/Compression.h"
#include "Classes/App/Support/PackedArray.h"
#include "Classes/DataLibraries/TitleID.h"
#include "platform/runtime/AtomicFile.h"
#include "platform/runtime/PropertyList.h"
#include "tests/Classes/Analysis/AnalysisTestSupport.h"
#include "tests/support/LogCapture.h"
#include "tests/support/Processes.h"

namespace mixlo {
namespace {

namespace fs = std::filesystem;

class Track : public TrackAttributes {
public:
    explicit Track(std::string name = "Night Drive", std::string persistentID = "PID1")
        : name_(std::move(name)), persistentID_(std::move(persistentID)) {
        attributes.set("Artist", Value("Alpha Crew"));
        attributes.set("Duration", Value(201.6));
    }
    Value objectForKey(std::string_view key) override { return attributes.get(key); }
    void setObject(const Value& value, std::string_view key) override { attributes.set(key, value); }
    Url URL() const override { return Url::fileURL("/music/night.mp3"); }
    Url videoURL() const override { return {}; }
    std::string persistentID() const override { return persistentID_; }
    std::string name() const override { return name_; }
    bool isSpotifyTrack() const override { return false; }
    Dictionary attributes;

private:
    std::string name_, persistentID_;
};

TEST(TitleID, JoinsNameArtistAndDuration) {
    Track track(" Night Drive ");
    EXPECT_EQ(titleIDForTrack(track, true), "night drive\talpha crew\t202");
    EXPECT_EQ(titleIDForTrack(track, false), "night drive\talpha crew\t201");
    Track unnamed("");
    unnamed.attributes.remove("Artist");
    EXPECT_EQ(titleIDForTrack(unnamed, true), "night\t\t202");
    Track accented("ÉTÉ ÀÖ");
    EXPECT_EQ(titleIDForTrack(accented, true), "été àö\talpha crew\t202");
    EXPECT_EQ(titleIDHashWithID(""), "d41d8cd98f00b204e9800998ecf8427e");
    EXPECT_EQ(titleIDHashWithID("abc"), "900150983cd24fb0d6963f7d28e17f72");
    EXPECT_FALSE(titleIDHashWithID(std::string("\xff\xfe", 2)));
}

TEST(MXProcessingDataManager, NamesFilesOnlyBySafeIdentifiers) {
    EXPECT_EQ(MXProcessingDataManager::analyzeSubfolderNameForTrackID("abc"), "78");
    for (const std::string& bad :
         std::vector<std::string>{"", "..", "../x", "a/b", "file:///x", std::string(65, 'a'), std::string("a\0b", 3)})
        EXPECT_FALSE(MXProcessingDataManager::analyzeFilePathForTrackID(bad, false)) << bad;
    const auto path = MXProcessingDataManager::analyzeFilePathForTrackID("abc", false);
    ASSERT_TRUE(path);
    EXPECT_EQ(*path, MXProcessingDataManager::analyzeFolderPath() + "/78/abc.mixloMetadata");
}

Dictionary beatResult(float bpm) {
    return Dictionary{{"beatGridInfo", Value(Dictionary{{"bpm", Value(bpm)},
                                                        {"beats", Value(Array{Value(0.25f), Value(0.5f)})},
                                                        {"version", Value(std::int32_t{4})}})}};
}

std::string pathOf(Track& track) {
    return *MXProcessingDataManager::analyzeFilePathForTrackID(*titleIDHash(track), false);
}

class MXProcessingDataManagerFiles : public ::testing::Test {
protected:
    void SetUp() override {
        ASSERT_TRUE(MXProcessingDataManager::createAnalyzeFolderIfItDoesNotExist());
        fs::remove_all(MXProcessingDataManager::analyzeFolderPath());
        ASSERT_TRUE(MXProcessingDataManager::createAnalyzeFolderIfItDoesNotExist());
    }
    test::LayersInPlace layers_{AnalysisLayers::real(), 4};
};

TEST_F(MXProcessingDataManagerFiles, SavesMergesAndReadsBack) {
    Track track;
    ASSERT_TRUE(MXProcessingDataManager::saveProcessingResult(beatResult(120.0f), &track));
    const std::string path = pathOf(track);
    Data bytes;
    ASSERT_TRUE(readWholeFile(path, bytes));
    EXPECT_EQ(std::string(bytes.begin(), bytes.begin() + 8), "bplist00");
    // Another tool reads it, and the beats are a zlib stream of big-endian floats.
    EXPECT_NE(test::commandOutput("plistutil -i '" + path + "' -f xml -o - 2>/dev/null").find("compressedBeats"),
              std::string::npos);
    const Value stored = PropertyList::fromData(bytes);
    const Data& block = valueForKeyPath(stored, "beatGridInfo.compressedBeats").dataValue();
    ASSERT_GE(block.size(), 2u);
    EXPECT_EQ(block[0], 0x78);
    EXPECT_EQ(block[1], 0x9C);
    EXPECT_EQ(PackedArray::floatsArray(*decompressedData(block)), (std::vector<float>{0.25f, 0.5f}));
    EXPECT_EQ(valueForKeyPath(stored, "info.Duration"), Value(std::int32_t{202}));

    // A later save of another entry keeps the first.
    ASSERT_TRUE(MXProcessingDataManager::saveProcessingResult(
        Dictionary{
            {"keyInfo", Value(Dictionary{{"keyIndex", Value(std::int32_t{7})}, {"version", Value(std::int32_t{1})}})}},
        &track));
    auto loaded = MXProcessingDataManager::checkForSavedProcessingResultForTrack(&track);
    ASSERT_TRUE(loaded);
    EXPECT_FALSE(loaded->contains("info"));
    EXPECT_EQ(valueForKeyPath(Value(*loaded), "beatGridInfo.bpm"), Value(120.0f));
    EXPECT_EQ(valueForKeyPath(Value(*loaded), "keyInfo.keyIndex"), Value(std::int32_t{7}));
    EXPECT_EQ(valueForKeyPath(Value(*loaded), "beatGridInfo.beats"), Value(Array{Value(0.25f), Value(0.5f)}));
}

TEST_F(MXProcessingDataManagerFiles, ReadingTouchesTheFile) {
    Track track;
    ASSERT_TRUE(MXProcessingDataManager::saveProcessingResult(beatResult(120.0f), &track));
    const std::string path = pathOf(track);
    for (int read = 0; read < 2; ++read) {
        const auto old = fs::file_time_type::clock::now() - std::chrono::hours(24);
        fs::last_write_time(path, old);
        ASSERT_TRUE(MXProcessingDataManager::readProcessingResultForTrack(track));
        EXPECT_GT(fs::last_write_time(path), old + std::chrono::hours(23));
    }
}

TEST_F(MXProcessingDataManagerFiles, MovesFilesOfOlderIdentifiersWritingFirst) {
    struct Case {
        const char* name;
        std::function<std::string(Track&)> oldIdentifier;
    };
    const Case cases[] = {
        {"alternate hash", [](Track& t) { return *alternateTitleIDHash(t); }},
        {"persistent ID", [](Track& t) { return t.persistentID(); }},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        Track track;
        const auto oldPath = *MXProcessingDataManager::analyzeFilePathForTrackID(c.oldIdentifier(track), true);
        ASSERT_TRUE(
            writeFileAtomically(oldPath, PropertyList::toData(Value(beatResult(99.0f)), PropertyList::Format::Binary)));
        auto loaded = MXProcessingDataManager::checkForSavedProcessingResultForTrack(&track);
        ASSERT_TRUE(loaded);
        EXPECT_EQ(valueForKeyPath(Value(*loaded), "beatGridInfo.bpm"), Value(99.0f));
        EXPECT_FALSE(fs::exists(oldPath));
        EXPECT_TRUE(fs::exists(pathOf(track)));
        fs::remove(pathOf(track));
    }
}

// Outside identifiers never form a path: nothing beside or above the
// result folder is read or deleted.
TEST_F(MXProcessingDataManagerFiles, HostilePersistentIDsTouchNothing) {
    const std::string outside = MXProcessingDataManager::analyzeFolderPath() + "/../x";
    for (const std::string id : {"../x", "../../x", "/tmp/x", "x/../../y"}) {
        SCOPED_TRACE(id);
        Track track("Other", id);
        ASSERT_TRUE(
            writeFileAtomically(outside, PropertyList::toData(Value(beatResult(1.0f)), PropertyList::Format::Binary)));
        EXPECT_FALSE(MXProcessingDataManager::readProcessingResultForTrack(track));
        EXPECT_TRUE(fs::exists(outside));
    }
    fs::remove(outside);
}

TEST_F(MXProcessingDataManagerFiles, DamagedOversizedAndOddFilesCountAsMissing) {
    Track track;
    const std::string path = *MXProcessingDataManager::analyzeFilePathForTrackID(*titleIDHash(track), true);
    struct Case {
        const char* name;
        std::function<void()> make;
        bool keptAside;
    };
    const Case cases[] = {
        {"garbage",
         [&] {
             writeFileAtomically(path, Data{'b', 'p', 'l', 'i', 's', 't', 0, 0, 1, 2, 3});
         },
         true},
        {"not a dictionary",
         [&] { writeFileAtomically(path, PropertyList::toData(Value("x"), PropertyList::Format::XML)); }, true},
        {"NUL bytes", [&] { writeFileAtomically(path, Data(4096, 0)); }, true},
        {"over 16 MiB", [&] { std::ofstream(path, std::ios::binary).seekp((17 << 20) - 1).put('x'); }, false},
        {"a FIFO", [&] { mkfifo(path.c_str(), 0600); }, false},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        fs::remove_all(fs::path(path).parent_path());
        fs::create_directories(fs::path(path).parent_path());
        c.make();
        test::LogCapture log;
        EXPECT_FALSE(MXProcessingDataManager::readProcessingResultForTrack(track));
        EXPECT_EQ(fs::exists(path + ".damaged"), c.keptAside);
        // The next save writes a fresh file.
        if (fs::is_fifo(path)) fs::remove(path);
        ASSERT_TRUE(MXProcessingDataManager::saveProcessingResult(beatResult(128.0f), &track));
        EXPECT_TRUE(MXProcessingDataManager::checkForSavedProcessingResultForTrack(&track));
    }
}

// Saves of one track from two threads at once never undo each other: every
// entry either thread saved is in the file at the end.
TEST_F(MXProcessingDataManagerFiles, ConcurrentSavesKeepEveryEntry) {
    Track track;
    auto saves = [&track](const std::string& prefix) {
        for (int i = 0; i < 100; ++i)
            MXProcessingDataManager::saveProcessingResult(
                Dictionary{{prefix + std::to_string(i), Value(Dictionary{{"n", Value(std::int32_t{i})}})}}, &track);
    };
    std::thread early(saves, "early");
    saves("final");
    early.join();
    auto loaded = MXProcessingDataManager::checkForSavedProcessingResultForTrack(&track);
    ASSERT_TRUE(loaded);
    EXPECT_EQ(loaded->size(), 200u);
}

}  // namespace
}  // namespace mixlo
