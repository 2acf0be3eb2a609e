// SPDX-License-Identifier: GPL-3.0-or-later
#include <gtest/gtest.h>

#include <chrono>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <memory>
#include <string>
#include <vector>

#include "Classes/Keys/AppNotifications.h"
#include "Classes/Model/MXModel.h"
#include "Classes/Model/Mixer.h"
#include "Classes/Model/Turntable.h"
#include "Classes/Tracks/History/HistorySetsFolder.h"
#include "Classes/Tracks/History/QOHistoryController.h"
#include "Classes/Tracks/History/QOHistorySavedSession.h"
#include "Classes/Tracks/MXTMediaItemTrack.h"
#include "Classes/Tracks/QOTrack.h"
#include "Classes/Tracks/QOTrackFactory.h"
#include "External/MediaLibrary/MediaLibrary/FileSystem/QUCFileSystemMediaObject.h"
#include "platform/media/MusicLibrary.h"
#include "platform/runtime/NotificationCenter.h"
#include "platform/runtime/PropertyList.h"
#include "platform/runtime/RunLoop.h"
#include "platform/runtime/WallClock.h"
#include "tests/platform/media/MediaFixtures.h"
#include "tests/support/LogCapture.h"
#include "tests/support/Processes.h"
#include "tests/support/TestHome.h"

using namespace mixlo;
namespace fs = std::filesystem;

namespace {

constexpr double kStart = 1797298800.0;  // 2026-12-15 01:40 UTC
constexpr double kHour = 3600.0;

// A fresh profile, a private model, the run loop and dates on one stepped clock.
struct HistoryStage {
    test::TestHome home{"history"};
    std::shared_ptr<ManualClock> clock = std::make_shared<ManualClock>(0.0);
    Ref<MXModel> model = make<MXModel>();
    Ref<QOHistoryController> history;

