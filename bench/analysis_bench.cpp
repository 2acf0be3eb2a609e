// SPDX-License-Identifier: GPL-3.0-or-later
// Track analysis: a whole analysis of a 3-minute 44.1 kHz stereo file
// (decoding, conversion to 22050 Hz and the five processors, on this one
// thread), and each processor alone on pre-decoded 22050 Hz blocks.
// "realtime" is seconds of audio per second of work.

#include <benchmark/benchmark.h>
#include <malloc.h>

#include <atomic>
#include <cstdlib>
#include <new>
#include <string>
#include <vector>

#include "Classes/Analysis/AnalysisClasses.h"
#include "Classes/Analysis/QOAudioProcessor.h"
#include "Classes/Keys/DeviceProfile.h"
#include "Classes/QOFilePlayer/FilePlayerClasses.h"
#include "platform/runtime/ClassRegistry.h"
#include "tests/support/AnalysisSignals.h"
#include "tests/support/TempFolder.h"
#include "tests/support/TestAudioFile.h"

// The program's C++ heap in use and its peak (the libraries' own malloc
// calls, FFTW's plans and libebur128's state among them, are not counted:
// they are small and fixed).
namespace heap {
std::atomic<std::int64_t> inUse{0};
std::atomic<std::int64_t> peak{0};
void note(void* p) {
    if (!p) return;
    const auto now = inUse.fetch_add(static_cast<std::int64_t>(malloc_usable_size(p))) +
                     static_cast<std::int64_t>(malloc_usable_size(p));
    auto seen = peak.load();
    while (now > seen && !peak.compare_exchange_weak(seen, now)) {
    }
}
void release(void* p) {
    if (p) inUse.fetch_sub(static_cast<std::int64_t>(malloc_usable_size(p)));
    std::free(p);
}
}  // namespace heap

void* operator new(std::size_t size) {
    void* p = std::malloc(size ? size : 1);
    if (!p) throw std::bad_alloc();
    heap::note(p);
    return p;
}
void operator delete(void* p) noexcept { heap::release(p); }
void operator delete(void* p, std::size_t) noexcept { heap::release(p); }

