// SPDX-License-Identifier: GPL-3.0-or-later
#include <gtest/gtest.h>

#include <algorithm>
#include <filesystem>
#include <set>
#include <string>
#include <vector>

#include "Classes/App/Alerts/AlertPresenter.h"
#include "Classes/App/Support/QOTAnalyticsController.h"
#include "Classes/Keys/DefaultsKeys.h"
#include "Classes/Model/MXModel.h"
#include "Classes/Model/Mixer.h"
#include "Classes/Model/Turntable.h"
#include "Classes/Tracks/Automix/MXTAutomixControllerDelegate.h"
#include "Classes/Tracks/Automix/QOAutomixController.h"
#include "Classes/Tracks/History/QOQueueController.h"
#include "Classes/Tracks/QOTrack.h"
#include "Classes/Tracks/QOTrackFactory.h"
#include "External/MediaLibrary/MediaLibrary/FileSystem/QUCFileSystemMediaObject.h"
#include "platform/media/MusicLibrary.h"
#include "platform/runtime/RunLoop.h"
#include "platform/runtime/UserDefaults.h"
#include "tests/platform/media/MediaFixtures.h"
#include "tests/support/LogCapture.h"
#include "tests/support/TestHome.h"

using namespace mixlo;
namespace fs = std::filesystem;

namespace {

// Automix over a private model and queue, loading through a recorder: each
// load puts the track on the deck as loaded, so the controller sees the decks
// it expects without an engine.
struct AutomixStage {
    test::TestHome home{"automix"};
    Ref<MXModel> model = make<MXModel>();
    Ref<QOQueueController> queue = make<QOQueueController>(model.get());
    Ref<QOAutomixController> automix = make<QOAutomixController>(model.get());
    std::vector<std::pair<std::string, int>> loads;  // (what, deck)
    bool refuse = false;

