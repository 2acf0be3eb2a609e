// SPDX-License-Identifier: GPL-3.0-or-later
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "Classes/Keys/AppNotifications.h"
#include "Classes/Model/MXModel.h"
#include "Classes/Model/MXTApplicationStateController.h"
#include "Classes/Model/Song.h"
#include "Classes/Model/Turntable.h"
#include "Classes/Tracks/Loading/MXTStateRestorer.h"
#include "Classes/Tracks/MPMediaItemQOExtensions.h"
#include "Classes/Tracks/MXTMediaItemTrack.h"
#include "platform/media/MusicLibrary.h"
#include "platform/runtime/NotificationCenter.h"
#include "platform/runtime/RunLoop.h"
#include "platform/runtime/UserDefaults.h"
#include "tests/Classes/DataLibraries/DataLibraryTestSupport.h"
#include "tests/platform/media/MediaFixtures.h"
#include "tests/support/LogCapture.h"

namespace mixlo {
namespace {

class StateRestorerTest : public ::testing::Test {
protected:
    void SetUp() override {
        test::makeMediaFile(folder / "Music/one.flac", 2, {"One", "Ann", "First", "Pop", 1});
        Ref<Error> error;
        library = MusicLibrary::open(folder / "MediaIndex.sqlite", {{folder / "Music", MediaRootKind::Music}}, &error);
        ASSERT_TRUE(library);
        MusicLibrary::setDefaultLibrary(library);
        int notices = 0;
        auto observer = NotificationCenter::defaultCenter().addObserver(
            kMusicLibraryDidChangeNotification, library.get(), [&](const Notification&) { ++notices; });
        library->beginGeneratingLibraryChangeNotifications();
        ASSERT_TRUE(RunLoop::main().runUntil([&] { return notices > 0 && library->index().isIdle(); }, 60));
        ASSERT_EQ(MusicQuery::songsQuery()->items().size(), 1u);
        item = MusicQuery::songsQuery()->items().front();
    }
    void TearDown() override {
        for (const char* key : {"Turntable1State.persistentID", "Turntable1State.state", "MXModel"})
            UserDefaults::standard().removeObject(key);
        model.turntable1()->setSongTrack(Value());
        model.setValueForKeyPath(Value(0.5f), "mixer.masterCrossfade");
        model.setValueForKeyPath(Value(1.0f), "turntable2.effects.tempo.currentValue");
        MXTApplicationStateController::applicationUserInfo()->removeObject(kMXTMediaLibraryDidShow);
        if (library) library->endGeneratingLibraryChangeNotifications();
        MusicLibrary::setDefaultLibrary(nullptr);
    }

    TempFolder folder;
    Ref<MusicLibrary> library;
    Ref<MusicItem> item;
    MXModel& model = MXModel::sharedMXModel();
};

TEST_F(StateRestorerTest, DecksAndFadersComeBackFadersFirst) {
    UserDefaults& defaults = UserDefaults::standard();
    Turntable& deck = *model.turntable1();
    const std::string persistentID = MPMediaItemQOExtensions::persistentIDString(*item);
    {
        Ref<MXTStateRestorer> saving = make<MXTStateRestorer>();
        deck.setSongTrack(Value(MXTMediaItemTrack::trackWithMediaItem(Value(item))));
        deck.song()->setCurrentTime(12.3f);
        deck.song()->setLoadingSuccess(true);
        EXPECT_EQ(defaults.objectForKey("Turntable1State.persistentID"), Value(persistentID));
        model.setValueForKeyPath(Value(0.3f), "mixer.masterCrossfade");
        model.setValueForKeyPath(Value(1.04f), "turntable2.effects.tempo.currentValue");
        NotificationCenter::defaultCenter().post(kApplicationWillResignActiveNotification, nullptr);
    }
    EXPECT_EQ(defaults.objectForKey("Turntable1State.state"),
              Value(Dictionary{{"isPlaying", Value(false)}, {"startPosition", Value(12.3f)}}));
    const Value stored = test::readThroughPlistutil(defaults.path());
    EXPECT_EQ(stored.dictionaryValue().get("Turntable1State.persistentID"), Value(persistentID));
    EXPECT_EQ(stored.dictionaryValue().get("MXModel").dictionaryValue().size(), 3u);

    // A fresh launch: empty decks, faders elsewhere, and stored values no launch may set.
    deck.setSongTrack(Value());
    model.setValueForKeyPath(Value(0.5f), "mixer.masterCrossfade");
    model.setValueForKeyPath(Value(1.0f), "turntable2.effects.tempo.currentValue");
    Dictionary modelState = defaults.objectForKey("MXModel").dictionaryValue();
    modelState.set("turntable1.song.path", Value("/etc/passwd"));
    modelState.set("turntable2.effects.tempo.currentValue", Value(1.04));
    defaults.setObject(Value(modelState), "MXModel");
    defaults.setObject(
        Value(Dictionary{
            {"startPosition", Value(12.3)}, {"isPlaying", Value(false)}, {"song.path", Value("/etc/passwd")}}),
        "Turntable1State.state");

    std::vector<std::string> order;
    auto crossfade =
        model.observe("mixer.masterCrossfade", ObservingNew, [&](const Change&) { order.push_back("fader"); });
    auto song = model.observe("turntable1.song", ObservingNew, [&](const Change&) { order.push_back("song"); });
    Ref<MXTStateRestorer> restorer = make<MXTStateRestorer>();
    test::LogCapture logs;
    restorer->restoreState();

    ASSERT_FALSE(order.empty());
    EXPECT_EQ(order.front(), "fader");
    EXPECT_FLOAT_EQ(model.valueForKeyPath("mixer.masterCrossfade").floatValue(), 0.3f);
    EXPECT_FLOAT_EQ(model.valueForKeyPath("turntable2.effects.tempo.currentValue").floatValue(), 1.04f);
    EXPECT_TRUE(model.turntable1()->song()->path().isNil() ||
                model.turntable1()->song()->path().stringValue() != "/etc/passwd");
    ASSERT_TRUE(RunLoop::main().runUntil([&] { return deck.song()->trackAttributes() != nullptr; }, 10));
    TrackAttributes* restored = deck.song()->trackAttributes();
    EXPECT_EQ(restored->persistentID(), persistentID);
    EXPECT_EQ(restored->objectForKey("_LoadingState_"),
              Value(Dictionary{{"isPlaying", Value(false)}, {"startPosition", Value(12.3)}}));
    EXPECT_TRUE(
        MXTApplicationStateController::applicationUserInfo()->objectForKey("MXTMediaLibraryDidShow").boolValue());
    EXPECT_EQ(logs.lines.size(), 2u);

    // Stopped while the restored song still loads: what was stored stays for the next launch.
    ASSERT_FALSE(deck.song()->loadingSuccess() || deck.song()->loadingError());
    NotificationCenter::defaultCenter().post(kApplicationWillResignActiveNotification, nullptr);
    EXPECT_EQ(defaults.objectForKey("Turntable1State.persistentID"), Value(persistentID));
    EXPECT_FALSE(defaults.objectForKey("Turntable1State.state").isNil());

    // A load that fails takes the deck's keys away.
    deck.song()->setLoadingError(true);
    EXPECT_TRUE(defaults.objectForKey("Turntable1State.persistentID").isNil());
    EXPECT_TRUE(defaults.objectForKey("Turntable1State.state").isNil());
}

}  // namespace
}  // namespace mixlo
