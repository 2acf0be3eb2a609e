// SPDX-License-Identifier: GPL-3.0-or-later
#include <gtest/gtest.h>

#include <filesystem>
#include <string>
#include <vector>

#include "Classes/Keys/DefaultsKeys.h"
#include "Classes/Model/MXModel.h"
#include "Classes/Tracks/History/QOHistoryController.h"
#include "Classes/Tracks/History/QOHistoryCurrentSession.h"
#include "Classes/Tracks/History/QOMediaListsObserver.h"
#include "Classes/Tracks/History/QOQueueController.h"
#include "Classes/Tracks/QOTrackFactory.h"
#include "External/MediaLibrary/MediaLibrary/FileSystem/QUCFileSystemMediaObject.h"
#include "External/MediaLibrary/MediaLibrary/Model/MediaLibraryKeys.h"
#include "platform/runtime/NotificationCenter.h"
#include "platform/runtime/UserDefaults.h"
#include "tests/platform/media/MediaFixtures.h"
#include "tests/support/TestHome.h"

namespace mixlo {
namespace {

namespace fs = std::filesystem;

// A list that announces replacements, as the library's lists may.
class ReplacingList : public Object {
    MIXLO_OBJECT(ReplacingList)
public:
    Array tracks;
    void replace(std::size_t index, const Ref<QOTrack>& track) {
        willChange(ChangeKind::Replacement, {index}, "tracks");
        tracks[index] = Value(track);
        didChange(ChangeKind::Replacement, {index}, "tracks");
    }
};
MIXLO_DEFINE_CLASS(ReplacingList, Object) {
    builder.property("tracks", std::function<Value(ReplacingList&)>([](ReplacingList& l) { return Value(l.tracks); }));
}

struct ListsStage {
    test::TestHome home{"lists-observer"};
    Ref<MXModel> model = make<MXModel>();
    Ref<QOQueueController> queue = make<QOQueueController>(model.get());
    Ref<QOHistoryController> history = make<QOHistoryController>(model.get());
    Ref<QOMediaListsObserver> observer = make<QOMediaListsObserver>();
    std::vector<std::pair<std::string, std::string>> posted;  // name without prefix, track name
    std::vector<Ref<NotificationObserver>> tokens;

    ListsStage() {
        UserDefaults::standard().setObject(Value(true), kQOQueueRemoveTrackWhenPlayed);
        for (const char* name : {kPVMediaDidAddTrackToQueueNotification, kPVMediaDidRemoveTrackFromQueueNotification,
                                 kPVMediaDidUpdateQueueNotification, kPVMediaDidAddTrackToHistoryNotification,
                                 kPVMediaDidRemoveTrackFromHistoryNotification, kPVMediaDidUpdateHistoryNotification})
            tokens.push_back(
                NotificationCenter::defaultCenter().addObserver(name, observer.get(), [this](const Notification& n) {
                    Ref<QOTrack> track = n.userInfo.get("track").objectAs<QOTrack>();
                    posted.emplace_back(n.name.substr(std::string("PVMediaDid").size()),
                                        track ? fs::path(track->URL().path()).stem().string() : "-");
                }));
        observer->observeLists(*queue, *history);
    }
    ~ListsStage() { UserDefaults::standard().setObject(Value(), kQOQueueRemoveTrackWhenPlayed); }

