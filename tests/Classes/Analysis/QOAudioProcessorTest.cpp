// SPDX-License-Identifier: GPL-3.0-or-later
#include <gtest/gtest.h>

#include <mutex>
#include <stdexcept>
#include <thread>

#include "Classes/Analysis/AnalysisClasses.h"
#include "Classes/Analysis/QOAudioProcessor.h"
#include "Classes/QOFilePlayer/FilePlayerClasses.h"
#include "platform/runtime/ClassRegistry.h"
#include "platform/runtime/RunLoop.h"
#include "tests/support/LogCapture.h"
#include "tests/support/TempFolder.h"
#include "tests/support/TestAudioFile.h"

namespace mixlo {
namespace {

// What the fake processors saw, for the whole test.
struct Journal {
    std::mutex mutex;
    std::vector<std::string> events;  // "<class> init|block <n>|finish"
    int callsOnMainThread = 0;
    std::int64_t framesFed = 0;

    void add(const std::string& event) {
        std::lock_guard<std::mutex> guard(mutex);
        events.push_back(event);
        if (isMainThread()) ++callsOnMainThread;
    }
    // For the calls that leave no event (results and progress).
    void noteCall() {
        std::lock_guard<std::mutex> guard(mutex);
        if (isMainThread()) ++callsOnMainThread;
    }
    int count(const std::string& prefix) {
        std::lock_guard<std::mutex> guard(mutex);
        return static_cast<int>(
            std::count_if(events.begin(), events.end(), [&](const std::string& e) { return e.starts_with(prefix); }));
    }
};

Journal& journal() {
    static Journal j;
    return j;
}

// Records every call; userData "slowMs" slows each block (for cancelling).
class RecordingProcessor : public QOProcessing {
    MIXLO_OBJECT(RecordingProcessor)
public:
    bool initWithAudioFormat(const StreamFormat& format, std::uint32_t, std::int64_t total,
                             const Value& userData) override {
        EXPECT_EQ(format.sampleRate, 22050.0);
        EXPECT_EQ(format.channels, 2u);
        slowMs_ = userData.dictionaryValue().get("slowMs").intValue();
        journal().add(name() + " init " + std::to_string(total));
        return true;
    }
    Value processBuffer(const AudioBufferList& list, std::uint32_t n) override {
        EXPECT_EQ(list.numberBuffers, 2u);
        {
            std::lock_guard<std::mutex> guard(journal().mutex);
            journal().framesFed += n;
        }
        journal().add(name() + " block " + std::to_string(n));
        if (slowMs_ > 0) std::this_thread::sleep_for(std::chrono::milliseconds(slowMs_));
        ++blocks_;
        return Value(Dictionary{{"blocks", Value(blocks_)}});
    }
    bool finishProcessing() override {
        journal().add(name() + " finish");
        return true;
    }
    Dictionary analyzeInfo() const override {
        journal().noteCall();
        return Dictionary{{"blocks", Value(blocks_)}};
    }
    double currentProgress() const override {
        journal().noteCall();
        return -1.0;
    }
    virtual std::string name() const { return "recording"; }

protected:
    std::int32_t blocks_ = 0;
    int slowMs_ = 0;
};

MIXLO_DEFINE_CLASS(RecordingProcessor, QOProcessing) {
    builder.classOperation("analyzeInfoKey", [] { return Value("recordingInfo"); });
    builder.classOperation("analyzeInfoVersion", [] { return Value(std::int32_t{3}); });
}

class EarlyDoneProcessor : public RecordingProcessor {
    MIXLO_OBJECT(EarlyDoneProcessor)
public:
    bool isDoneProcessing() const override { return blocks_ >= 1; }
    std::string name() const override { return "early"; }
};

MIXLO_DEFINE_CLASS(EarlyDoneProcessor, RecordingProcessor) {
    builder.classOperation("analyzeInfoKey", [] { return Value("earlyInfo"); });
    builder.classOperation("analyzeInfoVersion", [] { return Value(std::int32_t{1}); });
}

class RefusingProcessor : public RecordingProcessor {
    MIXLO_OBJECT(RefusingProcessor)
public:
    bool initWithAudioFormat(const StreamFormat&, std::uint32_t, std::int64_t, const Value&) override {
        journal().add("refusing init");
        return false;
    }
};

MIXLO_DEFINE_CLASS(RefusingProcessor, RecordingProcessor) {}

class ThrowingProcessor : public RecordingProcessor {
    MIXLO_OBJECT(ThrowingProcessor)
public:
    Value processBuffer(const AudioBufferList&, std::uint32_t) override { throw std::runtime_error("broken block"); }
};

MIXLO_DEFINE_CLASS(ThrowingProcessor, RecordingProcessor) {}

struct EventLog : QOAudioProcessorDelegate {
    std::vector<std::string> names = {};
    std::vector<std::string> events;
    std::vector<std::string> premature;
    Dictionary finalResult;
    bool finished = false;
    // Events come from the main thread and from the analysis thread.
    std::mutex mutex;
    void note(const char* event) {
        std::lock_guard<std::mutex> lock(mutex);
        events.push_back(event);
    }

