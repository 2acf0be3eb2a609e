// SPDX-License-Identifier: GPL-3.0-or-later
#include <gtest/gtest.h>

#include <nlohmann/json.hpp>
#include <vector>

#include "Classes/App/Alerts/AlertPresenter.h"
#include "Classes/Tracks/MXSpotifyMediaObjectTrack.h"
#include "Classes/Tracks/QOTrackFactory.h"
#include "Classes/Tracks/TrackKeys.h"
#include "External/MediaLibrary/MediaLibrary/Model/QUCMediaLibrary.h"
#include "External/MediaLibrary/MediaLibrary/Spotify/QUCSpotifySource.h"
#include "External/MediaLibrary/MediaLibrary/Spotify/QUCSpotifyUserTracksGroup.h"
#include "External/MediaLibrary/MediaLibrary/WebAPI/QOCSpotifySessionManager.h"
#include "platform/runtime/PropertyList.h"
#include "platform/runtime/StringTable.h"
#include "tests/External/MediaLibrary/MediaLibrary/WebAPI/WebApiFixture.h"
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

// A set or queue restored from its file observes each track's media object
// from the start; a stored streamed track resolves its object for that first
// look (it used to announce the change from inside the getter and hang there).
TEST(MXSpotifyMediaObjectTrack, AStoredTrackResolvesItsObjectForAnObserversFirstLook) {
    Ref<QOTrack> track = QOTrackFactory::trackForMediaObject(
        Value(Dictionary{{kTrackPersistentIDKey, Value("spotify:track:t9")}, {kTrackNameKey, Value("Stored")}}));
    ASSERT_TRUE(track);
    std::vector<Ref<Object>> seen;
    Ref<Observation> watching = track->observe("mediaObject", ObservingNew | ObservingInitial,
                                               [&](const Change& change) { seen.push_back(change.newValue.object()); });
    ASSERT_EQ(seen.size(), 1u);
    EXPECT_TRUE(dynamic_cast<QUCSpotifyMediaObject*>(seen[0].get()));
    EXPECT_EQ(track->mediaObject(), seen[0]) << "resolved once, then kept";
    EXPECT_EQ(track->URL().string, "spotify:track:t9");
    EXPECT_EQ(seen.size(), 1u);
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

// The application's library holding one streaming source over the loopback
// web API, whose saved songs hold "old"; the process's web session is
// signed in or out by the test.
class TrackSavingTest : public WebApiTest {
protected:
    struct OneSourceLibrary : QUCMediaLibrary {
        Ref<QUCMediaSource> source;
        Dictionary mediaSources() const override { return Dictionary{{"spotify", Value(source)}}; }
    };

    TrackSavingTest() {
        manager = makeManager();
        manager->setSession(sessionWith(1e6));
        auto library = make<OneSourceLibrary>();
        library->source = make<QUCSpotifySource>(manager);
        source = library->source;
        QUCMediaLibrary::setSharedMediaLibrary(library);
        api.route("GET", "/v1/me/tracks", [](const RecordedRequest&) {
            nlohmann::json old = kTrack;
            old["id"] = "old";
            old["uri"] = "spotify:track:old";
            return CannedReply(200, nlohmann::json{{"items", {{{"added_at", "2026-01-01T10:00:00Z"}, {"track", old}}}},
                                                   {"offset", 0},
                                                   {"limit", 50},
                                                   {"total", 1},
                                                   {"next", nullptr}}
                                        .dump());
        });
    }
    ~TrackSavingTest() override {
        QOCSpotifySessionManager::sharedManager().setSession(nullptr);
        QUCMediaLibrary::setSharedMediaLibrary(nullptr);
        AlertPresenter::shared().removeAll();
        api.stop();
        source = nullptr;
    }

    Ref<QUCMediaSource> source;
};

TEST_F(TrackSavingTest, SavedFollowsTheWebSessionAndTheServicesAnswersWithAnAlertOnRefusal) {
    Ref<QOTrack> track = streamedTrack();
    ASSERT_TRUE(track);
    int announced = 0;
    auto watching = track->observe("saved", ObservingNone, [&](const Change&) { ++announced; });

    QOCSpotifySessionManager::sharedManager().setSession(sessionWith(1e6));
    EXPECT_EQ(announced, 1);  // signing in can make the track savable
    EXPECT_TRUE(track->supportsSaving());
    EXPECT_FALSE(track->isSaved());  // the saved songs start loading
    auto* saved = dynamic_cast<QUCSpotifySource&>(*source).userTracksGroup().get();
    ASSERT_TRUE(RunLoop::main().runUntil([&] { return saved->isLoaded(); }, 60));
    EXPECT_FALSE(track->isSaved());

    api.route("PUT", "/v1/me/tracks", [](const RecordedRequest&) { return CannedReply(200); });
    track->setValueForKey(Value(true), "saved");
    ASSERT_TRUE(RunLoop::main().runUntil([&] { return track->isSaved(); }, 60));
    EXPECT_EQ(api.requests().back().query.find("ids")->second, "t1");
    EXPECT_TRUE(AlertPresenter::shared().pendingAlerts().empty());

    api.route("DELETE", "/v1/me/tracks", [](const RecordedRequest&) { return CannedReply(500); });
    track->setSaved(false);
    ASSERT_TRUE(RunLoop::main().runUntil([&] { return !AlertPresenter::shared().pendingAlerts().empty(); }, 60));
    EXPECT_EQ(AlertPresenter::shared().topAlert()->title(), localizedString("spotifyUnsaveTrackFailedTitle"));
    EXPECT_FALSE(AlertPresenter::shared().topAlert()->message().empty());
    EXPECT_TRUE(track->isSaved());  // refused: still saved

    const int before = announced;
    QOCSpotifySessionManager::sharedManager().setSession(nullptr);
    EXPECT_EQ(announced, before + 1);
    EXPECT_FALSE(track->supportsSaving());
    EXPECT_FALSE(track->isSaved());
}

}  // namespace
}  // namespace mixlo::test
