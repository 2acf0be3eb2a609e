// SPDX-License-Identifier: GPL-3.0-or-later
#include <gtest/gtest.h>

#include <algorithm>
#include <atomic>
#include <chrono>
#include <cmath>
#include <condition_variable>
#include <cstdio>
#include <filesystem>
#include <mutex>
#include <thread>

#include "Classes/Audio/MXTAudioController.h"
#include "Classes/MXAudioUnits/MXGraph.h"
#include "Classes/Model/MXModel.h"
#include "Classes/Recording/Library/QORecordingLibrary.h"
#include "Classes/Recording/MXCustomizedRecorder.h"
#include "Classes/Recording/MXRecorder.h"
#include "Classes/Sampler/Presets/SamplerPresetDefaults.h"
#include "Classes/Settings/MXTDefaults.h"
#include "platform/audio/MultichannelMixerUnit.h"
#include "platform/audio/OfflineRenderer.h"
#include "platform/audio/OutputUnit.h"
#include "platform/audio/RenderThread.h"
#include "platform/audio/files/AudioFileWriter.h"
#include "platform/runtime/Log.h"
#include "platform/runtime/PropertyList.h"
#include "platform/runtime/RunLoop.h"
#include "platform/runtime/UserDefaults.h"
#include "tests/support/SignalMeasure.h"
#include "tests/support/SignalSources.h"
#include "tests/support/TestAudioFile.h"
#include "tests/support/TestHome.h"

namespace fs = std::filesystem;

namespace mixlo {
namespace {

// A left 440 Hz and right 1 kHz sine into a mixer, pulled offline.
struct RecordingRig {
    MXGraph graph;
    Ref<OutputUnit> output = make<OutputUnit>();
    Ref<MultichannelMixerUnit> mixer = make<MultichannelMixerUnit>(2);
    test::SineSource left{440.0, 0.5f}, right{1000.0, 0.25f};
    OfflineRenderer renderer{graph, 2};

    static AudioStatus stereo(void* context, std::uint32_t*, const AudioTimeStamp*, std::uint32_t, std::uint32_t frames,
                              AudioBufferList* data) {
        auto* rig = static_cast<RecordingRig*>(context);
        AudioBufferList one = *data;
        one.numberBuffers = 1;
        std::uint32_t f = 0;
        test::SineSource::render(&rig->left, &f, nullptr, 0, frames, &one);
        one.buffers[0] = data->buffers[1];
        test::SineSource::render(&rig->right, &f, nullptr, 0, frames, &one);
        return kAudioNoErr;
    }

    RecordingRig() {
        AUNode out = graph.addNode(output);
        AUNode mix = graph.addNode(mixer);
        mixer->setRenderCallback(0, {&RecordingRig::stereo, this});
        graph.connectSourceNode(mix, 0, out, 0);
        graph.update();
        renderer.prepare();
    }

