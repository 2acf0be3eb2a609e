// SPDX-License-Identifier: GPL-3.0-or-later
#include <gtest/gtest.h>
#include <sys/resource.h>
#include <sys/syscall.h>
#include <unistd.h>

#include <algorithm>
#include <atomic>
#include <condition_variable>
#include <fstream>
#include <iterator>
#include <mutex>
#include <set>
#include <thread>

#include "Classes/Analysis/MXProcessingDataManager.h"
#include "Classes/Analysis/QOProcessingLibraryController.h"
#include "Classes/DataLibraries/TitleID.h"
#include "Classes/Model/TrackAttributes.h"
#include "platform/runtime/ClassRegistry.h"
#include "platform/runtime/Observation.h"
#include "platform/runtime/RunLoop.h"
#include "tests/Classes/Analysis/AnalysisTestSupport.h"
#include "tests/support/TempFolder.h"
#include "tests/support/TestAudioFile.h"

namespace mixlo {
namespace {

// A library track: keyed attributes, a name and an artist of its own.
class LibraryTrack : public Object, public TrackAttributes {
public:
    LibraryTrack(std::string url, std::string name, std::string artist = "")
        : url_{std::move(url)}, name_(std::move(name)) {
        if (!artist.empty()) attributes.set("Artist", Value(artist));
        if (!name_.empty()) attributes.set("Name", Value(name_));
    }
    Value objectForKey(std::string_view key) override { return attributes.get(key); }
    void setObject(const Value& value, std::string_view key) override { attributes.set(key, value); }
    Url URL() const override { return url_; }
    Url videoURL() const override { return {}; }
    std::string persistentID() const override { return {}; }
    std::string name() const override { return name_; }
    bool isSpotifyTrack() const override { return false; }
    Dictionary attributes;

private:
    Url url_;
    std::string name_;
};

int niceness() {
    errno = 0;
    return getpriority(PRIO_PROCESS, static_cast<id_t>(syscall(SYS_gettid)));
}

// Holds every analysis at its first block until the test lets it go.
struct Gate {
    std::mutex mutex;
    std::condition_variable changed;
    int permits = 0;
    std::atomic<int> running{0}, mostRunning{0}, niceness{-100};

    void allow(int n) {
        std::lock_guard lock(mutex);
        permits += n;
        changed.notify_all();
    }
    void pass() {
        std::unique_lock lock(mutex);
        changed.wait(lock, [this] { return permits > 0; });
        --permits;
    }
};

Gate& gate() {
    static Gate g;
    return g;
}

class GatedProcessor : public QOProcessing {
    MIXLO_OBJECT(GatedProcessor)
public:
    ~GatedProcessor() override {
        if (counted_) --gate().running;
    }
    bool initWithAudioFormat(const StreamFormat&, std::uint32_t, std::int64_t, const Value&) override {
        counted_ = true;
        const int now = ++gate().running;
        int most = gate().mostRunning;
        while (now > most && !gate().mostRunning.compare_exchange_weak(most, now)) {
        }
        gate().niceness = niceness();
        return true;
    }
    Value processBuffer(const AudioBufferList&, std::uint32_t) override {
        if (!passed_) gate().pass();
        passed_ = true;
        return Value();
    }
    bool finishProcessing() override { return true; }
    Dictionary analyzeInfo() const override { return Dictionary{{"done", Value(true)}}; }

private:
    bool counted_ = false;
    bool passed_ = false;
};

MIXLO_DEFINE_CLASS(GatedProcessor, QOProcessing) {
    builder.classOperation("analyzeInfoKey", [] { return Value("gatedInfo"); });
    builder.classOperation("analyzeInfoVersion", [] { return Value(std::int32_t{1}); });
}

// The batch with the gated processor in place of the real ones.
class GatedLibraryController : public QOProcessingLibraryController {
    std::vector<std::string> processorClassNamesForProcessor(QOAudioProcessor&) override { return {"GatedProcessor"}; }
};

struct Events : QOProcessingLibraryControllerDelegate {
    std::vector<std::string> started, finished;
    std::set<ObservableDictionary*> progressed;
    void didStartProcessing(const Ref<ObservableDictionary>& info) override {
        started.push_back(info->objectForKey("displayTitle").stringValue());
    }
    void didUpdateProcessingProgress(const Ref<ObservableDictionary>& info) override { progressed.insert(info.get()); }
    void didFinishProcessing(const Ref<ObservableDictionary>& info) override {
        finished.push_back(info->objectForKey("displayTitle").stringValue());
    }
};

class QOProcessingLibraryControllerTest : public ::testing::Test {
protected:
    void SetUp() override {
        setMainThreadToCurrent();
        ClassRegistry::shared().registerClass(GatedProcessor::staticClassInfo());
        {
            std::lock_guard lock(gate().mutex);
            gate().permits = 0;
        }
        gate().mostRunning = 0;
        test::AudioFileFormat format;
        format.sampleRate = kAnalysisSampleRate;
        path_ = folder_ / "short.wav";
        ASSERT_TRUE(test::writeAudioFile(path_, format, 8000, [](std::int64_t, float* f) { f[0] = f[1] = 0.1f; }));
    }