    HistoryStage() {
        RunLoop::main().setClock(clock);
        WallClock::follow(clock, kStart);
        history = make<QOHistoryController>(model.get());
    }
    ~HistoryStage() {
        history = nullptr;
        WallClock::reset();
        RunLoop::main().setClock(std::make_shared<SystemClock>());
    }
    Ref<QOTrack> track(const std::string& name) {
        std::string path = (home.dir() / "media" / (name + ".wav")).string();
        if (!fs::exists(path)) test::makeMediaFile(path, 1);
        return QOTrackFactory::trackForMediaObject(Value(make<QUCFileSystemMediaObject>(Url::fileURL(path), nullptr)));
    }
    void resignActive() { NotificationCenter::defaultCenter().post(kApplicationWillResignActiveNotification); }
    QOHistorySession& session(std::size_t index) {
        return dynamic_cast<QOHistorySession&>(*history->objectInSessionsAtIndex(index));
    }
    std::vector<std::string> indexNames() { return HistorySetsFolder::readIndex(); }
};

// Runs the test `name` of this program as a process of its own on the profile at `home`; it must pass.
void runSecondProcess(const fs::path& home, const std::string& name) {
    std::string self = fs::read_symlink("/proc/self/exe").string();
    std::string log = (home / "second.log").string();
    pid_t child =
        test::spawnProcess({self, "--gtest_filter=QOHistoryControllerTest." + name}, {log, log, true},
                           test::environmentWith({{"MIXLO_HISTORY_SECOND_PROCESS", home.string()}, {"TZ", "UTC"}}));
    std::optional<int> status = test::waitForExit(child, 60.0);
    ASSERT_TRUE(status);
    EXPECT_EQ(*status, 0) << test::commandOutput("cat " + test::shellQuoted(log));
}

// The file names of the entries; stored entries find their files on the next run-loop turn.
std::vector<std::string> names(const std::vector<Ref<QOTrack>>& tracks) {
    for (const Ref<QOTrack>& t : tracks) t->mediaObject();
    RunLoop::main().runOnce();
    std::vector<std::string> out;
    for (const Ref<QOTrack>& t : tracks) out.push_back(fs::path(t->URL().path()).stem().string());
    return out;
}

TEST(QOHistoryControllerTest, TheKeyMatchingTrackIsSetByKeyAndAnnounced) {
    HistoryStage s;
    std::vector<Object*> seen;
    auto watch = s.history->observe("currentTrack", ObservingNew,
                                    [&](const Change& change) { seen.push_back(change.newValue.object()); });
    Ref<QOTrack> a = s.track("A");
    s.history->setValueForKey(Value(a), "currentTrack");
    s.history->setCurrentTrack(nullptr);
    EXPECT_EQ(seen, (std::vector<Object*>{a.get(), nullptr}));
}

TEST(QOHistoryControllerTest, ASetEndsSixHoursAfterItsLastSave) {
    HistoryStage s;
    s.history->addTrack(s.track("A"));
    s.resignActive();
    s.clock->advance(5 * kHour + 59 * 60);
    s.history->addTrack(s.track("B"));
    EXPECT_EQ(names(s.history->currentSession()->sessionTracks()), (std::vector<std::string>{"A", "B"}));
    s.resignActive();
    const std::string first = s.history->currentSession()->fileName();

    s.clock->advance(7 * kHour);
    s.history->addTrack(s.track("C"));
    ASSERT_EQ(s.history->countOfSessions(), 2u);
    EXPECT_EQ(names(s.session(0).sessionTracks()), (std::vector<std::string>{"C"}));
    EXPECT_EQ(s.session(1).fileName(), first);
    EXPECT_EQ(names(s.session(1).sessionTracks()), (std::vector<std::string>{"A", "B"}));
    EXPECT_NE(s.history->currentSession()->fileName(), first);
}

TEST(QOHistoryControllerTest, NewSessionOnAnEmptySetReplacesItAQuarterSecondLater) {
    HistoryStage s;
    s.history->sessions();
    s.history->createCurrentSessionIfNeeded();
    Ref<QOHistoryCurrentSession> empty = s.history->currentSession();
    ASSERT_TRUE(empty);
    s.history->addSession();
    EXPECT_FALSE(s.history->currentSession());
    EXPECT_EQ(s.history->countOfSessions(), 0u);
    RunLoop::main().advance(0.2);
    EXPECT_FALSE(s.history->currentSession());
    RunLoop::main().advance(0.1);
    ASSERT_TRUE(s.history->currentSession());
    EXPECT_NE(s.history->currentSession().get(), empty.get());
    EXPECT_EQ(s.history->objectInSessionsAtIndex(0).get(), s.history->currentSession().get());
}

TEST(QOHistoryControllerTest, RenamesWriteAtOnceAndNeverReplaceAnotherSet) {
    HistoryStage s;
    s.history->sessions();
    s.history->addTrack(s.track("A"));
    Ref<QOHistoryCurrentSession> current = s.history->currentSession();
    current->setName("Friday");
    EXPECT_TRUE(HistorySetsFolder::setExists("Friday"));
    EXPECT_EQ(s.indexNames(), (std::vector<std::string>{"Friday"}));

    // A second set, saved under its own name.
    s.history->addSession();
    s.history->addTrack(s.track("B"));
    s.history->currentSession()->setName("Saturday");
    ASSERT_EQ(s.history->countOfSessions(), 2u);
    QOHistorySession& friday = s.session(1);
    EXPECT_FALSE(friday.validateName("Saturday"));
    EXPECT_TRUE(friday.validateName("Friday"));
    EXPECT_FALSE(friday.validateName(""));
    test::LogCapture log;
    friday.setName("Saturday");
    EXPECT_EQ(friday.name(), "Friday");
    EXPECT_EQ(names(QOHistorySavedSession::initWithName("Saturday")->sessionTracks()), (std::vector<std::string>{"B"}));

    // Names that try to leave the folder stay inside it.
    friday.setName("../../Escaped");
    EXPECT_EQ(friday.name(), "..-..-Escaped");
    EXPECT_TRUE(fs::exists(fs::path(HistorySetsFolder::folderPath()) / "..-..-Escaped.plist"));
    EXPECT_FALSE(fs::exists(s.home.dir() / "Escaped.plist"));
    EXPECT_EQ(s.indexNames(), (std::vector<std::string>{"Saturday", "..-..-Escaped"}));
}

// Sets started in the same minute get the same generated name; the later one
// must not overwrite the earlier one's file.
TEST(QOHistoryControllerTest, SetsStartedInTheSameMinuteKeepTheirOwnFiles) {
    HistoryStage s;
    s.history->addTrack(s.track("A"));
    s.resignActive();
    const std::string first = s.history->currentSession()->fileName();
    s.history->addSession();
    s.history->addTrack(s.track("B"));
    s.resignActive();
    const std::string second = s.history->currentSession()->fileName();
    EXPECT_EQ(second, first + " 2");
    s.history->addSession();
    s.history->addTrack(s.track("C"));
    s.resignActive();
    EXPECT_EQ(s.history->currentSession()->fileName(), first + " 3");

    EXPECT_EQ(names(QOHistorySavedSession::initWithName(first)->sessionTracks()), (std::vector<std::string>{"A"}));
    EXPECT_EQ(names(QOHistorySavedSession::initWithName(second)->sessionTracks()), (std::vector<std::string>{"B"}));
    EXPECT_EQ(s.indexNames(), (std::vector<std::string>{first + " 3", second, first}));
}

TEST(QOHistoryControllerTest, DeletingASetRemovesItsFileAndLaterItsName) {
    HistoryStage s;
    s.history->addTrack(s.track("A"));
    s.history->currentSession()->setName("Gone");
    s.history->addSession();
    s.history->addTrack(s.track("B"));
    s.resignActive();
    ASSERT_EQ(s.history->countOfSessions(), 2u);
    ASSERT_EQ(s.indexNames().size(), 2u);
    s.history->removeObjectFromSessionsAtIndex(1);
    EXPECT_FALSE(HistorySetsFolder::setExists("Gone"));
    EXPECT_EQ(s.indexNames().size(), 2u);  // rewritten at the next save
    s.history->saveSessionIndex();
    EXPECT_EQ(s.indexNames(), (std::vector<std::string>{s.history->currentSession()->fileName()}));
}

TEST(QOHistoryControllerTest, PlayedTracksAreStampedWithTimeAndDeck) {
    HistoryStage s;
    Ref<QOTrack> track = s.track("A");
    Ref<Turntable> deck = s.model->turntable2();
    deck->setSongTrack(Value(track));
    deck->song()->setLoadingSuccess(true);
    s.model->mixer()->volumeEffectForChannel(2)->setCurrentValue(1.0f);
    s.clock->advance(12.0);
    deck->setIsPlaying(true);
    ASSERT_TRUE(s.history->currentSession());
    std::vector<Ref<QOTrack>> entries = s.history->currentSession()->sessionTracks();
    ASSERT_EQ(entries.size(), 1u);
    EXPECT_NE(entries[0].get(), track.get());  // a copy
    EXPECT_EQ(entries[0]->historySessionEntryTurntableNumber(), 2);
    EXPECT_EQ(entries[0]->historySessionEntryStartTime()->secondsSince1970, kStart + 12.0);
    EXPECT_TRUE(s.history->containsMediaObject(track->mediaObject().get()));
}

// Played tracks are written a moment after they enter the set, without a
// quit or a resign-active: tracks entered together share one write.
TEST(QOHistoryControllerTest, PlayedTracksReachTheDiskWithinSecondsInOneWritePerBatch) {
    HistoryStage s;
    s.history->addTrack(s.track("A"));
    s.clock->advance(0.5);
    s.history->addTrack(s.track("B"));
    const std::string name = s.history->currentSession()->fileName();
    EXPECT_FALSE(HistorySetsFolder::setExists(name));
    RunLoop::main().advance(QOHistoryController::kPlayedTrackSaveDelay);
    ASSERT_TRUE(HistorySetsFolder::setExists(name));
    EXPECT_EQ(s.indexNames(), (std::vector<std::string>{name}));
    EXPECT_EQ(names(QOHistorySavedSession::initWithName(name)->sessionTracks()), (std::vector<std::string>{"A", "B"}));
    const auto written = fs::last_write_time(*HistorySetsFolder::pathForName(name));

    // Nothing new: nothing written. A third track: written again.
    RunLoop::main().advance(10.0);
    EXPECT_EQ(fs::last_write_time(*HistorySetsFolder::pathForName(name)), written);
    s.history->addTrack(s.track("C"));
    RunLoop::main().advance(QOHistoryController::kPlayedTrackSaveDelay);
    EXPECT_EQ(names(QOHistorySavedSession::initWithName(name)->sessionTracks()),
              (std::vector<std::string>{"A", "B", "C"}));
}

// Two sets on disk and an index that is missing, damaged or out of step with
// them: both sets are listed, newest first, and the index is written anew.
TEST(QOHistoryControllerTest, TheSetIndexIsRebuiltFromTheSetFiles) {
    const struct {
        const char* name;
        std::string index;  // written as bytes; empty: no index
        const char* warning;
    } cases[] = {
        {"missing", "", "rebuilt"},
        {"damaged", "<?xml version=\"1.0\"?><plist><array><string>caf\xE9</string></array></plist>", "moved to"},
        {"lists one of two and a lost one",
         "<?xml version=\"1.0\"?><plist><array><string>Friday</string><string>Lost</string></array></plist>",
         "rebuilt"},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        HistoryStage s;
        HistorySetsFolder::createFolder();
        const Dictionary set{{"tracks", Value(Array{})}, {"startDate", Value(Date{kStart})}};
        for (const char* name : {"Friday", "Saturday"})
            ASSERT_TRUE(
                PropertyList::writeFile(Value(set), *HistorySetsFolder::pathForName(name), PropertyList::Format::XML));
        const auto saturday = fs::last_write_time(*HistorySetsFolder::pathForName("Saturday"));
        fs::last_write_time(*HistorySetsFolder::pathForName("Friday"), saturday - std::chrono::hours(24));
        if (!c.index.empty()) std::ofstream(HistorySetsFolder::indexPath(), std::ios::binary) << c.index;

        test::LogCapture log;
        ASSERT_EQ(s.history->countOfSessions(), 2u);
        EXPECT_EQ(s.session(0).name(), "Saturday");
        EXPECT_EQ(s.session(1).name(), "Friday");
        EXPECT_EQ(s.indexNames(), (std::vector<std::string>{"Saturday", "Friday"}));
        EXPECT_GE(log.count(c.warning), 1u);
        for (const std::string& line : log.lines) EXPECT_EQ(line.rfind("Warning: ", 0), 0u) << line;
        EXPECT_EQ(fs::exists(HistorySetsFolder::indexPath() + ".damaged"), std::string(c.name) == "damaged");
    }
}

// The second half of the test below, run by it as a process of its own.
TEST(QOHistoryControllerTest, SecondProcessListsTheSavedSets) {
    const char* home = std::getenv("MIXLO_HISTORY_SECOND_PROCESS");
    if (!home) GTEST_SKIP() << "run by ASavedSetIsListedByTheNextProcess";
    ::setenv("MIXLO_HOME", home, 1);  // the first process's profile
    Ref<QOHistoryController> history = make<QOHistoryController>(make<MXModel>().get());
    ASSERT_EQ(history->countOfSessions(), 1u);
    auto& set = dynamic_cast<QOHistorySession&>(*history->objectInSessionsAtIndex(0));
    std::vector<Ref<QOTrack>> tracks = set.sessionTracks();
    ASSERT_EQ(tracks.size(), 2u);
    EXPECT_EQ(names(tracks), (std::vector<std::string>{"A", "B"}));
    EXPECT_EQ(tracks[0]->historySessionEntryTurntableNumber(), 1);
    EXPECT_EQ(tracks[1]->historySessionEntryTurntableNumber(), 2);
    EXPECT_EQ(tracks[0]->historySessionEntryStartTime()->secondsSince1970, kStart);
    EXPECT_EQ(tracks[1]->historySessionEntryStartTime()->secondsSince1970, kStart + 30.0);
    EXPECT_EQ(set.startDate()->secondsSince1970, kStart);
}

TEST(QOHistoryControllerTest, ASavedSetIsListedByTheNextProcess) {
    HistoryStage s;
    for (int n : {1, 2}) {
        Ref<Turntable> deck = s.model->turntableNumber(n);
        deck->setSongTrack(Value(s.track(n == 1 ? "A" : "B")));
        deck->song()->setLoadingSuccess(true);
        s.model->mixer()->volumeEffectForChannel(n)->setCurrentValue(1.0f);
        deck->setIsPlaying(true);
        s.clock->advance(30.0);
    }
    s.resignActive();
    // Both files are XML that an independent reader takes as it stands.
    const std::string setPath = *HistorySetsFolder::pathForName(s.history->currentSession()->fileName());
    std::string index = test::commandOutput("plistutil -f xml -i " + test::shellQuoted(HistorySetsFolder::indexPath()));
    EXPECT_NE(index.find("<string>" + s.history->currentSession()->fileName() + "</string>"), std::string::npos)
        << index;
    std::string set = test::commandOutput("plistutil -f xml -i " + test::shellQuoted(setPath));
    EXPECT_NE(set.find("<key>Playback Deck Number</key>"), std::string::npos) << set;
    EXPECT_NE(set.find("<date>2026-12-15T01:40:00Z</date>"), std::string::npos) << set;
    runSecondProcess(s.home.dir(), "SecondProcessListsTheSavedSets");
}

}  // namespace