    std::vector<std::string> processorClassNamesForProcessor(QOAudioProcessor&) override {
        note("names");
        return names;
    }
    void processorDidStartProcessing(QOAudioProcessor&) override {
        EXPECT_TRUE(isMainThread());
        note("start");
    }
    void processorDidUpdateCurrentProgress(QOAudioProcessor&, const Value&) override { note("progress"); }
    void processorDidFinishProcessingPrematurely(QOAudioProcessor&, const Dictionary& result) override {
        {
            std::lock_guard<std::mutex> lock(mutex);
            for (const auto& [key, info] : result) premature.push_back(key);
        }
        note("premature");
    }
    void processorAboutToExitThread(QOAudioProcessor&) override {
        EXPECT_FALSE(isMainThread());
        note("aboutToExit");
    }
    void processorDidFinishProcessing(QOAudioProcessor& op) override {
        EXPECT_TRUE(isMainThread());
        finalResult = op.processingResultInfo();
        note("finish");
        finished = true;
    }
};

class QOAudioProcessorTest : public ::testing::Test {
public:
    void SetUp() override {
        setMainThreadToCurrent();
        for (const ClassInfo* info : {&RecordingProcessor::staticClassInfo(), &EarlyDoneProcessor::staticClassInfo(),
                                      &RefusingProcessor::staticClassInfo(), &ThrowingProcessor::staticClassInfo()})
            ClassRegistry::shared().registerClass(*info);
        std::lock_guard<std::mutex> guard(journal().mutex);
        journal().events.clear();
        journal().callsOnMainThread = 0;
        journal().framesFed = 0;
    }

    // A stereo WAV of `frames` frames at 22050 Hz.
    std::string wav(std::int64_t frames, const std::string& name = "track.wav") {
        test::AudioFileFormat format;
        format.sampleRate = 22050.0;
        const std::string path = folder_ / name;
        EXPECT_TRUE(test::writeAudioFile(path, format, frames, [](std::int64_t i, float* frame) {
            frame[0] = frame[1] = static_cast<float>(i % 100) / 200.0f;
        }));
        return path;
    }

    // Runs the operation on a thread of its own while this (main) thread
    // serves the main loop, until the finish call arrived and the thread ended.
    void run(const Ref<QOAudioProcessor>& op, EventLog& log, const std::function<void()>& whileRunning = {}) {
        op->setDelegate(&log);
        std::thread worker([op] { op->start(); });
        if (whileRunning) whileRunning();
        EXPECT_TRUE(RunLoop::main().runUntil([&] { return log.finished; }, 60.0));
        worker.join();
        RunLoop::main().runOnce();
        EXPECT_TRUE(op->isFinished());
    }