    AutomixStage() {
        automix->setQueue(queue);
        automix->setLoader([this](const Value& object, Turntable& deck, bool) {
            if (refuse) return false;
            Ref<QOTrack> track = object.objectAs<QOTrack>();
            loads.emplace_back(track ? label(*track) : std::string("?"), deck.turntableNumber());
            deck.setSongTrack(object);
            deck.song()->setLoadingSuccess(true);
            return true;
        });
        UserDefaults::standard().setObject(Value(false), kQOQueueRemoveTrackWhenPlayed);
    }
    ~AutomixStage() {
        model->setAutomix(false);
        AlertPresenter::shared().removeAll();
    }
    static std::string label(QOTrack& track) {
        if (!track.URL().string.empty()) return fs::path(track.URL().path()).stem().string();
        return track.persistentID();
    }
    // An available track over a file of the music folder.
    Value file(const std::string& name) {
        std::string path = (home.dir() / "media" / (name + ".wav")).string();
        if (!fs::exists(path)) test::makeMediaFile(path, 1);
        return Value(make<QUCFileSystemMediaObject>(Url::fileURL(path), nullptr));
    }
    // A device-library entry whose item is not there: a track that is not available.
    static Value missing(int n) { return Value(Dictionary{{"Persistent ID", Value(std::to_string(1000 + n))}}); }
    std::vector<std::string> loaded() const {
        std::vector<std::string> out;
        for (const auto& [what, deck] : loads) out.push_back(what);
        return out;
    }
};

TEST(QOAutomixControllerTest, AListOfThreeWrapsAndShufflesEachPassAnew) {
    AutomixStage s;
    s.automix->setTracks({s.file("a"), s.file("b"), s.file("c")});
    Turntable& deck = *s.model->turntable1();
    s.automix->setNextTrackIndex(2);
    s.automix->loadNextTrackFromCurrentTracksOnTurntable(deck, false);
    EXPECT_EQ(s.loaded(), (std::vector<std::string>{"c"}));
    EXPECT_EQ(s.automix->nextTrackIndex(), 0u);
    s.automix->loadNextTrackFromCurrentTracksOnTurntable(deck, false);
    EXPECT_EQ(s.loaded().back(), "a");

    // Shuffled (while automix runs): every entry once per pass, a fresh map each pass.
    s.automix->setNextTrackIndex(0);
    UserDefaults::standard().setObject(Value(true), kMXAutomixShuffleSongs);
    s.model->setAutomix(true);
    for (int pass = 0; pass < 4; ++pass) {
        s.loads.clear();
        for (int i = 0; i < 3; ++i) s.automix->loadNextTrackFromCurrentTracksOnTurntable(deck, false);
        std::vector<std::string> got = s.loaded();
        std::sort(got.begin(), got.end());
        EXPECT_EQ(got, (std::vector<std::string>{"a", "b", "c"})) << pass;
        EXPECT_FALSE(s.automix->shuffleMap());  // dropped at the wrap
    }
    UserDefaults::standard().setObject(Value(false), kMXAutomixShuffleSongs);
}

TEST(QOAutomixControllerTest, UnavailableEntriesAreSkippedTwentyTimesAtMost) {
    AutomixStage s;
    Array list;
    for (int n = 0; n < 25; ++n) list.push_back(AutomixStage::missing(n));
    s.automix->setTracks(list);
    s.automix->loadNextTrackFromCurrentTracksOnTurntable(*s.model->turntable1(), false);
    ASSERT_EQ(s.loads.size(), 1u);
    EXPECT_EQ(s.loads[0].first, "1020");  // the 21st
    EXPECT_EQ(s.automix->nextTrackIndex(), 21u);
}

// Entries that make no track at all would have the walk circle for ever.
TEST(QOAutomixControllerTest, AListWithNothingToLoadEndsTheWalk) {
    AutomixStage s;
    s.automix->setTracks({Value("not a track"), Value(std::int32_t(4)), Value(Dictionary{})});
    test::LogCapture log;
    s.automix->loadNextTrackFromCurrentTracksOnTurntable(*s.model->turntable1(), false);
    EXPECT_TRUE(s.loads.empty());
    EXPECT_EQ(s.automix->nextTrackIndex(), 0u);  // once round the list
}

TEST(QOAutomixControllerTest, PreviousTracksFromTheListAndFromTheQueue) {
    AutomixStage s;
    Turntable& deck = *s.model->turntable1();
    s.automix->setTracks({s.file("a"), s.file("b"), s.file("c")});
    EXPECT_EQ(s.automix->previousCurrentTracksCount(), 0u);
    EXPECT_FALSE(s.automix->loadPreviousTrackFromCurrentTracksOnTurntable(deck, false));
    s.automix->loadNextTrackFromCurrentTracksOnTurntable(deck, false);
    s.automix->loadNextTrackFromCurrentTracksOnTurntable(deck, false);
    EXPECT_EQ(s.automix->previousCurrentTracksCount(), 1u);
    EXPECT_TRUE(s.automix->loadPreviousTrackFromCurrentTracksOnTurntable(deck, false));
    EXPECT_EQ(s.loaded(), (std::vector<std::string>{"a", "b", "a"}));
    EXPECT_EQ(s.automix->nextTrackIndex(), 1u);

    s.loads.clear();
    for (const char* name : {"q1", "q2", "q3"}) s.queue->addTrack(QOTrackFactory::trackForMediaObject(s.file(name)));
    s.automix->loadNextTrackFromQueueOnTurntable(deck, false);
    s.automix->loadNextTrackFromQueueOnTurntable(deck, false);
    s.automix->loadNextTrackFromQueueOnTurntable(deck, false);
    EXPECT_EQ(s.queue->nextTrackIndex(), QOQueueController::kNotFound);
    EXPECT_EQ(s.automix->previousQueueTracksCount(), 3u);
    EXPECT_TRUE(s.automix->loadPreviousTrackFromQueueOnTurntable(deck, false));
    EXPECT_EQ(s.loaded(), (std::vector<std::string>{"q1", "q2", "q3", "q2"}));
    EXPECT_EQ(s.queue->nextTrackIndex(), 2u);

    // In remove mode nothing played stays in the queue to go back to.
    UserDefaults::standard().setObject(Value(true), kQOQueueRemoveTrackWhenPlayed);
    EXPECT_EQ(s.automix->previousQueueTracksCount(), 0u);
    EXPECT_FALSE(s.automix->loadPreviousTrackFromQueueOnTurntable(deck, false));
}

struct RecordingDelegate : QOAutomixControllerDelegate {
    std::vector<std::string> calls;
    bool hasDefault = false;
    bool automixHasDefaultTracks() override { return hasDefault; }
    void automixSetDefaultTracks() override { calls.push_back("setDefault"); }
    void automixHasNoTracks() override { calls.push_back("noTracks"); }
    void automixMatchNotAvailable() override { calls.push_back("matchNotAvailable"); }
    void automixMatchCanNotStart() override { calls.push_back("matchCanNotStart"); }
    void automixMatchError(const Ref<Error>&) override { calls.push_back("matchError"); }
    void automixMatchNoResults() override { calls.push_back("matchNoResults"); }
};

TEST(QOAutomixControllerTest, ToggleRefusalsAndItsUsageEvents) {
    AutomixStage s;
    std::vector<std::int32_t> events;
    QOTAnalyticsController::setUp();
    QOTAnalyticsController::setListener([&](std::int32_t e, const Dictionary&) { events.push_back(e); });
    RecordingDelegate delegate;
    s.automix->setDelegate(&delegate);
    s.model->mixer()->setMode(1);
    EXPECT_FALSE(s.automix->toggleAutomix());
    EXPECT_TRUE(delegate.calls.empty());  // the optional refusal is not answered
    s.model->mixer()->setMode(0);

    EXPECT_FALSE(s.automix->toggleAutomix());
    EXPECT_EQ(delegate.calls, (std::vector<std::string>{"setDefault", "noTracks"}));
    EXPECT_FALSE(s.model->automix());

    s.automix->setTracks({s.file("a"), s.file("b")});
    EXPECT_TRUE(s.automix->toggleAutomix());
    EXPECT_TRUE(s.model->automix());
    EXPECT_FALSE(s.automix->toggleAutomix());
    EXPECT_FALSE(s.model->automix());
    // Refusals report nothing; switching on and off each report the one event.
    EXPECT_EQ(events, (std::vector<std::int32_t>{QOTAnalyticsController::kStartAutomixEvent,
                                                 QOTAnalyticsController::kStartAutomixEvent}));
    QOTAnalyticsController::setListener({});
    s.automix->setDelegate(nullptr);
}

TEST(QOAutomixControllerTest, TheDefaultListIsTheMusicIndexAndItsAlertIsPending) {
    AutomixStage s;
    // An empty music folder: the default list is set, and empty.
    Ref<Error> error;
    Ref<MusicLibrary> library = MusicLibrary::openDefault(&error);
    ASSERT_TRUE(library) << (error ? error->description() : "");
    MusicLibrary::setDefaultLibrary(library);
    Ref<MXTAutomixControllerDelegate> delegate = make<MXTAutomixControllerDelegate>(s.automix);
    EXPECT_FALSE(delegate->automixHasDefaultTracks());
    EXPECT_FALSE(s.automix->toggleAutomix());
    EXPECT_TRUE(delegate->automixHasDefaultTracks());
    EXPECT_EQ(s.automix->playlistName().stringValue(), "Music");
    EXPECT_EQ(s.automix->playlistID().int64Value(), 1111);
    EXPECT_EQ(s.automix->playlistGroupingType(), 0);
    ASSERT_TRUE(AlertPresenter::shared().topAlert());
    EXPECT_EQ(AlertPresenter::shared().topAlert()->title(), "No Songs");
    EXPECT_EQ(AlertPresenter::shared().topAlert()->numberOfButtons(), 1);
    MusicLibrary::setDefaultLibrary(nullptr);
}

}  // namespace

