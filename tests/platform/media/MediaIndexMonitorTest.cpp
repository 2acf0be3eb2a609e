// SPDX-License-Identifier: GPL-3.0-or-later
#include <gtest/gtest.h>
#include <taglib/fileref.h>

#include <atomic>
#include <chrono>
#include <filesystem>
#include <fstream>
#include <map>
#include <set>
#include <thread>

#include "platform/media/FileWatcher.h"
#include "platform/media/MediaIndex.h"
#include "platform/media/MediaIndexMonitor.h"
#include "platform/runtime/RunLoop.h"
#include "tests/platform/media/MediaFixtures.h"
#include "tests/support/LogCapture.h"
#include "tests/support/Processes.h"
#include "tests/support/TempFolder.h"

namespace mixlo {
namespace {

using test::makeMediaFile;
namespace fs = std::filesystem;

// A music folder kept current by a monitor, with time on a manual clock.
class LiveFolder : public ::testing::Test {
protected:
    void SetUp() override { RunLoop::main().setClock(clock_); }
    void TearDown() override {
        monitor_.reset();
        index_.reset();
        watcher_.reset();
        RunLoop::main().runOnce();
        RunLoop::main().setClock(nullptr);
    }

    void start(std::size_t watchBudget = SIZE_MAX, bool waitForScan = true) {
        Ref<Error> error;
        index_ = MediaIndex::open(folder_ / "MediaIndex.sqlite", &error);
        ASSERT_TRUE(index_);
        index_->setChangeHandler([this] { notices_.fetch_add(1); });
        index_->addRoot(music_, MediaRootKind::Music);
        watcher_ = std::make_unique<FileWatcher>(watchBudget);
        monitor_ = std::make_unique<MediaIndexMonitor>(*index_, *watcher_);
        monitor_->start();
        index_->rescanAll();
        if (waitForScan) {
            ASSERT_TRUE(index_->waitUntilIdle(60));
            // The first scan's notices (one per notice interval, the last
            // just after idle) must all have arrived before counting from
            // zero: wait for the first, then for a quiet half second.
            if (index_->itemCount() > 0) {
                ASSERT_TRUE(test::waitFor([&] { return notices_.load() > 0; }, 10));
                for (int seen = -1; seen != notices_.load();) {
                    seen = notices_.load();
                    std::this_thread::sleep_for(std::chrono::milliseconds(500));
                }
            }
            notices_ = 0;
        }
    }

    // Waits until the watcher has handed over every event so far: inotify
    // delivers in order, so a marker file written last arrives last.
    void eventsArrived() {
        std::string marker = music_ + "/marker-" + std::to_string(markers_++) + ".txt";
        writeTextFile(marker, "");
        ASSERT_TRUE(becomesPending(marker, 10));
    }

    // Events join their burst on the main thread: its posted work runs while this waits.
    bool becomesPending(const std::string& path, double seconds) {
        return test::waitFor(
            [&] {
                RunLoop::main().runOnce();
                return monitor_->isPending(path);
            },
            seconds);
    }

    // Steps the clock and waits for the index to finish what it was handed.
    void step(double seconds) {
        const auto began = std::chrono::steady_clock::now();
        RunLoop::main().advance(seconds);
        ASSERT_TRUE(index_->waitUntilIdle(60));
        lastStepSeconds_ = std::chrono::duration<double>(std::chrono::steady_clock::now() - began).count();
    }

    // A burst gives one notice; on a loaded machine, where applying it takes
    // longer, the index also reports progress once a second while it works.
    void expectOneNoticeForTheBurst() {
        EXPECT_TRUE(test::waitFor([&] { return notices_.load() > 0; }, 10));
        EXPECT_LE(notices_.load(), 1 + static_cast<int>(lastStepSeconds_ / kNoticeIntervalSeconds))
            << "the burst took " << lastStepSeconds_ << " s to apply";
    }

    std::map<std::string, std::uint64_t> ids() {
        std::map<std::string, std::uint64_t> out;
        for (const auto& item : index_->items({})) out[item.path.substr(music_.size() + 1)] = item.persistentID;
        return out;
    }

    std::set<std::string> filesOnDisk() {
        std::set<std::string> out;
        std::string listing =
            test::commandOutput("cd " + test::shellQuoted(music_) +
                                " && find . -type f \\( -name '*.mp3' -o -name '*.wav' -o -name '*.flac' \\)");
        std::istringstream in(listing);
        for (std::string line; std::getline(in, line);) out.insert(line.substr(2));
        return out;
    }