namespace {

// File names in Latin-1, as a music folder on Linux can hold them.
const std::string kIndexedName = "caf\xE9 \xFF.wav";
const std::string kBrowsedName = "d\xE9j\xE0 vu.wav";

// The library over the profile's music folder, installed as the default.
Ref<MusicLibrary> openLibrary(const fs::path& home) {
    Ref<Error> error;
    Ref<MusicLibrary> library = MusicLibrary::open((home / "MediaIndex.sqlite").string(),
                                                   {{(home / "Music").string(), MediaRootKind::Music}}, &error);
    MusicLibrary::setDefaultLibrary(library);
    return library;
}

// Indexes the music folder once.
bool scan(MusicLibrary& library) {
    int notices = 0;
    auto observer = NotificationCenter::defaultCenter().addObserver(kMusicLibraryDidChangeNotification, &library,
                                                                    [&](const Notification&) { ++notices; });
    library.beginGeneratingLibraryChangeNotifications();
    const bool indexed = RunLoop::main().runUntil([&] { return notices > 0 && library.index().isIdle(); }, 60);
    library.endGeneratingLibraryChangeNotifications();
    return indexed;
}

}  // namespace

// The second half of the test below, run by it as a process of its own.
TEST(QOHistoryControllerTest, SecondProcessFindsTheLatin1Songs) {
    const char* home = std::getenv("MIXLO_HISTORY_SECOND_PROCESS");
    if (!home) GTEST_SKIP() << "run by SongsWithLatin1NamesAreKeptInASetAcrossARestart";
    ::setenv("MIXLO_HOME", home, 1);  // the first process's profile
    Ref<MusicLibrary> library = openLibrary(home);
    ASSERT_TRUE(library);
    Ref<QOHistoryController> history = make<QOHistoryController>(make<MXModel>().get());
    ASSERT_EQ(history->countOfSessions(), 1u);
    std::vector<Ref<QOTrack>> tracks =
        dynamic_cast<QOHistorySession&>(*history->objectInSessionsAtIndex(0)).sessionTracks();
    ASSERT_EQ(tracks.size(), 2u);
    EXPECT_EQ(tracks[0]->className(), "MXTMediaItemTrack");
    EXPECT_EQ(tracks[0]->URL().path(), (fs::path(home) / "Music" / kIndexedName).string());
    EXPECT_EQ(tracks[0]->historySessionEntryTurntableNumber(), 1);
    names(tracks);
    EXPECT_EQ(tracks[1]->URL().path(), (fs::path(home) / "media" / kBrowsedName).string());
    EXPECT_EQ(tracks[1]->historySessionEntryTurntableNumber(), 2);
    MusicLibrary::setDefaultLibrary(nullptr);
}

