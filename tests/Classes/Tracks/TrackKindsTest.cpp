// SPDX-License-Identifier: GPL-3.0-or-later
#include <gtest/gtest.h>
#include <sys/stat.h>

#include "Classes/Tracks/MPMediaItemQOExtensions.h"
#include "Classes/Tracks/MXMediaObjectTrack.h"
#include "Classes/Tracks/MXTBundledTrack.h"
#include "Classes/Tracks/MXTFileTrack.h"
#include "Classes/Tracks/MXTMediaItemTrack.h"
#include "Classes/Tracks/QOTrackFactory.h"
#include "External/MediaLibrary/MediaLibrary/FileSystem/QUCFileSystemMediaObject.h"
#include "platform/runtime/NotificationCenter.h"
#include "platform/runtime/Observation.h"
#include "platform/runtime/PropertyList.h"
#include "platform/runtime/RunLoop.h"
#include "tests/platform/media/MediaFixtures.h"
#include "tests/support/LogCapture.h"
#include "tests/support/TempFolder.h"

namespace mixlo {
namespace {

TEST(MPMediaItemQOExtensions, PersistentIdentifierText) {
    using X = MPMediaItemQOExtensions;
    EXPECT_EQ(X::persistentIDStringForNumber(255), "FF");
    EXPECT_EQ(X::persistentIDStringForNumber(0xFEDCBA9876543210ull), "FEDCBA9876543210");
    EXPECT_EQ(X::persistentIDNumberForString("FF"), 255u);
    EXPECT_EQ(X::persistentIDNumberForString("0x1A"), 26u);
    EXPECT_EQ(X::persistentIDNumberForString("ff zz"), 255u);
    EXPECT_EQ(X::persistentIDNumberForString("FEDCBA9876543210"), 0xFEDCBA9876543210ull);
    EXPECT_FALSE(X::persistentIDNumberForString("zz"));
    EXPECT_FALSE(X::persistentIDNumberForString(""));
    EXPECT_FALSE(X::persistentIDNumberForString("1FEDCBA9876543210"));  // more than 64 bits
}

TEST(MXTFileTrack, IdentityNameAndMediaTypeFromTheFile) {
    // The identifier keeps one decimal with "." whatever the locale.
    MediaFileInfo info;
    info.duration = 245.36;
    auto loop = MXTFileTrack::trackWithURLAsset(make<FileAsset>(Url::fileURL("/music/Loop.wav"), info));
    EXPECT_EQ(loop->persistentID(), "Loop-245.4");
    EXPECT_EQ(loop->objectForKey("Persistent ID").stringValue(), "Loop-245.4");
    // A Latin-1 file name: the identifier keeps its bytes escaped, the name shows what can be shown,
    // and both can be stored.
    auto latin1 = MXTFileTrack::trackWithURLAsset(make<FileAsset>(Url::fileURL("/music/caf\xE9 100%.wav"), info));
    EXPECT_EQ(latin1->persistentID(), "caf%E9 100%25-245.4");
    EXPECT_EQ(latin1->name(), "caf\xEF\xBF\xBD 100%");
    Ref<Error> error;
    EXPECT_FALSE(
        PropertyList::toData(Value(QOTrackFactory::archivedTrack(*latin1)), PropertyList::Format::XML, &error).empty())
        << error->description();

    TempFolder folder;
    test::makeMediaFile(folder / "tagged.m4a", 1, {"Night Drive", "Alpha Crew", "Roads", "", 0, 0, true});
    test::makeMediaFile(folder / "Plain Tone.flac", 1);
    auto tagged = QOTrackFactory::trackForMediaObject(Value(Url::fileURL(folder / "tagged.m4a")));
    ASSERT_TRUE(tagged);
    EXPECT_EQ(tagged->className(), "MXTFileTrack");
    EXPECT_EQ(tagged->objectForKey("Name").stringValue(), "Night Drive");
    EXPECT_EQ(tagged->objectForKey("Artist").stringValue(), "Alpha Crew");
    EXPECT_EQ(tagged->album(), "Roads");
    EXPECT_NEAR(tagged->durationValue(), 1.0, 0.1);
    EXPECT_EQ(tagged->mediaType(), 0x00FFu);
    EXPECT_TRUE(tagged->artworkImage());
    EXPECT_TRUE(tagged->isAvailable());

    auto plain = QOTrackFactory::trackForMediaObject(Value(Url::fileURL(folder / "Plain Tone.flac")));
    ASSERT_TRUE(plain);
    EXPECT_EQ(plain->name(), "Plain Tone");
    EXPECT_EQ(plain->objectForKey("Name").stringValue(), "Plain Tone");  // computed, not stored
    EXPECT_FALSE(plain->attributes().contains("Name"));
    EXPECT_FALSE(plain->artworkImage());

    // Files that cannot be probed give no track.
    test::LogCapture log;
    std::FILE* text = std::fopen((folder / "notes.txt").c_str(), "w");
    std::fputs("not audio", text);
    std::fclose(text);
    EXPECT_FALSE(QOTrackFactory::trackForMediaObject(Value(Url::fileURL(folder / "notes.txt"))));
    EXPECT_FALSE(QOTrackFactory::trackForMediaObject(Value(Url::fileURL(folder / "missing.wav"))));
    ASSERT_EQ(mkfifo((folder / "fifo.wav").c_str(), 0600), 0);  // never opened, so never waited on
    EXPECT_FALSE(QOTrackFactory::trackForMediaObject(Value(Url::fileURL(folder / "fifo.wav"))));
    ASSERT_EQ(log.lines.size(), 3u);
    EXPECT_TRUE(log.lines[0].starts_with("Error: unable to create asset from file://")) << log.lines[0];
}

class DeviceLibraryTest : public testing::Test {
protected:
    void SetUp() override {
        test::makeMediaFile(folder / "Music/one.mp3", 1, {"One", "Ann", "First", "Pop", 1, 120});
        test::makeMediaFile(folder / "Music/two.flac", 2, {"Two", "Bob", "Second", "Rock", 2});
        Ref<Error> error;
        library = MusicLibrary::open(folder / "MediaIndex.sqlite", {{folder / "Music", MediaRootKind::Music}}, &error);
        ASSERT_TRUE(library);
        MusicLibrary::setDefaultLibrary(library);
        int notices = 0;
        auto observer = NotificationCenter::defaultCenter().addObserver(
            kMusicLibraryDidChangeNotification, library.get(), [&](const Notification&) { ++notices; });
        library->beginGeneratingLibraryChangeNotifications();
        ASSERT_TRUE(RunLoop::main().runUntil([&] { return notices > 0 && library->index().isIdle(); }, 60));
        ASSERT_EQ(MusicQuery::songsQuery()->items().size(), 2u);
    }
    void TearDown() override {
        if (library) library->endGeneratingLibraryChangeNotifications();
        MusicLibrary::setDefaultLibrary(nullptr);
    }
    Ref<MusicItem> item(const std::string& title) {
        for (auto& i : MusicQuery::songsQuery()->items())
            if (i->title() == title) return i;
        return nullptr;
    }
    TempFolder folder;
    Ref<MusicLibrary> library;
};

TEST_F(DeviceLibraryTest, TracksFindTheirItemsByIdentifierThenByTitleAndArtist) {
    Ref<MusicItem> one = item("One");
    ASSERT_TRUE(one);
    auto track = QOTrackFactory::trackForMediaObject(Value(one));
    ASSERT_TRUE(track);
    EXPECT_EQ(track->className(), "MXTMediaItemTrack");
    EXPECT_EQ(track->persistentID(), MPMediaItemQOExtensions::persistentIDString(*one));
    EXPECT_EQ(track->attribute("Name").stringValue(), "One");
    EXPECT_EQ(track->attribute("Album").stringValue(), "First");
    EXPECT_EQ(track->URL(), one->assetURL());
    EXPECT_TRUE(track->isAvailable());

    // The archive holds the identifying keys only; read back, the track finds its item.
    Dictionary archive = QOTrackFactory::archivedTrack(*track);
    EXPECT_EQ(archive.get("Persistent ID").stringValue(), track->persistentID());
    EXPECT_EQ(archive.get("Name").stringValue(), "One");
    EXPECT_EQ(archive.get("Artist").stringValue(), "Ann");
    EXPECT_TRUE(archive.contains("Duration"));
    EXPECT_FALSE(archive.contains("Archived Object"));
    auto restored = QOTrackFactory::trackForMediaObject(Value(archive));
    ASSERT_TRUE(restored);
    EXPECT_EQ(restored->className(), "MXTMediaItemTrack");
    EXPECT_TRUE(restored->isEqual(*track));
    EXPECT_TRUE(track->isEqual(*restored));
    EXPECT_EQ(restored->hash(), track->hash());
    EXPECT_EQ(restored->URL(), one->assetURL());
    EXPECT_TRUE(restored->isMediaObjectEqualTo(one.get()));

    // A re-synchronised library: the identifier is gone, title and artist still match.
    auto moved = QOTrackFactory::trackForMediaObject(
        Value(Dictionary{{"Persistent ID", Value("ABCDEF")}, {"Name", Value("Two")}, {"Artist", Value("Bob")}}));
    ASSERT_TRUE(moved);
    EXPECT_EQ(moved->URL(), item("Two")->assetURL());

    // Nothing matches: unavailable, but the stored description stays.
    auto gone = QOTrackFactory::trackForMediaObject(
        Value(Dictionary{{"Persistent ID", Value("ABCDEF")}, {"Name", Value("Lost")}, {"Duration", Value(9.0)}}));
    ASSERT_TRUE(gone);
    EXPECT_FALSE(gone->isAvailable());
    EXPECT_TRUE(gone->URL().string.empty());
    EXPECT_EQ(gone->name(), "Lost");
    EXPECT_FLOAT_EQ(static_cast<float>(gone->duration()), 9.0f);
}

TEST(MXMediaObjectTrack, MirrorsItsObjectAndResolvesItLazilyFromAnArchive) {
    TempFolder folder;
    test::makeMediaFile(folder / "song.mp3", 1, {"Song", "Ann"});
    auto media = make<QUCFileSystemMediaObject>(Url::fileURL(folder / "song.mp3"), nullptr);
    auto track = QOTrackFactory::trackForMediaObject(Value(media));
    ASSERT_TRUE(track);
    EXPECT_EQ(track->className(), "MXMediaObjectTrack");
    EXPECT_EQ(track->URL(), Url::fileURL(folder / "song.mp3"));
    EXPECT_TRUE(track->persistentID().starts_with("file:")) << track->persistentID();

    // A change of the object's attributes reaches the track and its observers.
    int names = 0;
    auto token = track->observe("name", ObservingNew, [&](const Change&) { ++names; });
    media->setAttributes(Dictionary{{"artist", Value("Ann")}, {"genre", Value("House")}, {"duration", Value(61.0)}});
    EXPECT_EQ(track->objectForKey("Artist").stringValue(), "Ann");
    EXPECT_EQ(track->objectForKey("Genre").stringValue(), "House");  // the object's attribute "genre"
    EXPECT_FLOAT_EQ(static_cast<float>(track->durationValue()), 61.0f);
    EXPECT_TRUE(track->objectForKey("BPM").isNil() || track->objectForKey("BPM").intValue() != -1);

    // A copy observes the object by itself.
    Ref<QOTrack> copy = track->copy();
    EXPECT_TRUE(copy->isEqual(*track));
    track = nullptr;
    media->setAttributes(Dictionary{{"artist", Value("Bea")}});
    EXPECT_EQ(copy->objectForKey("Artist").stringValue(), "Bea");

    // From the archive: nothing at first, the object on the main thread soon after.
    Dictionary archive = QOTrackFactory::archivedTrack(*copy);
    ASSERT_TRUE(archive.contains("URL Bookmark Data"));
    auto restored = QOTrackFactory::trackForMediaObject(Value(archive));
    ASSERT_TRUE(restored);
    EXPECT_EQ(restored->className(), "MXMediaObjectTrack");
    const std::string id = restored->persistentID();
    Value arrived;
    auto arrival = restored->observe("mediaObject", ObservingNew, [&](const Change& c) { arrived = c.newValue; });
    EXPECT_FALSE(restored->mediaObject());
    EXPECT_FALSE(restored->attributes().contains("Persistent ID"));
    EXPECT_EQ(restored->persistentID(), id);
    // Where the file is, before the object arrives: a set exported now keeps it.
    EXPECT_EQ(restored->URL(), Url::fileURL(folder / "song.mp3"));
    RunLoop::main().runOnce();
    ASSERT_TRUE(restored->mediaObject());
    EXPECT_TRUE(arrived.object());
    EXPECT_EQ(restored->persistentID(), id);
    EXPECT_EQ(restored->URL(), Url::fileURL(folder / "song.mp3"));
    EXPECT_TRUE(restored->isEqual(*copy));
}

TEST(MXTBundledTrack, DemoDictionariesNameAResourceFile) {
    test::LogCapture log;
    EXPECT_FALSE(QOTrackFactory::trackForMediaObject(Value(Dictionary{{"filename", Value("no such demo.m4a")}})));
    EXPECT_FALSE(QOTrackFactory::trackForMediaObject(Value(Dictionary{{"filename", Value("../../etc/passwd")}})));
    ASSERT_EQ(log.lines.size(), 2u);
    EXPECT_EQ(log.lines[0], "Error: no such demo.m4a missing in bundle");

    auto demo = QOTrackFactory::trackForMediaObject(
        Value(Dictionary{{"filename", Value("Localizable.strings")}, {"Name", Value("Demo")}}));
    ASSERT_TRUE(demo);
    EXPECT_EQ(demo->className(), "MXTBundledTrack");
    EXPECT_EQ(demo->persistentID(), "Localizable");
    EXPECT_EQ(demo->name(), "Demo");
    EXPECT_EQ(demo->videoURL(), demo->URL());
    EXPECT_EQ(demo->mediaObject().get(), demo.get());
}

}  // namespace
}  // namespace mixlo
