// SPDX-License-Identifier: GPL-3.0-or-later
#include <gtest/gtest.h>
#include <sys/stat.h>

#include <algorithm>
#include <filesystem>
#include <fstream>
#include <string>
#include <vector>

#include "Classes/Keys/AppNotifications.h"
#include "Classes/Keys/DefaultsKeys.h"
#include "Classes/Model/MXModel.h"
#include "Classes/Tracks/History/QOHistoryController.h"
#include "Classes/Tracks/History/QOQueueController.h"
#include "Classes/Tracks/QOTrackFactory.h"
#include "External/MediaLibrary/MediaLibrary/FileSystem/QUCFileSystemMediaObject.h"
#include "platform/runtime/NotificationCenter.h"
#include "platform/runtime/PropertyList.h"
#include "platform/runtime/RunLoop.h"
#include "platform/runtime/UserDefaults.h"
#include "tests/platform/media/MediaFixtures.h"
#include "tests/support/LogCapture.h"
#include "tests/support/Processes.h"
#include "tests/support/TestHome.h"

using namespace mixlo;
namespace fs = std::filesystem;

namespace {

struct QueueStage {
    test::TestHome home{"queue"};
    Ref<MXModel> model = make<MXModel>();
    Ref<QOQueueController> queue = make<QOQueueController>(model.get());
    std::vector<Change> changes;
    Ref<Observation> watch =
        queue->observe("tracks", ObservingNew | ObservingOld, [this](const Change& c) { changes.push_back(c); });