    TempFolder folder_;
};

TEST_F(QOAudioProcessorTest, FeedsEveryBlockOffTheMainThreadAndCollectsResults) {
    auto op = make<QOAudioProcessor>(Url::fileURL(wav(40000)), nullptr);
    op->setProcessorClassNames({"RecordingProcessor", "NoSuchProcessor", "RefusingProcessor"});
    EventLog log;
    test::LogCapture lines;
    run(op, log);
    EXPECT_FALSE(op->processingDidFail());
    // Blocks of 16384 frames, the last one short.
    EXPECT_EQ(journal().events,
              (std::vector<std::string>{"recording init 40000", "refusing init", "recording block 16384",
                                        "recording block 16384", "recording block 7232", "recording finish"}));
    EXPECT_EQ(journal().callsOnMainThread, 0);
    // aboutToExit comes on the analysis thread, so its place among the
    // main thread's calls is not fixed; the main thread's are in order.
    auto mainCalls = log.events;
    std::erase(mainCalls, "aboutToExit");
    EXPECT_EQ(mainCalls, (std::vector<std::string>{"start", "progress", "progress", "progress", "finish"}));
    EXPECT_EQ(std::count(log.events.begin(), log.events.end(), "aboutToExit"), 1);
    EXPECT_EQ(log.finalResult, (Dictionary{{"recordingInfo", Value(Dictionary{{"blocks", Value(std::int32_t{3})},
                                                                              {"version", Value(std::int32_t{3})}})}}));
    EXPECT_NE(std::find(lines.lines.begin(), lines.lines.end(),
                        "Warning: processor could not find class for NoSuchProcessor"),
              lines.lines.end());
    EXPECT_FLOAT_EQ(op->currentProgress(), 1.0f);
}

TEST_F(QOAudioProcessorTest, NothingToDoStillStartsAndFinishes) {
    struct Case {
        const char* name;
        std::function<Url(QOAudioProcessorTest&)> url;
        std::vector<std::string> classNames;
        bool fails;
        const char* logLine;
    };
    const Case cases[] = {
        {"no processors", [](auto& t) { return Url::fileURL(t.wav(1000)); }, {}, false, nullptr},
        {"empty path",
         [](auto&) { return Url{}; },
         {"RecordingProcessor"},
         true,
         "Warning: invalid file path passed to QOAudioProcessor initFileReaderOnThread"},
        {"missing file",
         [](auto& t) { return Url::fileURL(t.folder_ / "none.wav"); },
         {"RecordingProcessor"},
         true,
         "Processing error: could not load file"},
        {"streaming service",
         [](auto&) { return Url{"spotify:track:1"}; },
         {"RecordingProcessor"},
         true,
         "Processing error: could not load file"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        journal().events.clear();
        auto op = make<QOAudioProcessor>(c.url(*this), nullptr);
        EventLog log;
        log.names = c.classNames;
        test::LogCapture lines;
        run(op, log);
        EXPECT_EQ(op->processingDidFail(), c.fails);
        EXPECT_EQ(log.events, (std::vector<std::string>{"names", "start", "finish"}));
        EXPECT_TRUE(log.finalResult.empty());
        EXPECT_TRUE(journal().events.empty());
        if (c.logLine) {
            ASSERT_FALSE(lines.lines.empty());
            EXPECT_TRUE(lines.lines.front().starts_with(c.logLine)) << lines.lines.front();
        }
    }
}

TEST_F(QOAudioProcessorTest, AProcessorDoneEarlyIsFinishedOnceAndFedNoMore) {
    auto op = make<QOAudioProcessor>(Url::fileURL(wav(50000)), nullptr);
    op->setProcessorClassNames({"EarlyDoneProcessor", "RecordingProcessor"});
    EventLog log;
    run(op, log);
    EXPECT_EQ(journal().count("early block"), 1);
    EXPECT_EQ(journal().count("early finish"), 1);
    EXPECT_EQ(journal().count("recording block"), 4);
    EXPECT_EQ(journal().count("recording finish"), 1);
    EXPECT_EQ(log.premature, std::vector<std::string>{"earlyInfo"});
    EXPECT_FALSE(log.finalResult.contains("earlyInfo"));
    EXPECT_TRUE(log.finalResult.contains("recordingInfo"));
}

TEST_F(QOAudioProcessorTest, AllProcessorsDoneStopsReading) {
    auto op = make<QOAudioProcessor>(Url::fileURL(wav(50000)), nullptr);
    op->setProcessorClassNames({"EarlyDoneProcessor"});
    EventLog log;
    run(op, log);
    EXPECT_EQ(journal().events, (std::vector<std::string>{"early init 50000", "early block 16384", "early finish"}));
    EXPECT_TRUE(log.premature.empty());
    auto mainCalls = log.events;
    std::erase(mainCalls, "aboutToExit");
    EXPECT_EQ(mainCalls, (std::vector<std::string>{"start", "finish"}));
}

// An exception from a processor still ends the run with the finish call, so
// that whoever waits for it can analyse again.
TEST_F(QOAudioProcessorTest, AnExceptionEndsTheRunReported) {
    auto op = make<QOAudioProcessor>(Url::fileURL(wav(20000)), nullptr);
    op->setProcessorClassNames({"ThrowingProcessor"});
    EventLog log;
    test::LogCapture lines;
    run(op, log);
    EXPECT_TRUE(op->processingDidFail());
    EXPECT_EQ(log.events, (std::vector<std::string>{"start", "finish"}));
    EXPECT_NE(std::find(lines.lines.begin(), lines.lines.end(), "Processing exception: broken block"),
              lines.lines.end());
}

TEST_F(QOAudioProcessorTest, CancellingStopsWithinOneBlock) {
    auto op = make<QOAudioProcessor>(Url::fileURL(wav(22050 * 60)), nullptr);
    op->setProcessorClassNames({"RecordingProcessor"});
    op->setUserInfo(Value(Dictionary{{"slowMs", Value(std::int32_t{20})}}));
    EventLog log;
    int blocksAtCancel = -1;
    run(op, log, [&] {
        while (journal().count("recording block") < 3) std::this_thread::sleep_for(std::chrono::milliseconds(1));
        blocksAtCancel = journal().count("recording block");
        op->cancel();
    });
    EXPECT_LE(journal().count("recording block"), blocksAtCancel + 1);
    EXPECT_EQ(journal().count("recording finish"), 0);
    ASSERT_FALSE(log.events.empty());
    EXPECT_EQ(log.events.back(), "finish");
    EXPECT_EQ(std::count(log.events.begin(), log.events.end(), "aboutToExit"), 0);
}

// A run whose main loop has stopped for good is let go by the owner.
TEST_F(QOAudioProcessorTest, WaitsForTheMainThreadCanBeReleased) {
    auto op = make<QOAudioProcessor>(Url::fileURL(wav(1000)), nullptr);
    op->setProcessorClassNames({"RecordingProcessor"});
    EventLog log;
    op->setDelegate(&log);
    std::thread worker([op] { op->start(); });
    // The main loop is never served: the final awaited call would hang.
    while (journal().count("recording finish") == 0) std::this_thread::sleep_for(std::chrono::milliseconds(1));
    op->releaseMainThreadWaits();
    worker.join();
    EXPECT_TRUE(op->isFinished());
    op->setDelegate(nullptr);
    RunLoop::main().runOnce();
    // Only the analysis thread's own call came; the main thread's never ran.
    EXPECT_EQ(log.events, std::vector<std::string>{"aboutToExit"});
}

}  // namespace
}  // namespace mixlo