// An indexed song and a browsed file, both named in Latin-1, played from the
// decks: the set that keeps them is written, and the next process finds both files.
TEST(QOHistoryControllerTest, SongsWithLatin1NamesAreKeptInASetAcrossARestart) {
    HistoryStage s;
    test::makeMediaFile((s.home.dir() / "Music" / kIndexedName).string(), 1);
    Ref<MusicLibrary> library = openLibrary(s.home.dir());
    ASSERT_TRUE(library);
    ASSERT_TRUE(scan(*library));
    ASSERT_EQ(MusicQuery::songsQuery()->items().size(), 1u);
    Ref<MusicItem> item = MusicQuery::songsQuery()->items().front();
    const std::string browsed = (s.home.dir() / "media" / kBrowsedName).string();
    test::makeMediaFile(browsed, 1);
    const Ref<QOTrack> tracks[] = {
        MXTMediaItemTrack::trackWithMediaItem(Value(item)),
        QOTrackFactory::trackForMediaObject(Value(make<QUCFileSystemMediaObject>(Url::fileURL(browsed), nullptr))),
    };
    for (int n : {1, 2}) {
        Ref<Turntable> deck = s.model->turntableNumber(n);
        deck->setSongTrack(Value(tracks[n - 1]));
        deck->song()->setLoadingSuccess(true);
        s.model->mixer()->volumeEffectForChannel(n)->setCurrentValue(1.0f);
        deck->setIsPlaying(true);
        s.clock->advance(30.0);
    }
    test::LogCapture log;
    s.resignActive();
    EXPECT_TRUE(log.lines.empty()) << log.lines.front();
    ASSERT_EQ(s.history->currentSession()->sessionTracks().size(), 2u);
    MusicLibrary::setDefaultLibrary(nullptr);
    library = nullptr;
    runSecondProcess(s.home.dir(), "SecondProcessFindsTheLatin1Songs");
}