    explicit QueueStage(bool removeMode) {
        UserDefaults::standard().setObject(Value(removeMode), kQOQueueRemoveTrackWhenPlayed);
        UserDefaults::standard().setObject(Value(false), kMXAutomixShuffleSongs);
    }
    ~QueueStage() {
        watch->invalidate();
        UserDefaults::standard().setObject(Value(), kQOQueueRemoveTrackWhenPlayed);
        UserDefaults::standard().setObject(Value(), kMXAutomixShuffleSongs);
    }
    Ref<QOTrack> track(const std::string& name) {
        std::string path = (home.dir() / "media" / (name + ".wav")).string();
        if (!fs::exists(path)) test::makeMediaFile(path, 1);
        return QOTrackFactory::trackForMediaObject(Value(make<QUCFileSystemMediaObject>(Url::fileURL(path), nullptr)));
    }
    void fill(const std::vector<std::string>& names) {
        for (const std::string& n : names) queue->addTrack(track(n));
        changes.clear();
    }
    static std::string name(const Ref<QOTrack>& t) {
        if (!t) return "nil";
        t->mediaObject();
        RunLoop::main().runOnce();
        return fs::path(t->URL().path()).stem().string();
    }
    std::vector<std::string> names() {
        std::vector<std::string> out;
        for (const Ref<QOTrack>& t : queue->tracks()) out.push_back(name(t));
        return out;
    }
};

TEST(QOQueueControllerTest, RemoveModeTakesTheFirstAndDropsWhatWasPlayed) {
    QueueStage s(true);
    s.fill({"a", "b", "c", "b"});
    EXPECT_EQ(QueueStage::name(s.queue->popNextTrack()), "a");
    ASSERT_EQ(s.changes.size(), 1u);
    EXPECT_EQ(s.changes[0].kind, ChangeKind::Removal);
    EXPECT_EQ(s.queue->availableTracksCount(), 3u);

    // A track that enters the history leaves the queue: its first equal entry only.
    Ref<QOTrack> b = s.track("b");
    NotificationCenter::defaultCenter().post(kQOHistoryAddedTrack, b.get());
    EXPECT_EQ(s.names(), (std::vector<std::string>{"c", "b"}));
    EXPECT_EQ(s.queue->lastTrackRemovedIndex(), 0u);
    s.queue->stashLastTrack(b);
    EXPECT_EQ(s.names(), (std::vector<std::string>{"b", "c", "b"}));
}

TEST(QOQueueControllerTest, KeepModeWalksAnIndexThatFollowsChanges) {
    QueueStage s(false);
    s.fill({"a", "b", "c"});
    for (const char* expected : {"a", "b", "c"}) EXPECT_EQ(QueueStage::name(s.queue->popNextTrack()), expected);
    EXPECT_EQ(s.queue->availableTracksCount(), 0u);
    EXPECT_EQ(s.queue->popNextTrack(), nullptr);
    EXPECT_EQ(s.queue->count(), 3u);

    // All played: appended tracks are next, the first of them first.
    s.queue->addTrackList(QOAbstractTrackList::TrackArray{s.track("d"), s.track("e")});
    EXPECT_EQ(s.queue->nextTrackIndex(), 3u);
    EXPECT_EQ(QueueStage::name(s.queue->popNextTrack()), "d");

    struct Step {
        const char* what;
        std::function<void(QOQueueController&, QueueStage&)> change;
        std::uint64_t next;
    };
    const std::vector<Step> steps = {
        {"insert at 0 before the next track",
         [](QOQueueController& q, QueueStage& st) { q.insertObject(st.track("z"), 0); }, 5},
        {"remove an entry before it", [](QOQueueController& q, QueueStage&) { q.removeObjectFromTracksAtIndex(1); }, 4},
        {"remove entries before it",
         [](QOQueueController& q, QueueStage&) {
             q.removeTracksAtIndexes({0, 2});
         },
         2},
        {"move from before it to after it", [](QOQueueController& q, QueueStage&) { q.moveTrackAtIndex(0, 2); }, 1},
        {"move from after it to before it", [](QOQueueController& q, QueueStage&) { q.moveTrackAtIndex(2, 0); }, 2},
        {"an index outside the list changes nothing",
         [](QOQueueController& q, QueueStage&) { q.removeObjectFromTracksAtIndex(9); }, 2},
        {"clear", [](QOQueueController& q, QueueStage&) { q.clear(); }, QOQueueController::kNotFound},
    };
    // a b c d e with "e" next; each step keeps "e" next.
    test::LogCapture log;
    for (const Step& step : steps) {
        SCOPED_TRACE(step.what);
        step.change(*s.queue, s);
        EXPECT_EQ(s.queue->nextTrackIndex(), step.next);
        if (step.next != QOQueueController::kNotFound) {
            EXPECT_EQ(QueueStage::name(s.queue->tracks()[step.next]), "e");
        }
    }
    EXPECT_EQ(s.queue->availableTracksCount(), 0u);
}

TEST(QOQueueControllerTest, ShuffledPlayThenListOrderAfterTheLastPlayed) {
    QueueStage s(false);
    s.fill({"a", "b", "c", "d", "e", "f"});
    UserDefaults::standard().setObject(Value(true), kMXAutomixShuffleSongs);
    s.model->setAutomix(true);
    s.queue->resetAutomix();
    std::vector<std::string> played;
    for (int i = 0; i < 2; ++i) played.push_back(QueueStage::name(s.queue->popNextTrack()));
    ASSERT_TRUE(s.queue->shuffleMap());
    EXPECT_NE(played[0], played[1]);

    s.model->setAutomix(false);  // shuffle off: on in list order after the entry played last
    const std::vector<std::string> all{"a", "b", "c", "d", "e", "f"};
    auto last = std::find(all.begin(), all.end(), played[1]);
    Ref<QOTrack> next = s.queue->popNextTrack();
    EXPECT_FALSE(s.queue->shuffleMap());
    if (last + 1 == all.end())
        EXPECT_EQ(next, nullptr);
    else
        EXPECT_EQ(QueueStage::name(next), *(last + 1));

    // A whole shuffled pass plays every entry once.
    s.model->setAutomix(true);
    s.queue->resetAutomix();
    played.clear();
    while (Ref<QOTrack> t = s.queue->popNextTrack()) played.push_back(QueueStage::name(t));
    std::sort(played.begin(), played.end());
    EXPECT_EQ(played, all);
    s.model->setAutomix(false);
}

TEST(QOQueueControllerTest, TheQueueFileIsXmlAndComesBack) {
    QueueStage s(true);
    s.fill({"a", "b", "c"});
    s.queue->save();
    EXPECT_FALSE(s.queue->isDirty());
    const std::string path = QOQueueController::queuePath();
    std::string xml = test::commandOutput("plistutil -f xml -i " + test::shellQuoted(path));
    EXPECT_NE(xml.find("<key>URL Bookmark Data</key>"), std::string::npos) << xml;
    std::ifstream in(path);
    std::string head(5, '\0');
    in.read(head.data(), 5);
    EXPECT_EQ(head, "<?xml");

    Ref<QOQueueController> again = make<QOQueueController>(s.model.get());
    ASSERT_EQ(again->count(), 3u);
    for (std::size_t i = 0; i < 3; ++i) {
        again->tracks()[i]->mediaObject();
        RunLoop::main().runOnce();
        EXPECT_TRUE(again->tracks()[i]->isEqual(*s.queue->tracks()[i])) << i;
    }
    EXPECT_FALSE(again->isDirty());

    // Resigning active writes only a changed queue.
    again->removeObjectFromTracksAtIndex(0);
    NotificationCenter::defaultCenter().post(kApplicationWillResignActiveNotification);
    EXPECT_EQ(make<QOQueueController>(s.model.get())->count(), 2u);
}

// The second half of the test below, run by it as a process of its own:
// it reads the queue the first process left, plays its first entry and leaves.
TEST(QOQueueControllerTest, SecondProcessContinuesTheQueue) {
    const char* home = std::getenv("MIXLO_QUEUE_SECOND_PROCESS");
    if (!home) GTEST_SKIP() << "run by TheQueueComesBackInTheNextProcess";
    ::setenv("MIXLO_HOME", home, 1);  // the first process's profile
    UserDefaults::standard().setObject(Value(true), kQOQueueRemoveTrackWhenPlayed);
    Ref<QOQueueController> queue = make<QOQueueController>(make<MXModel>().get());
    ASSERT_EQ(queue->count(), 3u);
    std::vector<std::string> names;
    for (const Ref<QOTrack>& t : queue->tracks()) {
        EXPECT_EQ(t->className(), "MXMediaObjectTrack");
        t->mediaObject();  // resolved from its bookmark on the main loop
        RunLoop::main().runOnce();
        const std::string path = t->URL().path();
        // Equal by media object to a track made afresh from the same file.
        Ref<QOTrack> fresh =
            QOTrackFactory::trackForMediaObject(Value(make<QUCFileSystemMediaObject>(Url::fileURL(path), nullptr)));
        EXPECT_TRUE(t->isEqual(*fresh)) << path;
        names.push_back(fs::path(path).stem().string());
    }
    EXPECT_EQ(names, (std::vector<std::string>{"a", "b", "c"}));
    EXPECT_EQ(QueueStage::name(queue->popNextTrack()), "a");
    NotificationCenter::defaultCenter().post(kApplicationWillResignActiveNotification);
}

TEST(QOQueueControllerTest, TheQueueComesBackInTheNextProcess) {
    QueueStage s(true);
    s.fill({"a", "b", "c"});
    NotificationCenter::defaultCenter().post(kApplicationWillResignActiveNotification);
    const std::string self = fs::read_symlink("/proc/self/exe").string();
    const std::string log = (s.home.dir() / "second.log").string();
    const pid_t child = test::spawnProcess(
        {self, "--gtest_filter=QOQueueControllerTest.SecondProcessContinuesTheQueue"}, {log, log, true},
        test::environmentWith({{"MIXLO_QUEUE_SECOND_PROCESS", s.home.dir().string()}}));
    const std::optional<int> status = test::waitForExit(child, 60.0);
    ASSERT_TRUE(status);
    ASSERT_EQ(*status, 0) << test::commandOutput("cat " + test::shellQuoted(log));
    EXPECT_NE(readTextFile(log).find("[  PASSED  ] 1 test"), std::string::npos) << readTextFile(log);

    // What the second process played is gone when this one reads the file again.
    Ref<QOQueueController> again = make<QOQueueController>(s.model.get());
    ASSERT_EQ(again->count(), 2u);
    EXPECT_EQ(QueueStage::name(again->tracks()[0]), "b");
    EXPECT_EQ(QueueStage::name(again->tracks()[1]), "c");
}

TEST(QOQueueControllerTest, StoredEntriesOfEveryShape) {
    QueueStage s(true);
    fs::create_directories(fs::path(QOQueueController::queuePath()).parent_path());
    Array entries{Value("1A2B"), Value(std::int32_t(3)), Value(Dictionary{}), Value(Array{})};
    ASSERT_TRUE(PropertyList::writeFile(Value(entries), QOQueueController::queuePath(), PropertyList::Format::XML));
    test::LogCapture log;
    ASSERT_EQ(s.queue->count(), 1u);  // the bare string: a device-library track
    EXPECT_EQ(s.queue->tracks()[0]->className(), "MXTMediaItemTrack");
    EXPECT_EQ(s.queue->tracks()[0]->persistentID(), "1A2B");

    // A file that is kept aside is never lost silently: the log says where it went.
    const struct {
        std::string kind;
        bool movedAside;
    } cases[] = {{"dictionary", false}, {"fifo", true}, {"latin-1 text", true}};
    for (const auto& c : cases) {
        SCOPED_TRACE(c.kind);
        const std::string path = QOQueueController::queuePath();
        fs::remove(path);
        fs::remove(path + ".damaged");
        if (c.kind == "fifo")
            ASSERT_EQ(mkfifo(path.c_str(), 0600), 0);
        else if (c.kind == "dictionary")
            ASSERT_TRUE(PropertyList::writeFile(Value(Dictionary{{"a", Value("b")}}), path, PropertyList::Format::XML));
        else
            std::ofstream(path, std::ios::binary) << "<?xml version=\"1.0\"?><plist><array><string>\xE9</string>"
                                                     "</array></plist>";
        test::LogCapture warnings;
        EXPECT_EQ(make<QOQueueController>(s.model.get())->count(), 0u);
        EXPECT_EQ(warnings.count("Warning: ") == 1 && warnings.count(path + ".damaged") == 1, c.movedAside);
        EXPECT_EQ(fs::exists(path + ".damaged"), c.movedAside);
    }
}

}  // namespace