    // Renders in half-second pieces, letting the writer keep up as a real-time run would.
    void render(double seconds, MXRecorder& recorder) {
        auto frames = static_cast<std::uint64_t>(framesFromSeconds(seconds));
        for (std::uint64_t done = 0; done < frames;) {
            std::uint64_t n = std::min<std::uint64_t>(22050, frames - done);
            renderer.renderToMemory(n);
            done += n;
            for (int i = 0; i < 500 && recorder.pendingFrames() > 0; ++i)
                std::this_thread::sleep_for(std::chrono::milliseconds(2));
        }
    }
};

using TempHome = test::TestHome;

// Stops and runs the main loop until the file is complete.
bool stopAndComplete(MXRecorder& recorder) {
    if (!recorder.stopRecording()) return false;
    return RunLoop::main().runUntil([&] { return !recorder.isProcessing(); }, 60.0) && !recorder.lastError();
}

TEST(MXRecorderTest, EveryTypeRecordsFiveSecondsOfTheMix) {
    TempHome home;
    for (std::int32_t type = 0; type <= 5; ++type) {
        SCOPED_TRACE(type);
        RecordingRig rig;
        auto recorder = make<MXRecorder>(Ref<AudioUnit>(rig.mixer));
        recorder->setFileType(type);
        std::string name = "take" + std::to_string(type) + "." + *MXRecorder::fileExtensionForFileType(type);
        ASSERT_TRUE(recorder->startRecordingToFile(name, home.dir().string()));
        EXPECT_TRUE(recorder->isRecording());
        RenderThread::resetCounters();
        rig.render(5.0, *recorder);
        EXPECT_EQ(RenderThread::counters(), RenderThread::Counters{});
        ASSERT_TRUE(stopAndComplete(*recorder));
        EXPECT_FALSE(recorder->isRecording());
        EXPECT_EQ(recorder->droppedFrames(), 0u);
        std::string path = (home.dir() / name).string();
        EXPECT_NEAR(test::measuredDuration(path), 5.0, 0.05);
        if (type != 4) {
            auto channels = test::readAudioFile(path);
            ASSERT_EQ(channels.size(), 2u);
            EXPECT_NEAR(test::toneAmplitude(channels[0], 440.0), 0.5, 0.01);
            EXPECT_NEAR(test::toneAmplitude(channels[1], 1000.0), 0.25, 0.01);
        }
    }
    EXPECT_EQ(MXRecorder::fileExtensionForFileType(6), std::nullopt);
    EXPECT_EQ(MXRecorder::fileExtensionForFileType(-1), std::nullopt);
}

TEST(MXRecorderTest, SplitOutputRecordsTheMainMixInMonoOnBothSides) {
    TempHome home;
    RecordingRig rig;
    auto recorder = make<MXRecorder>(Ref<AudioUnit>(rig.mixer));
    recorder->setFileType(5);
    recorder->setSplitOutputMode(true);
    std::string path = (home.dir() / "split.wav").string();
    ASSERT_TRUE(recorder->startRecordingToFile(path));
    rig.render(1.0, *recorder);
    ASSERT_TRUE(stopAndComplete(*recorder));
    auto channels = test::readAudioFile(path);
    ASSERT_EQ(channels.size(), 2u);
    for (const auto& channel : channels) {
        EXPECT_NEAR(test::toneAmplitude(channel, 440.0), 0.5, 0.01);
        EXPECT_LT(test::toneAmplitude(channel, 1000.0), 0.01);
    }
}

TEST(MXRecorderTest, AFileThatCannotBeCreatedIsReportedAndNeverListed) {
    TempHome home;
    QORecordingLibrary& library = QORecordingLibrary::sharedLibrary();
    library.createRecordingsPlistIfNecessary();
    RecordingRig rig;
    auto recorder = make<MXRecorder>(Ref<AudioUnit>(rig.mixer));
    recorder->setFileType(0);
    std::string path = (home.dir() / "no such folder" / "take.caf").string();
    EXPECT_FALSE(recorder->startRecordingToFile(path));
    EXPECT_FALSE(recorder->isRecording());
    ASSERT_TRUE(recorder->lastError());
    EXPECT_FALSE(recorder->stopRecording());
    // What the controller does after a recording: nothing is listed for a file that is not there.
    library.addRecordingWithPath(path);
    library.refresh();
    EXPECT_TRUE(library.recordings().empty());
    EXPECT_FALSE(make<MXRecorder>()->startRecordingToFile((home.dir() / "x.caf").string()));  // no unit
}

TEST(MXRecorderTest, CustomizedRecorderCorrectsTheRecordedLevelOnly) {
    TempHome home;
    struct Case {
        float factor;
        double recordedLeft;
    };
    for (const Case& c : {Case{0.5f, 0.25}, Case{1.01f, 0.5}, Case{0.0f, 0.5}}) {
        SCOPED_TRACE(c.factor);
        RecordingRig rig;
        auto recorder = make<MXCustomizedRecorder>(Ref<AudioUnit>(rig.mixer));
        recorder->setFileType(5);
        recorder->setRecordingVolumeFactor(c.factor);
        std::string path = (home.dir() / "sample.wav").string();
        ASSERT_TRUE(recorder->startRecordingToFile(path));
        auto live = rig.renderer.renderToMemory(22050);
        for (int i = 0; i < 500 && recorder->pendingFrames() > 0; ++i)
            std::this_thread::sleep_for(std::chrono::milliseconds(2));
        ASSERT_TRUE(stopAndComplete(*recorder));
        EXPECT_NEAR(test::toneAmplitude(live[0], 440.0), 0.5, 0.01);
        auto channels = test::readAudioFile(path);
        ASSERT_EQ(channels.size(), 2u);
        EXPECT_NEAR(test::toneAmplitude(channels[0], 440.0), c.recordedLeft, 0.01);
    }
}

// A disk too slow for the recording: every write waits until the test opens the latch.
class Latch {
public:
    void wait() {
        std::unique_lock lock(mutex_);
        ++waiting_;
        changed_.notify_all();
        changed_.wait(lock, [&] { return open_; });
        --waiting_;
    }
    void set(bool open) {
        std::lock_guard lock(mutex_);
        open_ = open;
        changed_.notify_all();
    }
    bool isOpen() {
        std::lock_guard lock(mutex_);
        return open_;
    }
    // Waits until a writer is held at the latch; false after `seconds`.
    bool waitForWaiter(double seconds) {
        std::unique_lock lock(mutex_);
        return changed_.wait_for(lock, std::chrono::duration<double>(seconds), [&] { return waiting_ > 0; });
    }
    bool hasWaiter() {
        std::lock_guard lock(mutex_);
        return waiting_ > 0;
    }

private:
    std::mutex mutex_;
    std::condition_variable changed_;
    bool open_ = false;
    int waiting_ = 0;
};

class LatchedWriter : public AudioFileWriter {
public:
    LatchedWriter(std::unique_ptr<AudioFileWriter> file, std::shared_ptr<Latch> latch)
        : file_(std::move(file)), latch_(std::move(latch)) {}
    bool write(const float* left, const float* right, std::size_t frames) override {
        latch_->wait();
        return file_->write(left, right, frames);
    }
    bool finish() override { return file_->finish(); }

private:
    std::unique_ptr<AudioFileWriter> file_;
    std::shared_ptr<Latch> latch_;
};

class SlowDiskRecorder : public MXRecorder {
public:
    SlowDiskRecorder(Ref<AudioUnit> unit, std::shared_ptr<Latch> latch)
        : MXRecorder(std::move(unit)), latch_(std::move(latch)) {}

protected:
    std::unique_ptr<AudioFileWriter> makeWriter(const std::string& path, Ref<Error>* error) override {
        auto file = MXRecorder::makeWriter(path, error);
        return file ? std::make_unique<LatchedWriter>(std::move(file), latch_) : nullptr;
    }

private:
    std::shared_ptr<Latch> latch_;
};

// Peak level of one channel between two times.
float peakBetween(const std::vector<float>& channel, double from, double to) {
    return test::peak(channel, static_cast<std::size_t>(framesFromSeconds(from)),
                      static_cast<std::size_t>(framesFromSeconds(to)));
}

constexpr auto kSecond = static_cast<std::uint64_t>(kSessionSampleRate);

TEST(MXRecorderTest, StopReturnsWhileTheWriterIsBlockedAndDroppedFramesBecomeSilence) {
    TempHome home;
    RecordingRig rig;
    auto latch = std::make_shared<Latch>();
    auto recorder = make<SlowDiskRecorder>(Ref<AudioUnit>(rig.mixer), latch);
    recorder->setFileType(5);
    const std::string path = (home.dir() / "slow.wav").string();
    std::uint64_t framesAtCompletion = 0;
    recorder->setCompletionHandler([&](MXRecorder&) { framesAtCompletion = test::readAudioFile(path).at(0).size(); });
    ASSERT_TRUE(recorder->startRecordingToFile(path));

    // Five seconds while the disk takes nothing: the four-second queue fills, the fifth second is dropped.
    rig.renderer.renderToMemory(5 * kSecond);
    EXPECT_EQ(recorder->droppedFrames(), kSecond);
    latch->set(true);
    for (int i = 0; i < 3000 && recorder->pendingFrames() > 0; ++i)
        std::this_thread::sleep_for(std::chrono::milliseconds(10));
    ASSERT_EQ(recorder->pendingFrames(), 0u);
    // The disk stalls again; one more second is queued behind the silence of the dropped one.
    latch->set(false);
    rig.renderer.renderToMemory(kSecond);
    ASSERT_TRUE(latch->waitForWaiter(30.0));

    // Were the stop to wait for the writer, this thread opens the latch after a while so the test ends.
    std::atomic<bool> stopped{false};
    std::thread rescue([&] {
        for (int i = 0; i < 200 && !stopped.load(); ++i) std::this_thread::sleep_for(std::chrono::milliseconds(50));
        latch->set(true);
    });
    ASSERT_TRUE(recorder->stopRecording());
    EXPECT_FALSE(latch->isOpen()) << "the stop waited for the writer";
    EXPECT_TRUE(latch->hasWaiter());
    EXPECT_FALSE(recorder->isRecording());
    EXPECT_TRUE(recorder->isProcessing());
    EXPECT_EQ(framesAtCompletion, 0u);
    stopped = true;
    rescue.join();
    latch->set(true);
    ASSERT_TRUE(RunLoop::main().runUntil([&] { return !recorder->isProcessing(); }, 60.0));
    EXPECT_FALSE(recorder->lastError());

    // The file keeps the recording's true length, complete when the completion ran.
    EXPECT_EQ(framesAtCompletion, 6 * kSecond);
    auto channels = test::readAudioFile(path);
    ASSERT_EQ(channels.size(), 2u);
    EXPECT_EQ(channels[0].size(), 6 * kSecond);
    EXPECT_GT(peakBetween(channels[0], 0.0, 4.0), 0.45f);
    EXPECT_EQ(peakBetween(channels[0], 4.0, 5.0), 0.0f);
    EXPECT_EQ(peakBetween(channels[1], 4.0, 5.0), 0.0f);
    EXPECT_GT(peakBetween(channels[0], 5.0, 6.0), 0.45f);
    // The tone resumes where the recording was, not where the file had got to.
    std::vector<float> tail(channels[0].begin() + 5 * kSecond, channels[0].end());
    EXPECT_NEAR(test::toneAmplitude(tail, 440.0), 0.5, 0.01);
}

TEST(MXRecorderTest, ARecorderLetGoDuringItsDrainStillCompletesItsFile) {
    TempHome home;
    enum class Release { AfterStop, WhileRecording };
    for (Release release : {Release::AfterStop, Release::WhileRecording}) {
        SCOPED_TRACE(static_cast<int>(release));
        RecordingRig rig;
        auto latch = std::make_shared<Latch>();
        auto recorder = make<SlowDiskRecorder>(Ref<AudioUnit>(rig.mixer), latch);
        recorder->setFileType(5);
        const std::string path = (home.dir() / "dropped.wav").string();
        bool completed = false;
        recorder->setCompletionHandler([&](MXRecorder& r) { completed = !r.lastError(); });
        ASSERT_TRUE(recorder->startRecordingToFile(path));
        rig.renderer.renderToMemory(5 * kSecond);  // the last second is dropped at the end
        ASSERT_TRUE(latch->waitForWaiter(30.0));
        if (release == Release::AfterStop) {
            ASSERT_TRUE(recorder->stopRecording());
            recorder = nullptr;  // the writer is still blocked
            latch->set(true);
            ASSERT_TRUE(RunLoop::main().runUntil([&] { return completed; }, 60.0));
        } else {
            latch->set(true);
            recorder = nullptr;  // no stop: the file is completed as the recorder goes
            EXPECT_FALSE(completed);
        }
        auto channels = test::readAudioFile(path);
        ASSERT_EQ(channels.size(), 2u);
        EXPECT_EQ(channels[0].size(), 5 * kSecond);
        EXPECT_GT(peakBetween(channels[0], 0.0, 4.0), 0.45f);
        EXPECT_EQ(peakBetween(channels[0], 4.0, 5.0), 0.0f);
    }
}

// What a process about to end does with files still being written: it waits
// for them and completes them at once, or, past its bound, says which file
// it leaves incomplete.
TEST(MXRecorderTest, FilesStillBeingWrittenAreFinishedBeforeTheProcessEnds) {
    TempHome home;
    struct Case {
        const char* name;
        double diskResumesAfter;  // negative: not before the bound
        double bound;
        bool complete;
    };
    for (const Case& c : {Case{"slow disk", 0.3, 30.0, true}, Case{"stalled disk", -1.0, 0.3, false}}) {
        SCOPED_TRACE(c.name);
        RecordingRig rig;
        auto latch = std::make_shared<Latch>();
        auto recorder = make<SlowDiskRecorder>(Ref<AudioUnit>(rig.mixer), latch);
        recorder->setFileType(5);
        const std::string path = (home.dir() / (std::string(c.name) + ".wav")).string();
        int completions = 0;
        recorder->setCompletionHandler([&](MXRecorder& r) {
            ++completions;
            EXPECT_FALSE(r.lastError());
            EXPECT_EQ(test::readAudioFile(path).at(0).size(), 2 * kSecond);
        });
        ASSERT_TRUE(recorder->startRecordingToFile(path));
        rig.renderer.renderToMemory(2 * kSecond);
        ASSERT_TRUE(latch->waitForWaiter(30.0));
        ASSERT_TRUE(recorder->stopRecording());
        recorder = nullptr;  // as the controller lets it go
        std::thread disk([&] {
            if (c.diskResumesAfter < 0) return;
            std::this_thread::sleep_for(std::chrono::duration<double>(c.diskResumesAfter));
            latch->set(true);
        });

        std::vector<std::string> lines;
        LogSink previous = setLogSink([&](const std::string& line) { lines.push_back(line); });
        const bool finished = MXRecorder::finishPendingFiles(c.bound);
        setLogSink(previous);
        disk.join();
        EXPECT_EQ(finished, c.complete);
        // Completed without the run loop, or told of as incomplete.
        EXPECT_EQ(completions, c.complete ? 1 : 0);
        ASSERT_EQ(lines.size(), c.complete ? 0u : 1u);
        if (!c.complete) {
            EXPECT_NE(lines[0].find("Warning:"), std::string::npos) << lines[0];
            EXPECT_NE(lines[0].find(path), std::string::npos) << lines[0];
        }

        // The completion the writer posted runs once at most, whoever ran first.
        latch->set(true);
        RunLoop::main().runUntil([&] { return completions > 0; }, 30.0);
        RunLoop::main().runUntil([] { return false; }, 0.1);
        EXPECT_EQ(completions, 1);
        EXPECT_EQ(test::readAudioFile(path).at(0).size(), 2 * kSecond);
    }
}

// The application quits (the shared controller set up, then the program's
// last step and exit) while one recording is still being
// written to a slow disk and another still records: both files are complete
// afterwards, and the running one is listed.
TEST(MXRecorderTest, QuittingTheApplicationWaitsForRecordingsStillBeingWritten) {
    GTEST_FLAG_SET(death_test_style, "threadsafe");
    // The test runs again in the child process; both use the folder the parent chose.
    if (!std::getenv("MIXLO_EXIT_TEST_HOME")) {
        ::setenv("MIXLO_EXIT_TEST_HOME", (fs::path(TempFolder::forProgram().path()) / "exit").c_str(), 1);
    }
    const fs::path dir = std::getenv("MIXLO_EXIT_TEST_HOME");
    const std::string slowFile = (dir / "slow.wav").string();
    if (!testing::internal::InDeathTestChild()) {
        fs::remove_all(dir);
        fs::create_directories(dir / "Documents");
    }

    EXPECT_EXIT(
        {
            ::setenv("MIXLO_HOME", dir.c_str(), 1);
            ::setenv("MIXLO_AUDIO_DEVICE", "null", 1);
            setMainThreadToCurrent();
            registerSamplerPresetDefaults();
            MXTDefaults::registerDefaults();
            UserDefaults::standard().setObject(Value(5), "MXRecordingFileType");
            MXTAudioController* shared = MXTAudioController::sharedInstance();
            shared->awakeFromNib();

            auto latch = std::make_shared<Latch>();
            auto slow = make<SlowDiskRecorder>(Ref<AudioUnit>(shared->recordingAU()), latch);
            slow->setFileType(5);
            MXModel::sharedMXModel().recorder()->setIsRecording(true);
            if (!shared->isRecording() || !slow->startRecordingToFile(slowFile)) std::exit(3);
            RunLoop::main().runUntil([] { return false; }, 1.0);
            slow->stopRecording();
            // The disk takes the rest a while after the quit began.
            std::thread([latch] {
                std::this_thread::sleep_for(std::chrono::milliseconds(500));
                latch->set(true);
            }).detach();
            QOAudioController::shutDownForExit();
            std::exit(0);
        },
        testing::ExitedWithCode(0), "");

    if (testing::internal::InDeathTestChild()) return;
    EXPECT_GT(test::readAudioFile(slowFile).at(0).size(), kSecond / 2);
    const Value list = PropertyList::readFile((dir / "Documents/.quendra/Recordings.plist").string());
    ASSERT_EQ(list.arrayValue().size(), 1u);
    const fs::path running = dir / "Documents" / list.arrayValue()[0].stringValue();
    EXPECT_GT(test::readAudioFile(running.string()).at(0).size(), kSecond / 2) << running;
    fs::remove_all(dir);
}

}  // namespace
}  // namespace mixlo
