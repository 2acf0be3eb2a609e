// SPDX-License-Identifier: GPL-3.0-or-later
// Loading through the song loader onto decks of the offline-rendered engine.
#include <gtest/gtest.h>

#include <cmath>
#include <nlohmann/json.hpp>
#include <string>
#include <vector>

#include "Classes/App/Alerts/AlertPresenter.h"
#include "Classes/App/Support/QOTAnalyticsController.h"
#include "Classes/Keys/DefaultsKeys.h"
#include "Classes/Tracks/Loading/MXTMediaLibrary.h"
#include "Classes/Tracks/Loading/MXTSongLoader.h"
#include "Classes/Tracks/Loading/QOSongLoader.h"
#include "Classes/Tracks/MXTMediaItemTrack.h"
#include "Classes/Tracks/QOTrackFactory.h"
#include "External/MediaLibrary/MediaLibrary/Spotify/QUCSpotifyMediaObject.h"
#include "platform/runtime/Observation.h"
#include "platform/runtime/StringTable.h"
#include "platform/runtime/UserDefaults.h"
#include "tests/support/LogCapture.h"
#include "tests/support/RenderedEngine.h"
#include "tests/support/SignalMeasure.h"

namespace mixlo {
namespace {

constexpr double kTone = 1000.0;
constexpr float kAmplitude = 0.25f;

class SongLoaderTest : public test::RenderedEngine {
protected:
    void SetUp() override {
        RenderedEngine::SetUp();
        AlertPresenter::shared().removeAll();
        UserDefaults::standard().setObject(Value(false), kMXLockActiveTable);
        UserDefaults::standard().setObject(Value(false), "MXAutoPlay");
        model.mixer()->setMasterCrossfade(0.5f);
        tone = (home.dir() / "tone.wav").string();
        test::writeSineFile(tone, {}, kTone, 6.0, kAmplitude);
        other = (home.dir() / "other.wav").string();
        test::writeSineFile(other, {}, 440.0, 6.0, kAmplitude);
    }
    void TearDown() override {
        MXTSongLoader::sharedInstance().dismissCurrentAlertAnimated(false);
        AlertPresenter::shared().removeAll();
        for (const Value& v : model.turntables()) {
            auto deck = v.objectAs<Turntable>();
            deck->setLoading(false);
            deck->setLoadingAnimating(false);
            deck->setSongTrack(Value());
        }
        RenderedEngine::TearDown();
    }
    Ref<Turntable> deck(int number) { return model.turntableNumber(number); }
    // Runs the main loop until the deck reports its load, then plays it.
    void waitForLoad(int number, bool play = true) {
        ASSERT_TRUE(RunLoop::main().runUntil(
            [&] { return deck(number)->song()->loadingSuccess() || deck(number)->song()->loadingError(); }, 10.0));
        if (play) deck(number)->setIsPlaying(true);
    }
    double levelDb(double frequency, double seconds = 0.5) {
        out.clear();
        run(seconds);
        std::vector<float> settled(out[0].begin() + framesFromSeconds(0.1), out[0].end());
        return test::decibels(test::toneAmplitude(settled, frequency));
    }
    std::string tone, other;
};

TEST_F(SongLoaderTest, LoadsAFileInOrderAndTheDeckPlaysItAtTheFilesLevel) {
    Ref<Turntable> deck1 = deck(1);
    std::vector<std::string> events;
    auto record = [&](const char* key) {
        return deck1->observe(key, ObservingNew, [&events, &deck1, key](const Change& c) {
            std::string e = std::string(key) + "=" + (c.newValue.object() ? "song" : c.newValue.description());
            if (std::string(key) == "song.loadingSuccess") e += deck1->loading() ? " loading" : " idle";
            events.push_back(e);
        });
    };
    auto t1 = record("loadingAnimating"), t2 = record("song"), t3 = record("loading"),
         t4 = record("song.loadingSuccess");
    std::vector<std::pair<std::int32_t, Dictionary>> usage;
    QOTAnalyticsController::setUp();
    QOTAnalyticsController::setListener([&](std::int32_t e, const Dictionary& p) { usage.emplace_back(e, p); });

    deck1->setLoading(true);  // a refused load reports nothing
    EXPECT_FALSE(QOSongLoader::loadMediaObject(Value(Url::fileURL(tone)), deck1.get(), true));
    deck1->setLoading(false);
    events.clear();
    ASSERT_TRUE(QOSongLoader::loadMediaObject(Value(Url::fileURL(tone)), deck1.get(), true));
    QOTAnalyticsController::setListener({});
    ASSERT_EQ(usage.size(), 1u);
    EXPECT_EQ(usage[0].first, QOTAnalyticsController::kSongLoadedEvent);
    EXPECT_EQ(usage[0].second, (Dictionary{{"Track class", Value("MXTFileTrack")}}));
    waitForLoad(1);
    // The deck's audio side reports success, then clears its loading flag in the same step.
    const std::vector<std::string> expected{"loadingAnimating=1", "song=song",          "song.loadingSuccess=0 idle",
                                            "loading=1",          "loadingAnimating=0", "song.loadingSuccess=1 loading",
                                            "loading=0"};
    EXPECT_EQ(events, expected);
    EXPECT_FALSE(deck1->loading());
    auto track = deck1->songTrack().objectAs<QOTrack>();
    ASSERT_TRUE(track);
    EXPECT_EQ(track->className(), "MXTFileTrack");
    EXPECT_TRUE(track->showLoadingError());

    // Faders at 1.0 and the crossfader centred: the file's own level.
    EXPECT_NEAR(levelDb(kTone), test::decibels(kAmplitude), 0.05);
}

// A start set by an observer of the deck's report of the load, in that very
// step, is where the deck plays from: the report comes once the file is open
// and its position final.
TEST_F(SongLoaderTest, AStartSetWhenTheLoadIsReportedIsWhereTheDeckPlaysFrom) {
    constexpr double kSeconds = 10.0, kPerSecond = 0.5 / kSeconds, kStart = 3.0;
    const std::string ramp = (home.dir() / "ramp.wav").string();
    writeRamp(ramp, kSeconds, kPerSecond);
    Ref<Turntable> deck1 = deck(1);
    model.mixer()->setMasterCrossfade(0.0f);
    int reports = 0;
    auto startOnReport = deck1->observe("song.loadingSuccess", ObservingNew, [&](const Change& c) {
        if (!c.newValue.boolValue()) return;
        ++reports;
        deck1->setStartPosition(static_cast<float>(kStart));
    });
    ASSERT_TRUE(QOSongLoader::loadMediaObject(Value(Url::fileURL(ramp)), deck1.get(), true));
    waitForLoad(1);
    EXPECT_EQ(reports, 1);
    const double started = now();
    run(1.2);
    const double gain = (sampleAt(started + 1.1) - sampleAt(started + 0.6)) / 0.5;
    ASSERT_GT(gain, 0.5 * kPerSecond);
    EXPECT_NEAR(sampleAt(started + 1.0) / gain - 1.0, kStart, 0.02) << "heard from the start set";
}

TEST_F(SongLoaderTest, BusyDecksRefuseSilentlyAndUnplayableTracksFail) {
    test::LogCapture log;
    Ref<Turntable> deck1 = deck(1);
    for (bool animating : {true, false}) {
        deck1->setLoadingAnimating(animating);
        deck1->setLoading(!animating);
        EXPECT_FALSE(QOSongLoader::loadMediaObject(Value(Url::fileURL(tone)), deck1.get(), true));
        EXPECT_FALSE(deck1->songTrack().object());
    }
    deck1->setLoadingAnimating(false);
    deck1->setLoading(false);
    EXPECT_TRUE(AlertPresenter::shared().pendingAlerts().empty());

    // A device-library track whose item is gone: shown as not available, or,
    // without errors shown, loaded as a failed song.
    Dictionary lost{{"Persistent ID", Value("ABC")}, {"Name", Value("Lost")}};
    EXPECT_FALSE(QOSongLoader::loadMediaObject(Value(lost), deck1.get(), true));
    Ref<Alert> alert = AlertPresenter::shared().topAlert();
    ASSERT_TRUE(alert);
    EXPECT_EQ(alert->tag(), 2);
    EXPECT_EQ(alert->title(), localizedString("loadingTrackNotAvailableTitle"));
    EXPECT_EQ(alert->message(), localizedString("loadingTrackFailedNotAvailable"));
    EXPECT_EQ(MXTSongLoader::sharedInstance().currentAlertView(), alert);
    EXPECT_TRUE(MXTSongLoader::sharedInstance().dismissCurrentAlertAnimated(false));
    EXPECT_FALSE(alert->isVisible());

    Ref<QOTrack> track = QOTrackFactory::trackForMediaObject(Value(lost));
    ASSERT_TRUE(MXTSongLoader::sharedInstance().loadTrack(track, deck1.get(), false));
    EXPECT_EQ(deck1->songTrack().object(), track.get());
    EXPECT_EQ(deck1->song()->path().stringValue(), "/");  // the marker of a failed load
    waitForLoad(1, false);
    EXPECT_TRUE(deck1->song()->loadingError());

    // The very same track again: its song is marked failed at once.
    deck1->setLoading(false);
    ASSERT_TRUE(MXTSongLoader::sharedInstance().loadTrack(track, deck1.get(), false));
    EXPECT_EQ(deck1->song()->path().stringValue(), "/");
}

TEST_F(SongLoaderTest, AVideoOnlyRequestChangesOnlyTheVideo) {
    Ref<Turntable> deck1 = deck(1);
    ASSERT_TRUE(QOSongLoader::loadMediaObject(Value(Url::fileURL(tone)), deck1.get(), true));
    waitForLoad(1, false);
    Ref<Song> song = deck1->song();
    const std::string clip = (home.dir() / "clip.mp4").string();
    ASSERT_EQ(std::system(("ffmpeg -v error -y -f lavfi -i testsrc=size=64x48:rate=10:duration=1 -f lavfi -i "
                           "sine=frequency=300:duration=1 -shortest '" +
                           clip + "'")
                              .c_str()),
              0);
    ASSERT_TRUE(QOSongLoader::loadMediaObjectOfType(Value(Url::fileURL(clip)), 0xFF00, deck1.get(), true));
    EXPECT_EQ(deck1->song().get(), song.get());
    EXPECT_EQ(song->URL().urlValue(), Url::fileURL(tone));
    EXPECT_EQ(song->videoURL().urlValue(), Url::fileURL(clip));
    EXPECT_FALSE(deck1->loadingAnimating());
    EXPECT_FALSE(deck1->loading());
}

TEST_F(SongLoaderTest, TheAudibleDeckIsLockedUntilTheUserConfirms) {
    Ref<Turntable> deck1 = deck(1);
    ASSERT_TRUE(QOSongLoader::loadMediaObject(Value(Url::fileURL(tone)), deck1.get(), true));
    waitForLoad(1);
    UserDefaults::standard().setObject(Value(true), kMXLockActiveTable);
    const double playing = levelDb(kTone);

    struct Case {
        const char* choice;  // "yes", "no" or "dismiss"
        bool loads;
    } cases[] = {{"no", false}, {"dismiss", false}, {"yes", true}};
    for (const Case& c : cases) {
        SCOPED_TRACE(c.choice);
        ASSERT_TRUE(QOSongLoader::loadMediaObject(Value(Url::fileURL(other)), deck1.get(), true));
        Ref<Alert> alert = AlertPresenter::shared().topAlert();
        ASSERT_TRUE(alert);
        EXPECT_EQ(alert->tag(), 1);
        EXPECT_EQ(alert->title(), localizedString("lockActiveTableAlertTitleLeft"));
        EXPECT_EQ(alert->buttonTitleAtIndex(alert->cancelButtonIndex()), localizedString("lockActiveTableAlertYes"));
        EXPECT_EQ(alert->buttonTitleAtIndex(alert->firstOtherButtonIndex()), localizedString("lockActiveTableAlertNo"));
        EXPECT_EQ(deck1->song()->URL().urlValue(), Url::fileURL(tone));
        EXPECT_NEAR(levelDb(kTone), playing, 0.05);  // nothing changed while the alert waits

        if (std::string(c.choice) == "yes")
            alert->clickButtonAtIndex(alert->cancelButtonIndex());
        else if (std::string(c.choice) == "no")
            alert->clickButtonAtIndex(alert->firstOtherButtonIndex());
        else
            EXPECT_TRUE(MXTSongLoader::sharedInstance().dismissCurrentAlertAnimated(false));
        EXPECT_FALSE(alert->isVisible());
        EXPECT_FALSE(MXTSongLoader::sharedInstance().currentAlertView());
        EXPECT_EQ(deck1->song()->URL().urlValue(), Url::fileURL(c.loads ? other : tone));
    }

    // Without errors shown there is no lock.
    deck1->setLoading(false);
    ASSERT_TRUE(RunLoop::main().runUntil([&] { return deck1->song()->loadingSuccess(); }, 10.0));
    deck1->setIsPlaying(true);
    ASSERT_TRUE(QOSongLoader::loadMediaObject(Value(Url::fileURL(tone)), deck1.get(), false));
    EXPECT_TRUE(AlertPresenter::shared().pendingAlerts().empty());
    EXPECT_EQ(deck1->song()->URL().urlValue(), Url::fileURL(tone));
}

// Streamed tracks are refused while a recording runs, with the reason shown
// when errors are; file tracks never are. A load the user did not choose
// moves the match list's seed on to what the deck now plays.
TEST_F(SongLoaderTest, StreamedTracksAreRefusedWhileRecordingAndSilentLoadsMoveTheMatchSeed) {
    const nlohmann::json streamedJSON = {{"type", "track"},           {"id", "t1"},
                                         {"uri", "spotify:track:t1"}, {"name", "Song"},
                                         {"duration_ms", 215000},     {"is_playable", true}};
    Ref<Turntable> active = model.activeTurntable();
    Ref<MXTMediaLibrary> library = MXTMediaLibrary::defaultLibrary();
    library->setCurrentTurntableToLoad(active);
    model.recorder()->setDestinationPath((home.dir() / "rec.caf").string());
    struct Case {
        bool streamed, recording, silent;
    };
    for (const Case c :
         {Case{false, false, false}, Case{false, false, true}, Case{false, true, false}, Case{false, true, true},
          Case{true, false, false}, Case{true, false, true}, Case{true, true, false}, Case{true, true, true}}) {
        SCOPED_TRACE(testing::Message() << "streamed " << c.streamed << " recording " << c.recording << " silent "
                                        << c.silent);
        AlertPresenter::shared().removeAll();
        library->resetCurrentMatchTrack();
        active->setSongTrack(Value(QOTrackFactory::trackForMediaObject(Value(Url::fileURL(other)))));
        active->setLoading(false);
        Ref<QOTrack> before = library->currentMatchTrack();
        ASSERT_TRUE(before);
        model.recorder()->setIsRecording(c.recording);
        ASSERT_EQ(model.recorder()->isRecording(), c.recording);

        const Value object =
            c.streamed ? Value(QUCSpotifyMediaObject::withSpotifyTrack(QOCSpotifyTrack::fromJSON(streamedJSON)))
                       : Value(Url::fileURL(tone));
        const bool refused = c.streamed && c.recording;
        EXPECT_EQ(QOSongLoader::loadMediaObject(object, active.get(), !c.silent), !refused);
        model.recorder()->setIsRecording(false);
        ASSERT_TRUE(RunLoop::main().runUntil([&] { return !model.recorder()->isProcessing(); }, 10.0));

        Ref<Alert> alert = AlertPresenter::shared().topAlert();
        EXPECT_EQ(bool(alert), refused && !c.silent);
        if (alert) {
            EXPECT_EQ(alert->title(), localizedString("loadingTrackFailedTitle"));
            EXPECT_EQ(alert->message(), localizedString("loadingTrackFailedSpotifyWhileRecording"));
            MXTSongLoader::sharedInstance().dismissCurrentAlertAnimated(false);
        }
        auto loaded = active->songTrack().objectAs<QOTrack>();
        ASSERT_TRUE(loaded);
        EXPECT_EQ(loaded.get() != before.get(), !refused);
        // A chosen song leaves the seed where the user found the match; any other load moves it.
        EXPECT_EQ(library->currentMatchTrack().get(), (c.silent && !refused ? loaded : before).get());
    }
    library->setCurrentTurntableToLoad(nullptr);
    library->resetCurrentMatchTrack();
}

}  // namespace
}  // namespace mixlo