    Ref<QOTrack> track(const std::string& name) {
        const std::string path = (home.dir() / "media" / (name + ".wav")).string();
        if (!fs::exists(path)) {
            // One synthesised tone, copied under each name.
            const fs::path tone = home.dir() / "tone.wav";
            if (!fs::exists(tone)) test::makeMediaFile(tone.string(), 1);
            fs::create_directories(home.dir() / "media");
            fs::copy_file(tone, path);
        }
        return QOTrackFactory::trackForMediaObject(Value(make<QUCFileSystemMediaObject>(Url::fileURL(path), nullptr)));
    }
    std::vector<Ref<QOTrack>> tracks(std::size_t count) {
        std::vector<Ref<QOTrack>> made;
        for (std::size_t i = 0; i < count; ++i) made.push_back(track("t" + std::to_string(i)));
        return made;
    }
};

using Posted = std::vector<std::pair<std::string, std::string>>;

TEST(QOMediaListsObserverTest, QueueRemovalsAreToldPerTrackAndInsertionsAsAnUpdate) {
    ListsStage s;
    for (const char* name : {"a", "b", "c", "d", "e"}) s.queue->addTrack(s.track(name));
    EXPECT_EQ(s.posted, Posted(5, {"UpdateQueueNotification", "-"}));

    s.posted.clear();
    s.queue->removeTracksAtIndexes({0, 2, 4});
    EXPECT_EQ(s.posted, (Posted{{"RemoveTrackFromQueueNotification", "a"},
                                {"RemoveTrackFromQueueNotification", "c"},
                                {"RemoveTrackFromQueueNotification", "e"}}));

    // A move reorders the same tracks: nothing to tell.
    s.queue->addTrack(s.track("f"));
    s.posted.clear();
    s.queue->moveTrackAtIndex(0, 2);
    EXPECT_TRUE(s.posted.empty());

    s.queue->clear();
    EXPECT_EQ(s.posted, (Posted{{"UpdateQueueNotification", "-"}}));
}

TEST(QOMediaListsObserverTest, UpTo100RemovalsArePerTrackAndMoreAnUpdate) {
    ListsStage s;
    const std::vector<Ref<QOTrack>> made = s.tracks(101);
    struct Case {
        std::size_t removed;
        std::size_t notices;
        const char* name;
    };
    for (const Case c : {Case{100, 100, "RemoveTrackFromQueueNotification"}, Case{101, 1, "UpdateQueueNotification"}}) {
        SCOPED_TRACE(c.removed);
        s.queue->clear();
        std::vector<std::size_t> indexes;
        for (std::size_t i = 0; i < c.removed; ++i) {
            s.queue->addTrack(made[i]);
            indexes.push_back(i);
        }
        s.posted.clear();
        s.queue->removeTracksAtIndexes(indexes);
        ASSERT_EQ(s.posted.size(), c.notices);
        for (const auto& [name, track] : s.posted) EXPECT_EQ(name, c.name);
    }
}

TEST(QOMediaListsObserverTest, AReplacementTellsOnlyWhatChanged) {
    ListsStage s;
    auto list = make<ReplacingList>();
    list->tracks = Array{Value(s.track("a")), Value(s.track("b"))};
    QOMediaListsObserver observer;
    std::vector<std::string> posted;
    Ref<NotificationObserver> tokens[] = {
        NotificationCenter::defaultCenter().addObserver(kPVMediaDidRemoveTrackFromQueueNotification, &observer,
                                                        [&](const Notification&) { posted.push_back("remove"); }),
        NotificationCenter::defaultCenter().addObserver(kPVMediaDidAddTrackToQueueNotification, &observer,
                                                        [&](const Notification&) { posted.push_back("add"); })};
    observer.observeLists(*list, *s.history);

    list->replace(0, s.track("a"));  // an equal track in another object
    EXPECT_TRUE(posted.empty());
    list->replace(1, s.track("c"));
    EXPECT_EQ(posted, (std::vector<std::string>{"remove", "add"}));
}

TEST(QOMediaListsObserverTest, TheRunningSetIsToldAsTheHistory) {
    ListsStage s;
    s.history->addTrack(s.track("a"));
    s.history->addTrack(s.track("b"));
    ASSERT_FALSE(s.posted.empty());
    for (const auto& [name, track] : s.posted) EXPECT_EQ(name, "UpdateHistoryNotification");

    s.posted.clear();
    s.history->currentSession()->removeObjectFromTracksAtIndex(0);
    EXPECT_EQ(s.posted, (Posted{{"RemoveTrackFromHistoryNotification", "a"}}));
}

}  // namespace
}  // namespace mixlo
