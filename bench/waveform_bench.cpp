// SPDX-License-Identifier: GPL-3.0-or-later
// The overview picture of a 10-minute track, from the waveform and colour
// results of the real processors, painted at strip width (480 x 40) and at
// 2048 x 128, each against the floor of one cairo_paint of a frame-sized
// image measured in the same run.

#include <benchmark/benchmark.h>
#include <cairo.h>

#include <vector>

#include "Classes/Analysis/AnalysisClasses.h"
#include "Classes/Analysis/QOAudioProcessor.h"
#include "Classes/Keys/DeviceProfile.h"
#include "Classes/Waveforms/QOWaveformOverviewDrawingUtilities.h"
#include "bench/FrameFloor.h"
#include "platform/runtime/ClassRegistry.h"
#include "tests/support/AnalysisSignals.h"

namespace mixlo {
namespace {

constexpr double kSeconds = 600.0;

// The final result of one processor over the whole track.
Value resultOf(const std::string& className, const std::vector<float>& mono) {
    Ref<Object> object = ClassRegistry::shared().create(className);
    Ref<QOProcessing> processor(dynamic_cast<QOProcessing*>(object.get()));
    StreamFormat format;
    format.sampleRate = kAnalysisSampleRate;
    processor->initWithAudioFormat(format, QOAudioProcessor::kFramesPerBlock, static_cast<std::int64_t>(mono.size()),
                                   Value());
    AudioBufferList list;
    list.numberBuffers = 2;
    for (std::size_t at = 0; at < mono.size(); at += QOAudioProcessor::kFramesPerBlock) {
        const auto n =
            static_cast<std::uint32_t>(std::min<std::size_t>(QOAudioProcessor::kFramesPerBlock, mono.size() - at));
        list.buffers[0].data = list.buffers[1].data = const_cast<float*>(mono.data() + at);
        processor->processBuffer(list, n);
    }
    processor->finishProcessing();
    return Value(processor->analyzeInfo());
}

struct Results {
    Value wave, colors;
};

const Results& results() {
    static const Results r = [] {
        setMainThreadToCurrent();
        registerAnalysisClasses();
        DeviceProfile profile = DeviceProfile::current();
        profile.activeProcessorCount = 4;
        DeviceProfile::setCurrent(profile);
        const auto mono = test::drumPattern(124.0, kSeconds, kAnalysisSampleRate).mono;
        return Results{resultOf("MXWaveformProcessor", mono), resultOf("MXWaveformColorsProcessor", mono)};
    }();
    return r;
}

void BM_OverviewPicture(benchmark::State& state) {
    const int width = static_cast<int>(state.range(0)), height = static_cast<int>(state.range(1));
    const Results& r = results();
    const auto& masks = QOWaveformOverviewDrawingUtilities::createMasksIfNeededOnMainThread();
    if (!masks.white || !masks.hues) state.SkipWithError("the mask pictures are missing");
    cairo_surface_t* target = cairo_image_surface_create(CAIRO_FORMAT_ARGB32, width, height);
    std::vector<double> times;
    for (auto _ : state) {
        const auto start = bench::Clock::now();
        benchmark::DoNotOptimize(
            QOWaveformOverviewDrawingUtilities::needsMoreDataAfterDrawing(target, r.wave, r.colors, masks));
        times.push_back(bench::millisecondsSince(start));
    }
    // The picture was painted: its centre row holds the envelope.
    const unsigned char* row =
        cairo_image_surface_get_data(target) + (height / 2) * cairo_image_surface_get_stride(target);
    if (row[4 * (width / 2) + 3] == 0) state.SkipWithError("nothing was painted");
    cairo_surface_destroy(target);
    bench::reportFrameTimes(state, times, bench::floorMedianMs(width, height));
}
BENCHMARK(BM_OverviewPicture)->Args({480, 40})->Args({2048, 128})->Unit(benchmark::kMillisecond)->UseRealTime();

}  // namespace
}  // namespace mixlo
