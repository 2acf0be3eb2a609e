// SPDX-License-Identifier: GPL-3.0-or-later
// Track analysis: a whole analysis of a 3-minute 44.1 kHz stereo file
// (decoding, conversion to 22050 Hz and the five processors, on this one
// thread), and each processor alone on pre-decoded 22050 Hz blocks.
// "realtime" is seconds of audio per second of work.

#include <benchmark/benchmark.h>

#include <string>
#include <vector>

#include "Classes/Analysis/AnalysisClasses.h"
#include "Classes/Analysis/QOAudioProcessor.h"
#include "Classes/QOFilePlayer/FilePlayerClasses.h"
#include "Classes/Settings/DeviceProfile.h"
#include "platform/runtime/ClassRegistry.h"
#include "tests/support/AnalysisSignals.h"
#include "tests/support/TempFolder.h"
#include "tests/support/TestAudioFile.h"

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
    static const test::DrumPattern at44 = test::drumPattern(124.0, kSeconds, 44100.0);
    static const test::DrumPattern at22 = test::drumPattern(124.0, kSeconds, 22050.0);
    return rate == 44100.0 ? at44 : at22;
}

const std::string& fixture() {
    static const std::string path = [] {
        const std::string p = TempFolder::forProgram() / "analysis.wav";
        const auto& mono = pattern(44100.0).mono;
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
    const auto& mono = pattern(22050.0).mono;
    StreamFormat format;
    format.sampleRate = 22050.0;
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

}  // namespace
}  // namespace mixlo