    std::shared_ptr<ManualClock> clock_ = std::make_shared<ManualClock>();
    TempFolder folder_;
    std::string music_ = folder_ / "Music";
    std::unique_ptr<MediaIndex> index_;
    std::unique_ptr<FileWatcher> watcher_;
    std::unique_ptr<MediaIndexMonitor> monitor_;
    std::atomic<int> notices_{0};
    int markers_ = 0;
    double lastStepSeconds_ = 0;
    static constexpr double kNoticeIntervalSeconds = 1.0;
};

TEST_F(LiveFolder, ChangesAreAppliedOnceTheBurstSettles) {
    makeMediaFile(music_ + "/a/one.mp3", 1, {"One"});
    makeMediaFile(music_ + "/a/two.flac", 1, {"Two"});
    makeMediaFile(music_ + "/b/three.wav", 1);
    makeMediaFile(music_ + "/b/retag.mp3", 1, {"Old title"});
    makeMediaFile(music_ + "/gone/four.mp3", 1, {"Four"});
    start();
    auto before = ids();
    ASSERT_EQ(before.size(), 5u);

    makeMediaFile(music_ + "/a/added.mp3", 1, {"Added"});
    fs::remove(music_ + "/a/two.flac");
    fs::rename(music_ + "/a/one.mp3", music_ + "/a/uno.mp3");
    fs::rename(music_ + "/b/three.wav", music_ + "/a/three.wav");
    {
        TagLib::FileRef file((music_ + "/b/retag.mp3").c_str());
        file.tag()->setTitle("New title");
        file.save();
    }
    makeMediaFile(music_ + "/new/five.mp3", 1, {"Five"});
    makeMediaFile(music_ + "/new/deeper/six.flac", 1, {"Six"});
    fs::remove_all(music_ + "/gone");
    eventsArrived();

    step(MediaIndexMonitor::kSettleSeconds - 0.01);
    EXPECT_EQ(ids(), before);
    EXPECT_EQ(notices_.load(), 0);

    step(0.01);
    auto after = ids();
    std::map<std::string, std::uint64_t> expected{
        {"a/uno.mp3", before.at("a/one.mp3")},
        {"a/three.wav", before.at("b/three.wav")},
        {"b/retag.mp3", before.at("b/retag.mp3")},
        {"a/added.mp3", 0},
        {"new/five.mp3", 0},
        {"new/deeper/six.flac", 0},
    };
    std::string listed;
    for (const auto& entry : after) listed += entry.first + " ";
    ASSERT_EQ(after.size(), expected.size()) << listed;
    for (const auto& [path, id] : expected) {
        SCOPED_TRACE(path);
        ASSERT_EQ(after.count(path), 1u);
        if (id) {
            EXPECT_EQ(after.at(path), id);
        }
    }
    EXPECT_EQ(index_->items({MediaPredicate::equal("title", "New title")}).size(), 1u);
    // The index reports idle a moment before its writer hands out the notice.
    expectOneNoticeForTheBurst();
}

TEST_F(LiveFolder, ABurstOfCopiesGivesOneNotice) {
    makeMediaFile(music_ + "/seed.mp3", 1, {"Seed"});
    start();
    for (int i = 0; i < 20; ++i) fs::copy_file(music_ + "/seed.mp3", music_ + "/copy " + std::to_string(i) + ".mp3");
    eventsArrived();
    step(MediaIndexMonitor::kSettleSeconds);
    EXPECT_EQ(index_->itemCount(), 21u);
    expectOneNoticeForTheBurst();
}

TEST_F(LiveFolder, AnEndlessBurstIsAppliedAfterTwoSeconds) {
    fs::create_directories(music_);
    start();
    makeMediaFile(music_ + "/first.mp3", 1);
    for (int i = 0; i < 5; ++i) {
        EXPECT_EQ(index_->itemCount(), 0u) << "at " << clock_->now() << " s";
        eventsArrived();
        step(0.4);
    }
    // 2.0 s after the first event, although events kept coming every 0.4 s.
    EXPECT_EQ(index_->itemCount(), 1u);
}

TEST_F(LiveFolder, FoldersWithoutAWatchAreRescannedEveryMinute) {
    makeMediaFile(music_ + "/a/b/c/one.mp3", 1);
    test::LogCapture log;
    start(2);
    EXPECT_EQ(watcher_->unwatchedFolders().size(), 2u);  // of the root, a, a/b and a/b/c
    ASSERT_EQ(log.lines.size(), 1u);
    EXPECT_NE(log.lines[0].find("fs.inotify.max_user_watches"), std::string::npos);

    makeMediaFile(music_ + "/a/b/c/two.mp3", 1);
    step(MediaIndexMonitor::kUnwatchedRescanSeconds - 1);
    EXPECT_EQ(index_->itemCount(), 1u);
    step(1);
    EXPECT_EQ(index_->itemCount(), 2u);
}

TEST_F(LiveFolder, LostEventsMakeTheWholeRootBeRescanned) {
    std::ifstream limitFile("/proc/sys/fs/inotify/max_queued_events");
    long limit = 0;
    limitFile >> limit;
    if (limit <= 0 || limit > 200000) GTEST_SKIP() << "inotify queue limit " << limit;
    makeMediaFile(music_ + "/kept.mp3", 1);
    start();

    // A subscriber that holds the watcher's thread keeps the kernel queue from
    // being read, so it fills up and drops what follows.
    std::atomic<bool> holding{false}, release{false};
    watcher_->subscribe(music_, false, [&](const std::string&, std::uint32_t) {
        if (holding.exchange(true)) return;
        while (!release.load()) std::this_thread::sleep_for(std::chrono::milliseconds(1));
    });
    writeTextFile(music_ + "/hold.txt", "");
    ASSERT_TRUE(test::waitFor([&] { return holding.load(); }, 10));
    // Distinct names: the kernel merges an event equal to the one before it.
    for (long i = 0; i < limit; ++i) writeTextFile(music_ + "/.noise-" + std::to_string(i), "");
    makeMediaFile(music_ + "/lost.mp3", 1, {"Lost"});
    release = true;

    // Markers written while the queue is still full are lost as well: write
    // fresh ones until one gets through.
    bool through = test::waitFor(
        [&] {
            std::string marker = music_ + "/marker-" + std::to_string(markers_++) + ".txt";
            writeTextFile(marker, "");
            return becomesPending(marker, 0.5);
        },
        20);
    ASSERT_TRUE(through);
    step(MediaIndexMonitor::kSettleSeconds);
    EXPECT_EQ(index_->items({MediaPredicate::equal("title", "Lost")}).size(), 1u);
    EXPECT_EQ(index_->itemCount(), 2u);
}

TEST_F(LiveFolder, ARootAddedLaterIsWatchedFromTheNextMinute) {
    fs::create_directories(music_);
    start();
    std::string scope = folder_ / "Scope";
    makeMediaFile(scope + "/one.mp3", 1);
    index_->addRoot(scope, MediaRootKind::SearchScope);
    index_->refresh(scope);
    step(MediaIndexMonitor::kUnwatchedRescanSeconds);
    EXPECT_EQ(index_->itemCount(), 1u);
    makeMediaFile(scope + "/two.mp3", 1);
    ASSERT_TRUE(becomesPending(scope + "/two.mp3", 10));
    step(MediaIndexMonitor::kMaxDelaySeconds);
    EXPECT_EQ(index_->itemCount(), 2u);
}

TEST_F(LiveFolder, ModifiedDuringTheFirstScanTheIndexEndsEqualToTheFolder) {
    for (int i = 0; i < 30; ++i)
        makeMediaFile(music_ + "/f" + std::to_string(i % 3) + "/song " + std::to_string(i) + ".mp3", 1);
    makeMediaFile(folder_ / "seed.wav", 3);
    const std::string seedBytes = readTextFile(folder_ / "seed.wav");
    start(SIZE_MAX, false);

    std::thread grower([&] {
        std::ofstream out(music_ + "/f0/growing.wav", std::ios::binary);
        for (std::size_t at = 0; at < seedBytes.size(); at += 65536) {
            out.write(seedBytes.data() + at,
                      static_cast<std::streamsize>(std::min<std::size_t>(65536, seedBytes.size() - at)));
            out.flush();
            std::this_thread::sleep_for(std::chrono::milliseconds(2));
        }
    });
    std::thread deleter([&] {
        for (int i = 0; i < 30; i += 3)
            fs::remove(music_ + "/f" + std::to_string(i % 3) + "/song " + std::to_string(i) + ".mp3");
    });
    std::thread renamer([&] {
        for (int i = 1; i < 30; i += 5) {
            std::string from = music_ + "/f" + std::to_string(i % 3) + "/song " + std::to_string(i) + ".mp3";
            std::error_code ignored;
            fs::rename(from, music_ + "/f" + std::to_string((i + 1) % 3) + "/renamed " + std::to_string(i) + ".mp3",
                       ignored);
        }
    });
    grower.join();
    deleter.join();
    renamer.join();
    ASSERT_TRUE(index_->waitUntilIdle(60));
    for (int round = 0; round < 3; ++round) {
        eventsArrived();
        step(MediaIndexMonitor::kMaxDelaySeconds);
    }

    std::set<std::string> indexed;
    for (const auto& item : index_->items({})) {
        indexed.insert(item.path.substr(music_.size() + 1));
        EXPECT_EQ(item.size, static_cast<std::int64_t>(fs::file_size(item.path))) << item.path;
    }
    EXPECT_EQ(indexed, filesOnDisk());
    auto grown = index_->items({MediaPredicate::equal("title", "growing")});
    ASSERT_EQ(grown.size(), 1u);
    EXPECT_NEAR(grown[0].info.duration, test::ffprobeDuration(music_ + "/f0/growing.wav"), 0.001);
    index_.reset();
    EXPECT_EQ(test::integrityCheck(folder_ / "MediaIndex.sqlite"), "ok");
}

}  // namespace
}  // namespace mixlo