namespace mixlo {
namespace {

constexpr double kSeconds = 180.0;

// Takes every block and does nothing: what decoding alone costs.
class NullProcessor : public QOProcessing {
    MIXLO_OBJECT(NullProcessor)
public:
    bool initWithAudioFormat(const StreamFormat&, std::uint32_t, std::int64_t, const Value&) override { return true; }
    Value processBuffer(const AudioBufferList&, std::uint32_t) override { return Value(); }
    bool finishProcessing() override { return true; }
    Dictionary analyzeInfo() const override { return Dictionary(); }
};

MIXLO_DEFINE_CLASS(NullProcessor, QOProcessing) {
    builder.classOperation("analyzeInfoKey", [] { return Value("nullInfo"); });
    builder.classOperation("analyzeInfoVersion", [] { return Value(std::int32_t{1}); });
}

const test::DrumPattern& pattern(double rate) {
    static const test::DrumPattern at44 = test::drumPattern(124.0, kSeconds, kSessionSampleRate);
    static const test::DrumPattern at22 = test::drumPattern(124.0, kSeconds, kAnalysisSampleRate);
    return rate == kSessionSampleRate ? at44 : at22;
}

const std::string& fixture() {
    static const std::string path = [] {
        const std::string p = TempFolder::forProgram() / "analysis.wav";
        const auto& mono = pattern(kSessionSampleRate).mono;
        test::AudioFileFormat format;
        test::writeAudioFile(p, format, static_cast<std::int64_t>(mono.size()), [&](std::int64_t i, float* frame) {
            frame[0] = frame[1] = mono[static_cast<std::size_t>(i)];
        });
        return p;
    }();
    return path;
}

void setUp() {
    static const bool done = [] {
        setMainThreadToCurrent();  // delegate calls then run inline
        registerFilePlayerClasses();
        registerAnalysisClasses();
        ClassRegistry::shared().registerClass(NullProcessor::staticClassInfo());
        DeviceProfile profile = DeviceProfile::current();
        profile.activeProcessorCount = 4;  // every processor, none windowed
        DeviceProfile::setCurrent(profile);
        return true;
    }();
    (void)done;
}

const std::vector<std::string> kAllProcessors = {"MXBPMDetector", "MXZGainDetector", "MXWaveformProcessor",
                                                 "MXWaveformColorsProcessor", "MXKeyDetector"};

void BM_WholeAnalysis(benchmark::State& state) {
    setUp();
    const std::string& path = fixture();
    for (auto _ : state) {
        auto op = make<QOAudioProcessor>(Url::fileURL(path), nullptr);
        op->setProcessorClassNames(kAllProcessors);
        op->start();
        if (op->processingDidFail()) state.SkipWithError("analysis failed");
    }
    state.counters["realtime"] =
        benchmark::Counter(kSeconds * static_cast<double>(state.iterations()), benchmark::Counter::kIsRate);
}
BENCHMARK(BM_WholeAnalysis)->Unit(benchmark::kMillisecond)->UseRealTime();

// Decoding and conversion alone.
void BM_DecodeAndResample(benchmark::State& state) {
    setUp();
    const std::string& path = fixture();
    for (auto _ : state) {
        auto op = make<QOAudioProcessor>(Url::fileURL(path), nullptr);
        op->setProcessorClassNames({"NullProcessor"});
        op->start();
    }
    state.counters["realtime"] =
        benchmark::Counter(kSeconds * static_cast<double>(state.iterations()), benchmark::Counter::kIsRate);
}
BENCHMARK(BM_DecodeAndResample)->Unit(benchmark::kMillisecond)->UseRealTime();

void BM_Processor(benchmark::State& state, const std::string& className) {
    setUp();
    const auto& mono = pattern(kAnalysisSampleRate).mono;
    StreamFormat format;
    format.sampleRate = kAnalysisSampleRate;
    AudioBufferList list;
    list.numberBuffers = 2;
    for (auto _ : state) {
        Ref<Object> object = ClassRegistry::shared().create(className);
        Ref<QOProcessing> processor(dynamic_cast<QOProcessing*>(object.get()));
        processor->initWithAudioFormat(format, QOAudioProcessor::kFramesPerBlock,
                                       static_cast<std::int64_t>(mono.size()), Value());
        for (std::size_t at = 0; at < mono.size(); at += QOAudioProcessor::kFramesPerBlock) {
            const auto n =
                static_cast<std::uint32_t>(std::min<std::size_t>(QOAudioProcessor::kFramesPerBlock, mono.size() - at));
            list.buffers[0].data = list.buffers[1].data = const_cast<float*>(mono.data() + at);
            benchmark::DoNotOptimize(processor->processBuffer(list, n));
        }
        processor->finishProcessing();
        benchmark::DoNotOptimize(processor->analyzeInfo());
    }
    state.counters["realtime"] =
        benchmark::Counter(kSeconds * static_cast<double>(state.iterations()), benchmark::Counter::kIsRate);
}
BENCHMARK_CAPTURE(BM_Processor, beat, std::string("MXBPMDetector"))->Unit(benchmark::kMillisecond)->UseRealTime();
BENCHMARK_CAPTURE(BM_Processor, key, std::string("MXKeyDetector"))->Unit(benchmark::kMillisecond)->UseRealTime();
BENCHMARK_CAPTURE(BM_Processor, loudness, std::string("MXZGainDetector"))->Unit(benchmark::kMillisecond)->UseRealTime();
BENCHMARK_CAPTURE(BM_Processor, waveform, std::string("MXWaveformProcessor"))
    ->Unit(benchmark::kMillisecond)
    ->UseRealTime();
BENCHMARK_CAPTURE(BM_Processor, colours, std::string("MXWaveformColorsProcessor"))
    ->Unit(benchmark::kMillisecond)
    ->UseRealTime();

// The peak heap of one analysis by all five processors of a track of
// state.range(0) minutes, fed generated 22050 Hz blocks (a 100 s drum
// pattern over and over), as the analysis operation feeds them.
void BM_PeakHeap(benchmark::State& state) {
    setUp();
    const auto& loop = pattern(kAnalysisSampleRate).mono;
    const auto total = static_cast<std::int64_t>(state.range(0) * 60 * static_cast<std::int64_t>(kAnalysisSampleRate));
    StreamFormat format;
    format.sampleRate = kAnalysisSampleRate;
    std::vector<float> block(QOAudioProcessor::kFramesPerBlock);
    AudioBufferList list;
    list.numberBuffers = 2;
    list.buffers[0].data = list.buffers[1].data = block.data();
    double peakMB = 0.0;
    for (auto _ : state) {
        const auto before = heap::inUse.load();
        heap::peak = before;
        std::vector<Ref<QOProcessing>> processors;
        for (const std::string& name : kAllProcessors) {
            Ref<Object> object = ClassRegistry::shared().create(name);
            Ref<QOProcessing> processor(dynamic_cast<QOProcessing*>(object.get()));
            if (processor->initWithAudioFormat(format, QOAudioProcessor::kFramesPerBlock, total, Value()))
                processors.push_back(processor);
        }
        for (std::int64_t at = 0; at < total; at += QOAudioProcessor::kFramesPerBlock) {
            const auto n =
                static_cast<std::uint32_t>(std::min<std::int64_t>(QOAudioProcessor::kFramesPerBlock, total - at));
            for (std::uint32_t i = 0; i < n; ++i) block[i] = loop[static_cast<std::size_t>(at + i) % loop.size()];
            std::erase_if(processors, [&](const Ref<QOProcessing>& p) {
                benchmark::DoNotOptimize(p->processBuffer(list, n));
                if (!p->isDoneProcessing()) return false;
                p->finishProcessing();
                return true;
            });
        }
        for (const auto& p : processors) p->finishProcessing();
        const auto result = QOAudioProcessor::processingResultInfoForProcessors(processors);
        benchmark::DoNotOptimize(result);
        peakMB = static_cast<double>(heap::peak.load() - before) / (1024.0 * 1024.0);
    }
    state.counters["peakMB"] = peakMB;
}
BENCHMARK(BM_PeakHeap)->Arg(3)->Arg(10)->Arg(25)->Iterations(1)->Unit(benchmark::kMillisecond)->UseRealTime();

}  // namespace
}  // namespace mixlo
