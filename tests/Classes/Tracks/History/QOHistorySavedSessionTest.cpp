// SPDX-License-Identifier: GPL-3.0-or-later
#include <gtest/gtest.h>
#include <sys/stat.h>

#include <filesystem>
#include <fstream>
#include <string>

#include "Classes/Tracks/History/HistorySetsFolder.h"
#include "Classes/Tracks/History/QOHistorySavedSession.h"
#include "Classes/Tracks/QOTrack.h"
#include "Classes/Tracks/QOTrackFactory.h"
#include "External/MediaLibrary/MediaLibrary/FileSystem/QUCFileSystemMediaObject.h"
#include "platform/runtime/PropertyList.h"
#include "platform/runtime/RunLoop.h"
#include "tests/platform/media/MediaFixtures.h"
#include "tests/support/LogCapture.h"
#include "tests/support/TestHome.h"

using namespace mixlo;
namespace fs = std::filesystem;

namespace {

void writeSet(const std::string& name, const Value& root) {
    HistorySetsFolder::createFolder();
    ASSERT_TRUE(PropertyList::writeFile(root, *HistorySetsFolder::pathForName(name), PropertyList::Format::XML));
}

TEST(QOHistorySavedSessionTest, ReadsItsEntriesAndSkipsWhatMakesNoTrack) {
    test::TestHome home;
    std::string wav = (home.dir() / "a.wav").string();
    test::makeMediaFile(wav, 1);
    auto media = make<QUCFileSystemMediaObject>(Url::fileURL(wav), nullptr);
    Dictionary good = QOTrackFactory::archivedTrack(*QOTrackFactory::trackForMediaObject(Value(media)));
    good.set("Playback Start Time", Value(Date{1000.0}));
    good.set("Playback Deck Number", Value(std::int32_t(2)));
    Array entries{Value(good), Value("not a dictionary"), Value(Dictionary{}), Value(std::int32_t(3))};
    writeSet("Friday", Value(Dictionary{{"tracks", Value(entries)},
                                        {"startDate", Value(Date{900.0})},
                                        {"endDate", Value(Date{2000.0})},
                                        {"exportedPlaylist", Value("x")}}));
    Ref<QOHistorySavedSession> set = QOHistorySavedSession::initWithName("Friday");
    ASSERT_TRUE(set);
    test::LogCapture log;
    auto tracks = set->sessionTracks();
    ASSERT_EQ(tracks.size(), 1u);
    tracks[0]->mediaObject();  // a stored file track finds its file on the next turn of the run loop
    RunLoop::main().runOnce();
    EXPECT_EQ(tracks[0]->URL().path(), wav);
    EXPECT_EQ(tracks[0]->historySessionEntryTurntableNumber(), 2);
    EXPECT_EQ(tracks[0]->historySessionEntryStartTime()->secondsSince1970, 1000.0);
    EXPECT_EQ(set->startDate()->secondsSince1970, 900.0);
    EXPECT_EQ(set->endDate()->secondsSince1970, 2000.0);

    // Attributes live in the file: read and written on each call.
    EXPECT_EQ(set->attributeForKey("exportedPlaylist").stringValue(), "x");
    set->setAttribute(Value(std::int32_t(7)), "exportedCount");
    set->setAttribute(Value(), "exportedPlaylist");
    Value file = PropertyList::readFile(*HistorySetsFolder::pathForName("Friday"));
    EXPECT_EQ(file.dictionaryValue().get("exportedCount").intValue(), 7);
    EXPECT_TRUE(file.dictionaryValue().get("exportedPlaylist").isNil());
    EXPECT_EQ(file.dictionaryValue().get("tracks").arrayValue().size(), entries.size());
}

TEST(QOHistorySavedSessionTest, HostileOrMissingFilesGiveAnEmptySet) {
    test::TestHome home;
    {
        test::LogCapture log;
        EXPECT_FALSE(QOHistorySavedSession::initWithName("Nowhere"));
        EXPECT_FALSE(QOHistorySavedSession::initWithName("../Sets/Nowhere"));
        ASSERT_EQ(log.lines.size(), 2u);
        EXPECT_EQ(log.lines[0], "Ignoring missing history session 'Nowhere'");
    }
    writeSet("Array", Value(Array{Value("x")}));
    writeSet("Tracks", Value(Dictionary{{"tracks", Value("not an array")}, {"startDate", Value("not a date")}}));
    HistorySetsFolder::createFolder();
    std::ofstream(*HistorySetsFolder::pathForName("Damaged")) << "<?xml version=\"1.0\"?><plist><dict><key>";
    // A FIFO would block a reader that opened it blindly.
    ASSERT_EQ(mkfifo(HistorySetsFolder::pathForName("Fifo")->c_str(), 0600), 0);
    for (const char* name : {"Array", "Tracks", "Damaged", "Fifo"}) {
        SCOPED_TRACE(name);
        Ref<QOHistorySavedSession> set = QOHistorySavedSession::initWithName(name);
        ASSERT_TRUE(set);
        EXPECT_TRUE(set->sessionTracks().empty());
        EXPECT_TRUE(set->attributeForKey("tracks").isNil() || std::string(name) == "Tracks");
        set->setAttribute(Value("y"), "key");
    }
    EXPECT_TRUE(fs::exists(*HistorySetsFolder::pathForName("Damaged") + ".damaged"));
}

}  // namespace