    std::vector<Ref<Object>> tracks(int count, const std::string& prefix = "t", std::string path = {}) {
        std::vector<Ref<Object>> list;
        for (int i = 1; i <= count; ++i)
            list.push_back(make<LibraryTrack>(Url::fileURL(path.empty() ? path_ : path).string,
                                              prefix + std::to_string(i), "Batch"));
        return list;
    }

    // Serves the main loop until `done` holds; it may wait on the analysis threads too.
    bool serveUntil(const std::function<bool()>& done) {
        const auto deadline = std::chrono::steady_clock::now() + std::chrono::seconds(60);
        while (!done()) {
            if (std::chrono::steady_clock::now() > deadline) return false;
            RunLoop::main().runOnce();
            std::this_thread::sleep_for(std::chrono::milliseconds(1));
        }
        return true;
    }

    test::LayersInPlace twoCores_{AnalysisLayers::real(), 2};
    TempFolder folder_;
    std::string path_;
};

// 25 tracks on two cores: four operations on the queue, two running, one
// more queued for every finished track; the cached data library written
// after 10 and 20; the batch over after the 25th.
TEST_F(QOProcessingLibraryControllerTest, KeepsTwiceTheCoresQueuedAndEndsAfterTheLastTrack) {
    const int base = niceness();
    auto controller = make<GatedLibraryController>();
    Events events;
    controller->setDelegate(&events);
    std::vector<std::int64_t> synchronizedAt;
    controller->setCachedDataSynchronizer([&] { synchronizedAt.push_back(controller->analyzedTrackCount()); });
    std::vector<bool> processingChanges;
    auto watch = controller->observe("isProcessing", ObservingNew,
                                     [&](const Change& c) { processingChanges.push_back(c.newValue.boolValue()); });
    controller->setTracks(tracks(25));
    EXPECT_EQ(controller->trackCount(), 25);
    EXPECT_EQ(controller->queueWidth(), 2);

    controller->start();
    EXPECT_EQ(controller->queuedTracks().size(), 4u);
    ASSERT_TRUE(serveUntil([&] { return events.started.size() == 2; }));
    EXPECT_EQ(controller->queuedTracks().size(), 2u);
    EXPECT_EQ(gate().running.load(), 2);

    for (int finished = 1; finished <= 25; ++finished) {
        gate().allow(1);
        const std::size_t left = static_cast<std::size_t>(25 - finished);
        ASSERT_TRUE(serveUntil([&] {
            return controller->analyzedTrackCount() == finished &&
                   events.started.size() == static_cast<std::size_t>(finished) + std::min<std::size_t>(2, left);
        }));
        // Refilled at once: the list's next tracks wait behind the running two.
        EXPECT_EQ(controller->queuedTracks().size(), std::min<std::size_t>(4, left) - std::min<std::size_t>(2, left))
            << finished;
    }
    ASSERT_TRUE(serveUntil([&] { return !controller->isProcessing(); }));
    EXPECT_EQ(events.finished.size(), 25u);
    EXPECT_EQ(std::set<std::string>(events.finished.begin(), events.finished.end()).size(), 25u);
    EXPECT_EQ(synchronizedAt, (std::vector<std::int64_t>{10, 20}));
    EXPECT_EQ(processingChanges, (std::vector<bool>{true, false}));
    EXPECT_EQ(gate().mostRunning.load(), 2);
    EXPECT_EQ(gate().niceness.load(), std::min(19, base + QOProcessingLibraryController::kWorkerDeference));
    EXPECT_FALSE(events.progressed.empty());
}

// Cancelling with two running and two waiting: the waiting tracks are set
// aside at once, the running ones join them at the front when they end; a
// new start analyses them first, then the rest of the list.
TEST_F(QOProcessingLibraryControllerTest, CancelSetsTracksAsideAndStartTakesThemFirst) {
    auto controller = make<GatedLibraryController>();
    Events events;
    controller->setDelegate(&events);
    const auto list = tracks(8);
    controller->setTracks(list);
    controller->start();
    ASSERT_TRUE(serveUntil([&] { return events.started.size() == 2; }));
    const std::set<std::string> running(events.started.begin(), events.started.end());

    controller->cancel();
    EXPECT_FALSE(controller->isProcessing());
    auto titles = [](const std::vector<Ref<Object>>& v) {
        std::vector<std::string> out;
        for (const auto& t : v) out.push_back(dynamic_cast<TrackAttributes*>(t.get())->name());
        return out;
    };
    const std::vector<std::string> waiting = titles(controller->cancelledTracks());
    EXPECT_EQ(running.size(), 2u);
    EXPECT_EQ(waiting.size(), 2u);
    gate().allow(2);
    ASSERT_TRUE(serveUntil([&] { return events.finished.size() == 2; }));
    const std::vector<std::string> aside = titles(controller->cancelledTracks());
    ASSERT_EQ(aside.size(), 4u);
    EXPECT_EQ(std::set<std::string>({"Batch - " + aside[0], "Batch - " + aside[1]}), running);
    EXPECT_EQ(std::vector<std::string>(aside.begin() + 2, aside.end()), waiting);
    EXPECT_EQ(controller->analyzedTrackCount(), 0);

    events.started.clear();
    controller->start();
    gate().allow(100);
    ASSERT_TRUE(serveUntil([&] { return controller->analyzedTrackCount() == 8 && !controller->isProcessing(); }));
    ASSERT_GE(events.started.size(), 4u);
    std::set<std::string> firstFour;
    for (const std::string& name : aside) firstFour.insert("Batch - " + name);
    EXPECT_EQ(std::set<std::string>(events.started.begin(), events.started.begin() + 4), firstFour);
    EXPECT_EQ(events.started.size(), 8u);
    EXPECT_TRUE(controller->cancelledTracks().empty());
}

// The same list again changes nothing; a new one cancels the batch and
// starts the counts over, and the old list's runs never count in the new one.
TEST_F(QOProcessingLibraryControllerTest, ANewListReplacesTheBatch) {
    auto controller = make<GatedLibraryController>();
    Events events;
    controller->setDelegate(&events);
    const auto first = tracks(6, "old");
    controller->setTracks(first);
    controller->start();
    gate().allow(1);
    ASSERT_TRUE(serveUntil([&] { return controller->analyzedTrackCount() == 1 && events.started.size() >= 3; }));

    controller->setTracks(first);
    EXPECT_TRUE(controller->isProcessing());
    EXPECT_EQ(controller->analyzedTrackCount(), 1);

    controller->setTracks(tracks(3, "new"));
    EXPECT_FALSE(controller->isProcessing());
    EXPECT_EQ(controller->trackCount(), 3);
    EXPECT_EQ(controller->analyzedTrackCount(), 0);
    EXPECT_TRUE(controller->cancelledTracks().empty());
    gate().allow(100);
    // The old runs end cancelled; none of them is set aside for the new list.
    ASSERT_TRUE(
        serveUntil([&] { return gate().running.load() == 0 && events.finished.size() == events.started.size(); }));
    EXPECT_TRUE(controller->cancelledTracks().empty());

    events = Events();
    controller->start();
    ASSERT_TRUE(serveUntil([&] { return !controller->isProcessing(); }));
    EXPECT_EQ(controller->analyzedTrackCount(), 3);
    std::sort(events.started.begin(), events.started.end());
    EXPECT_EQ(events.started, (std::vector<std::string>{"Batch - new1", "Batch - new2", "Batch - new3"}));
}

std::string fileBytes(const std::string& path) {
    std::ifstream in(path, std::ios::binary);
    return std::string(std::istreambuf_iterator<char>(in), {});
}

// The real processors: analysed tracks get result files; skipped tracks
// (protected, no URL) count at once unheard; a file that cannot be read
// counts with a start and a finish and no file; a second batch of the same
// tracks ends each analysis at once without touching their files.
TEST_F(QOProcessingLibraryControllerTest, SavesResultsAndSkipsWhatIsDoneOrUnreadable) {
    test::AudioFileFormat format;
    const std::string music = folder_ / "music.wav";
    ASSERT_TRUE(test::writeSineFile(music, format, 440.0, 3.0, 0.3f));
    auto batch = [&] {
        std::vector<Ref<Object>> list = tracks(2, "song", music);
        auto missing = make<LibraryTrack>(Url::fileURL(folder_ / "missing.wav").string, "missing", "Batch");
        auto protectedTrack = make<LibraryTrack>(Url::fileURL(music).string, "protected", "Batch");
        protectedTrack->setObject(Value(true), "Protected");
        list.push_back(missing);
        list.push_back(protectedTrack);
        list.push_back(make<LibraryTrack>("", "nowhere", "Batch"));
        return list;
    };
    auto pathOf = [](const Ref<Object>& track) {
        auto& attributes = *dynamic_cast<TrackAttributes*>(track.get());
        return MXProcessingDataManager::analyzeFilePathForTrackID(titleIDHash(attributes).value_or(""), false)
            .value_or("");
    };

    auto controller = make<QOProcessingLibraryController>();
    Events events;
    controller->setDelegate(&events);
    const auto first = batch();
    controller->setTracks(first);
    controller->start();
    ASSERT_TRUE(serveUntil([&] { return controller->analyzedTrackCount() == 5 && !controller->isProcessing(); }));
    EXPECT_EQ(events.started.size(), 3u);  // the two songs and the missing file
    EXPECT_EQ(events.finished.size(), 3u);
    const std::string saved1 = fileBytes(pathOf(first[0])), saved2 = fileBytes(pathOf(first[1]));
    EXPECT_FALSE(saved1.empty());
    EXPECT_FALSE(saved2.empty());
    EXPECT_TRUE(fileBytes(pathOf(first[2])).empty());

    events = Events();
    const auto second = batch();
    controller->setTracks(second);
    controller->start();
    ASSERT_TRUE(serveUntil([&] { return controller->analyzedTrackCount() == 5 && !controller->isProcessing(); }));
    EXPECT_EQ(events.started.size(), 3u);
    EXPECT_TRUE(events.progressed.empty());  // nothing was read
    EXPECT_EQ(fileBytes(pathOf(second[0])), saved1);
    EXPECT_EQ(fileBytes(pathOf(second[1])), saved2);
}

TEST(QOProcessingLibraryController, DisplayTitles) {
    struct Case {
        const char* artist;
        const char* name;
        const char* title;
    } cases[] = {
        {"Artist", "Name", "Artist - Name"},
        {"The  Artist", "", "The Artist"},
        {"", "Name", "- Name"},
        {"  Lots    of   space ", "\nName\n", "Lots of space - \nName"},
    };
    for (const Case& c : cases) {
        LibraryTrack track("file:///x.wav", c.name, c.artist);
        EXPECT_EQ(displayTitleForTrack(&track), c.title) << c.artist << "|" << c.name;
    }
    EXPECT_EQ(displayTitleForTrack(nullptr), "");
}

}  // namespace
}  // namespace mixlo