namespace {

// The library's presenter sets the list by key, as the automix panel does.
TEST(QOAutomixControllerTest, TheListIsReachableByKey) {
    AutomixStage s;
    Array list{s.file("a"), s.file("b"), s.file("c"), s.file("d"), s.file("e")};
    s.automix->setValueForKey(Value(list), "tracks");
    s.automix->setValueForKey(Value(std::int64_t(4)), "nextTrackIndex");
    s.automix->setValueForKey(Value("Friday"), "playlistName");
    s.automix->setValueForKey(Value(std::int64_t(77)), "playlistID");
    s.automix->setValueForKey(Value(std::int64_t(0)), "playlistGroupingType");
    s.automix->setValueForKey(Value(std::int32_t(1)), "loadingSource");
    EXPECT_EQ(s.automix->tracks().size(), 5u);
    EXPECT_EQ(s.automix->valueForKey("nextTrackIndex").int64Value(), 4);
    EXPECT_EQ(s.automix->valueForKey("playlistName").stringValue(), "Friday");
    EXPECT_EQ(s.automix->valueForKey("playlistID").int64Value(), 77);
    EXPECT_EQ(s.automix->loadingSource(), 1);
    s.queue->addTrack(QOTrackFactory::trackForMediaObject(s.file("q")));
    s.queue->addTrack(QOTrackFactory::trackForMediaObject(s.file("r")));
    s.queue->setValueForKey(Value(std::int64_t(1)), "nextTrackIndex");
    EXPECT_EQ(s.queue->nextTrackIndex(), 1u);
}

}  // namespace
