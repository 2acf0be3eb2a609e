// SPDX-License-Identifier: GPL-3.0-or-later
#include <gtest/gtest.h>

#include <nlohmann/json.hpp>

#include "Classes/Tracks/MXSpotifyMediaObjectTrack.h"
#include "Classes/Tracks/QOTrackFactory.h"
#include "Classes/Tracks/TrackKeys.h"
#include "External/MediaLibrary/MediaLibrary/WebAPI/QOCSpotifySessionManager.h"
#include "platform/runtime/PropertyList.h"
#include "tests/support/LogCapture.h"

namespace mixlo::test {
namespace {

const nlohmann::json kTrack = {
    {"type", "track"},
    {"id", "t1"},
    {"uri", "spotify:track:t1"},
    {"name", "Song"},
    {"duration_ms", 215000},
    {"artists", {{{"type", "artist"}, {"id", "a"}, {"uri", "spotify:artist:a"}, {"name", "Abe"}}}},
    {"album",
     {{"type", "album"},
      {"id", "al"},
      {"uri", "spotify:album:al"},
      {"name", "Record"},
      {"images", {{{"url", "https://i.example/l"}, {"height", 640}, {"width", 640}}}}}}};

Ref<MXSpotifyMediaObjectTrack> streamedTrack() {
    auto object = QUCSpotifyMediaObject::withSpotifyTrack(QOCSpotifyTrack::fromJSON(kTrack));
    return dynamic_cast<MXSpotifyMediaObjectTrack*>(QOTrackFactory::trackForMediaObject(Value(object)).get());
}

// The stored track of a track's archive, as the factory writes it into a set.
Dictionary storedArchive(const QOTrack& track) {
    Ref<Error> error;
    return PropertyList::fromData(QOTrackFactory::archivedObjectData(track).value(), &error).dictionaryValue();
}

Ref<QOTrack> trackFromArchive(const Dictionary& archive) {
    Ref<Error> error;
    Data data = PropertyList::toData(Value(archive), PropertyList::Format::Binary, &error);
    return QOTrackFactory::trackForMediaObject(Value(Dictionary{{kTrackArchivedObjectKey, Value(data)}}));
}

TEST(MXSpotifyMediaObjectTrack, AStreamedTrackIsStoredWholeAndReadBackWithoutAskingTheService) {
    Ref<MXSpotifyMediaObjectTrack> track = streamedTrack();
    ASSERT_TRUE(track);
    EXPECT_EQ(track->URL().string, "spotify:track:t1");
    EXPECT_EQ(track->persistentID(), "spotify:track:t1");
    EXPECT_TRUE(track->isSpotifyTrack());
    EXPECT_EQ(track->name(), "Song");
    EXPECT_EQ(track->artistValue(), "Abe");

    // Through a set's stored form: the same track, its fields and pictures kept.
    const Dictionary stored = QOTrackFactory::archivedTrack(*track);
    EXPECT_EQ(stored.get(kTrackPersistentIDKey).stringValue(), "spotify:track:t1");
    const Dictionary archive = storedArchive(*track);
    EXPECT_EQ(archive.get("class").stringValue(), "MXSpotifyMediaObjectTrack");
    EXPECT_EQ(archive.get("spotifyTrack").dictionaryValue().get("uri").stringValue(), "spotify:track:t1");
    Ref<QOTrack> back = QOTrackFactory::trackForMediaObject(Value(stored));
    auto* streamed = dynamic_cast<MXSpotifyMediaObjectTrack*>(back.get());
    ASSERT_TRUE(streamed);
    EXPECT_EQ(streamed->URL().string, "spotify:track:t1");
    EXPECT_EQ(streamed->name(), "Song");
    EXPECT_TRUE(streamed->isEqual(*track));
    EXPECT_EQ(storedArchive(*streamed), archive);
}

TEST(MXSpotifyMediaObjectTrack, ForgedArchivesGiveNoTrackAndForeignPicturesAreDropped) {
    const Dictionary good = storedArchive(*streamedTrack());
    auto forged = [&](const char* key, const Value& value) {
        Dictionary archive = good;
        Dictionary track = archive.get("spotifyTrack").dictionaryValue();
        track.set(key, value);
        archive.set("spotifyTrack", Value(track));
        return archive;
    };
    LogCapture log;
    for (const Dictionary& archive :
         {forged("uri", Value("spotify:track:../../me")), forged("uri", Value("spotify:album:al")),
          Dictionary{{"class", Value("MXSpotifyMediaObjectTrack")}, {"spotifyTrack", Value("spotify:track:t1")}}})
        EXPECT_FALSE(trackFromArchive(archive));
    EXPECT_EQ(log.count("Spotify track not found in archive"), 3u);

    Array images{Value(Dictionary{{"URL", Value("file:///etc/passwd")}, {"size", Value(std::int64_t{1})}})};
    Ref<QOTrack> track = trackFromArchive(forged("images", Value(images)));
    ASSERT_TRUE(track);
    auto* media = dynamic_cast<QUCSpotifyMediaObject*>(track->mediaObject().get());
    ASSERT_TRUE(media && media->spotifyTrack());
    EXPECT_TRUE(media->spotifyTrack()->images().empty());
}

TEST(MXSpotifyMediaObjectTrack, AStoredAddressLoadsAtOnceAndOnlyATrackAddressIsTaken) {
    Ref<QOTrack> track = QOTrackFactory::trackForMediaObject(
        Value(Dictionary{{kTrackPersistentIDKey, Value("spotify:track:t9")}, {kTrackNameKey, Value("Stored")}}));
    ASSERT_TRUE(dynamic_cast<MXSpotifyMediaObjectTrack*>(track.get()));
    EXPECT_EQ(track->URL().string, "spotify:track:t9");
    EXPECT_EQ(track->name(), "Stored");
    LogCapture log;
    for (const char* id : {"spotify:track:a/b", "spotify:album:al", "spotify:track:"})
        EXPECT_FALSE(QOTrackFactory::trackForMediaObject(Value(Dictionary{{kTrackPersistentIDKey, Value(id)}}))) << id;
}

// Saving needs a valid web session: without one a streamed track claims not
// to be saved and asking to save it does nothing.
TEST(MXSpotifyMediaObjectTrack, WithoutAWebSessionNothingCanBeSaved) {
    ASSERT_FALSE(QOCSpotifySessionManager::sharedManager().isSessionValid());
    Ref<QOTrack> track = streamedTrack();
    ASSERT_TRUE(track);
    EXPECT_FALSE(track->supportsSaving());
    EXPECT_FALSE(track->isSaved());
    track->setSaved(true);
    EXPECT_FALSE(track->isSaved());
}

}  // namespace
}  // namespace mixlo::test
