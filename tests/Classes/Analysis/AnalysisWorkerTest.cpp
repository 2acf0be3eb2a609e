// SPDX-License-Identifier: GPL-3.0-or-later
#include <gtest/gtest.h>
#include <sys/resource.h>
#include <sys/syscall.h>
#include <unistd.h>

#include <atomic>
#include <thread>

#include "Classes/Analysis/AnalysisWorker.h"
#include "platform/runtime/ClassRegistry.h"
#include "platform/runtime/RunLoop.h"
#include "tests/support/TempFolder.h"
#include "tests/support/TestAudioFile.h"

namespace mixlo {
namespace {

struct Live {
    std::atomic<int> now{0};
    std::atomic<int> most{0};
    std::atomic<int> niceness{-100};
    std::mutex mutex;
    std::vector<std::string> tracksFinished;
};

Live& live() {
    static Live l;
    return l;
}

int niceness() {
    errno = 0;
    return getpriority(PRIO_PROCESS, static_cast<id_t>(syscall(SYS_gettid)));
}

// Counts how many analyses are alive at once, and which got to the end.
class CountingProcessor : public QOProcessing {
    MIXLO_OBJECT(CountingProcessor)
public:
    ~CountingProcessor() override {
        if (counted_) --live().now;
    }
    bool initWithAudioFormat(const StreamFormat&, std::uint32_t, std::int64_t, const Value& user) override {
        counted_ = true;
        const int now = ++live().now;
        int most = live().most;
        while (now > most && !live().most.compare_exchange_weak(most, now)) {
        }
        live().niceness = niceness();
        track_ = user.dictionaryValue().get("track").stringValue();
        return true;
    }
    Value processBuffer(const AudioBufferList&, std::uint32_t) override {
        std::this_thread::sleep_for(std::chrono::milliseconds(2));
        return Value();
    }
    bool finishProcessing() override {
        std::lock_guard<std::mutex> guard(live().mutex);
        live().tracksFinished.push_back(track_);
        return true;
    }
    Dictionary analyzeInfo() const override { return Dictionary(); }

private:
    bool counted_ = false;
    std::string track_;
};

MIXLO_DEFINE_CLASS(CountingProcessor, QOProcessing) {
    builder.classOperation("analyzeInfoKey", [] { return Value("countingInfo"); });
    builder.classOperation("analyzeInfoVersion", [] { return Value(std::int32_t{1}); });
}

// 50 loads in a burst on one deck: never more than one analysis alive, the
// last one analysed to its end, on a thread of lower precedence.
TEST(AnalysisWorker, ABurstOfLoadsRunsOneAnalysisAtATimeAndTheLast) {
    setMainThreadToCurrent();
    ClassRegistry::shared().registerClass(CountingProcessor::staticClassInfo());
    TempFolder folder;
    test::AudioFileFormat format;
    format.sampleRate = 22050.0;
    const std::string path = folder / "track.wav";
    ASSERT_TRUE(test::writeAudioFile(path, format, 22050 * 10, [](std::int64_t, float* f) { f[0] = f[1] = 0.1f; }));
    const int baseNiceness = niceness();
    {
        AnalysisWorker worker;
        for (int i = 0; i < 50; ++i) {
            auto op = make<QOAudioProcessor>(Url::fileURL(path), nullptr);
            op->setProcessorClassNames({"CountingProcessor"});
            op->setUserInfo(Value(Dictionary{{"track", Value("t" + std::to_string(i))}}));
            worker.submit(op);
            if (i % 10 == 0) std::this_thread::sleep_for(std::chrono::milliseconds(3));
        }
        // Serve the main loop (the runs wait for it at their end) until idle.
        const auto deadline = std::chrono::steady_clock::now() + std::chrono::seconds(60);
        while (!worker.isIdle() && std::chrono::steady_clock::now() < deadline) {
            RunLoop::main().runOnce();
            std::this_thread::sleep_for(std::chrono::milliseconds(1));
        }
        EXPECT_TRUE(worker.isIdle());
    }
    RunLoop::main().runOnce();
    EXPECT_EQ(live().most.load(), 1);
    EXPECT_EQ(live().now.load(), 0);
    std::lock_guard<std::mutex> guard(live().mutex);
    ASSERT_FALSE(live().tracksFinished.empty());
    EXPECT_EQ(live().tracksFinished.back(), "t49");
    EXPECT_EQ(live().tracksFinished.size(), 1u);  // the others were cancelled or replaced
    EXPECT_EQ(live().niceness.load(), std::min(19, baseNiceness + AnalysisWorker::kNiceIncrement));
}

// Destroying the worker mid-analysis ends it even when the main loop is not
// served any more.
TEST(AnalysisWorker, ShutsDownWithoutTheMainLoop) {
    setMainThreadToCurrent();
    ClassRegistry::shared().registerClass(CountingProcessor::staticClassInfo());
    TempFolder folder;
    test::AudioFileFormat format;
    format.sampleRate = 22050.0;
    const std::string path = folder / "long.wav";
    ASSERT_TRUE(test::writeAudioFile(path, format, 22050 * 60, [](std::int64_t, float* f) { f[0] = f[1] = 0.1f; }));
    const auto finishedBefore = [] {
        std::lock_guard<std::mutex> guard(live().mutex);
        return live().tracksFinished.size();
    }();
    auto worker = std::make_unique<AnalysisWorker>();
    auto op = make<QOAudioProcessor>(Url::fileURL(path), nullptr);
    op->setProcessorClassNames({"CountingProcessor"});
    worker->submit(op);
    std::this_thread::sleep_for(std::chrono::milliseconds(50));
    worker.reset();  // must return
    EXPECT_TRUE(op->isFinished() || !op->isExecuting());
    {
        // Cancelled: no processor was finished.
        std::lock_guard<std::mutex> guard(live().mutex);
        EXPECT_EQ(live().tracksFinished.size(), finishedBefore);
    }
    RunLoop::main().runOnce();
}

}  // namespace
}  // namespace mixlo
