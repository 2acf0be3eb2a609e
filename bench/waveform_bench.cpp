// SPDX-License-Identifier: GPL-3.0-or-later
// The overview picture of a 10-minute track, from the waveform and colour
// results of the real processors, painted at strip width (480 x 40) and at
// 2048 x 128, the painted close-up's cache for a 600-pixel view and the GL
// close-up's first frame, each against the floor of one cairo_paint of a
// frame-sized image measured in the same run; the whole way from samples to
// the overview picture, and the first GL close-up frame, against ffmpeg's
// `showwavespic` on the same track.

#include <benchmark/benchmark.h>
#include <cairo.h>

#include <cstdlib>
#include <string>
#include <vector>

#include "Classes/Analysis/AnalysisClasses.h"
#include "Classes/Analysis/QOAudioProcessor.h"
#include "Classes/Keys/DeviceProfile.h"
#include "Classes/Model/Song.h"
#include "Classes/Model/SongProcessor.h"
#include "Classes/Model/Turntable.h"
#include "Classes/Waveforms/DetailCacheGeometry.h"
#include "Classes/Waveforms/QOWaveformDataProvider.h"
#include "Classes/Waveforms/QOWaveformDetailDrawingUtilities.h"
#include "Classes/Waveforms/QOWaveformDetailGLOnly.h"
#include "Classes/Waveforms/QOWaveformOverviewDrawingUtilities.h"
#include "External/QOGLKit/GLSpriteView.h"
#include "bench/FrameFloor.h"
#include "platform/audio/AudioTypes.h"
#include "platform/gl/GLDisplay.h"
#include "platform/runtime/ClassRegistry.h"
#include "platform/ui/Window.h"
#include "platform/ui/WindowBackend.h"
#include "tests/support/AnalysisSignals.h"
#include "tests/support/TempFolder.h"
#include "tests/support/TestAudioFile.h"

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

// The painted close-up's cache for a view of state.range(0) x state.range(1)
// pixels at tempo 1 in the middle of the track: the painter fills its bitmap
// (time down its height: the cache turned a quarter), which is then laid onto
// the cache, as a painting on the background queue does.
void BM_DetailCachePainting(benchmark::State& state) {
    const int width = static_cast<int>(state.range(0)), height = static_cast<int>(state.range(1));
    const Results& r = results();
    QOWaveformDetailDrawingUtilities painter;
    if (!painter.maske()) state.SkipWithError("the mask picture is missing");
    const int cacheWidth = DetailCacheGeometry::cacheWidth(float(width), false);
    const QOTimeRange window = *DetailCacheGeometry::cacheWindow(kSeconds / 2, cacheWidth, 1.0f, false);
    const Value processors(Dictionary{{"waveSamplesInfo", r.wave}, {"waveColorsInfo", r.colors}});
    cairo_surface_t* turned = cairo_image_surface_create(CAIRO_FORMAT_ARGB32, height, cacheWidth);
    cairo_surface_t* cache = cairo_image_surface_create(CAIRO_FORMAT_ARGB32, cacheWidth, height);
    std::vector<double> times;
    bool needsMore = false;
    for (auto _ : state) {
        const auto start = bench::Clock::now();
        cairo_t* clear = cairo_create(turned);
        cairo_set_operator(clear, CAIRO_OPERATOR_CLEAR);
        cairo_paint(clear);
        cairo_destroy(clear);
        needsMore |=
            painter.needsMoreDataAfterDrawingDetailWaveformInContext(turned, window, 1.0f, float(kSeconds), processors);
        cairo_t* cr = cairo_create(cache);
        cairo_matrix_t transpose;
        cairo_matrix_init(&transpose, 0, 1, 1, 0, 0, 0);
        cairo_transform(cr, &transpose);
        cairo_set_source_surface(cr, turned, 0, 0);
        cairo_set_operator(cr, CAIRO_OPERATOR_SOURCE);
        cairo_paint(cr);
        cairo_destroy(cr);
        cairo_surface_flush(cache);
        times.push_back(bench::millisecondsSince(start));
    }
    // The close-up was painted from final data: the centre row holds it.
    const unsigned char* row =
        cairo_image_surface_get_data(cache) + (height / 2) * cairo_image_surface_get_stride(cache);
    if (needsMore || row[4 * (cacheWidth / 2) + 3] == 0) state.SkipWithError("nothing was painted");
    cairo_surface_destroy(turned);
    cairo_surface_destroy(cache);
    state.counters["cache_width_px"] = cacheWidth;
    bench::reportFrameTimes(state, times, bench::floorMedianMs(cacheWidth, height));
}
BENCHMARK(BM_DetailCachePainting)->Args({600, 100})->Args({600, 200})->Unit(benchmark::kMillisecond)->UseRealTime();

// The track as a file: 10 minutes of the same drums, 44.1 kHz stereo, 16 bit.
const std::string& trackFile() {
    static const std::string path = [] {
        const std::string p = TempFolder::forProgram() / "track.wav";
        const auto mono = test::drumPattern(124.0, kSeconds, kSessionSampleRate).mono;
        test::AudioFileFormat format;
        format.sampleRate = kSessionSampleRate;
        format.samples = test::AudioFileFormat::Samples::Pcm16;
        const bool written = test::writeAudioFile(p, format, std::int64_t(mono.size()), [&](std::int64_t i, float* f) {
            f[0] = f[1] = mono[std::size_t(i)];
        });
        return written ? p : std::string();
    }();
    return path;
}

// The time of the showwavespic run that maps the picture alone, at this size.
double showwavespicMs(const std::string& file, int width, int height) {
    // Only the picture goes out: with the audio mapped too, ffmpeg buffers
    // the whole track's packets until the picture comes and gives up.
    const std::string command = "ffmpeg -nostdin -loglevel error -y -i '" + file +
                                "' -filter_complex '[0:a]showwavespic=s=" + std::to_string(width) + "x" +
                                std::to_string(height) + "[v]' -map '[v]' -frames:v 1 -f null -";
    const auto start = bench::Clock::now();
    if (std::system(command.c_str()) != 0) return -1;
    return bench::millisecondsSince(start);
}

// From samples to the overview picture of state.range(0) x state.range(1):
// the waveform and colour processors over the whole track (at the analysis
// rate, the samples already decoded), then the picture; against
// `ffmpeg -i track.wav -filter_complex showwavespic=s=WxH -frames:v 1`
// (the picture mapped alone),
// which also decodes the file. "ratio" is ours over ffmpeg's,
// "picture_ratio" the picture alone over ffmpeg's.
void BM_WaveformDataAgainstShowwavespic(benchmark::State& state) {
    const int width = static_cast<int>(state.range(0)), height = static_cast<int>(state.range(1));
    results();  // registers the processors and fixes the profile
    const std::string& file = trackFile();
    if (file.empty()) {
        state.SkipWithError("the track could not be written");
        return;
    }
    const auto mono = test::drumPattern(124.0, kSeconds, kAnalysisSampleRate).mono;
    const auto& masks = QOWaveformOverviewDrawingUtilities::createMasksIfNeededOnMainThread();
    cairo_surface_t* target = cairo_image_surface_create(CAIRO_FORMAT_ARGB32, width, height);
    double ours = 0, picture = 0, peer = 0;
    for (auto _ : state) {
        const auto start = bench::Clock::now();
        const Value wave = resultOf("MXWaveformProcessor", mono), colors = resultOf("MXWaveformColorsProcessor", mono);
        const auto paint = bench::Clock::now();
        QOWaveformOverviewDrawingUtilities::needsMoreDataAfterDrawing(target, wave, colors, masks);
        picture += bench::millisecondsSince(paint);
        ours += bench::millisecondsSince(start);
        const double peerMs = showwavespicMs(file, width, height);
        if (peerMs < 0) state.SkipWithError("ffmpeg did not draw the track");
        peer += peerMs;
    }
    const unsigned char* row =
        cairo_image_surface_get_data(target) + (height / 2) * cairo_image_surface_get_stride(target);
    if (row[4 * (width / 2) + 3] == 0) state.SkipWithError("nothing was painted");
    cairo_surface_destroy(target);
    const double n = static_cast<double>(state.iterations());
    state.counters["ours_ms"] = ours / n;
    state.counters["picture_ms"] = picture / n;
    state.counters["showwavespic_ms"] = peer / n;
    state.counters["ratio"] = peer > 0 ? ours / peer : 0.0;
    state.counters["picture_ratio"] = peer > 0 ? picture / peer : 0.0;
}
BENCHMARK(BM_WaveformDataAgainstShowwavespic)
    ->Args({480, 40})
    ->Args({2048, 128})
    ->Iterations(3)
    ->Unit(benchmark::kMillisecond)
    ->UseRealTime();

// A GL view hosting one close-up, as the large waveform's host does.
class DetailHost : public GLSpriteView {
public:
    explicit DetailHost(const Rect& frame) : GLSpriteView(frame) {}
    Ref<QOWaveformDetailGLOnly> detail;
    void updateVariables() override {
        if (detail) detail->willDraw();
        setNeedsRedraw(true);
    }
    bool usePerspectiveProjection() const override { return true; }
    void drawViewForTime(double) override {
        glMatrixMode(GL_MODELVIEW);
        if (detail) detail->drawInRect(glWorldBounds(), 1.0f, contentScaleFactor() >= 2, getEyeX());
    }
};

// The GL close-up's first frame for a state.range(0) x state.range(1) view
// (llvmpipe), the deck in the middle of the track: a new renderer given the
// deck's results, its texture loaded, its buffers made, the frame drawn and
// read back; the view and its context are made once, as a screen keeps its
// view when a renderer is made anew. Against the floor and against
// `showwavespic` drawing the same track at the same size in the same run
// ("ratio" is ours over ffmpeg's).
void BM_FirstGLDetailFrame(benchmark::State& state) {
    const int width = static_cast<int>(state.range(0)), height = static_cast<int>(state.range(1));
    const Results& r = results();
    const std::string& file = trackFile();
    if (file.empty()) {
        state.SkipWithError("the track could not be written");
        return;
    }
    GLDisplay::preferSoftwareRendering();
    struct Heard : TurntableAudioTimeDelegate {
        float currentAbsoluteTimeForTurntable(Turntable&) override { return float(kSeconds / 2); }
    } heard;
    auto deck = make<Turntable>(1);
    deck->setAudioTimeDelegate(&heard);
    deck->song()->setDuration(float(kSeconds));
    auto wave = make<SongProcessor>(), colors = make<SongProcessor>();
    wave->setProcessedAnalyzeInfo(r.wave);
    colors->setProcessedAnalyzeInfo(r.colors);
    deck->song()->processors()->setObject(Value(wave), "waveInfo");
    deck->song()->processors()->setObject(Value(colors), "waveColorsInfo");
    auto provider = make<QOWaveformDataProvider>(deck);
    auto window = make<Window>(Size{double(width), double(height)}, 1.0, std::make_unique<HeadlessBackend>());
    auto host = make<DetailHost>(Rect{0, 0, double(width), double(height)});
    host->awakeFromNib();
    window->addSubview(Ref<View>(host));
    host->updateDrawing();  // the context and framebuffer, made once
    std::vector<double> times;
    double peer = 0;
    for (auto _ : state) {
        const int presented = host->presentCount();
        const auto start = bench::Clock::now();
        host->detail = make<QOWaveformDetailGLOnly>(QOWaveformStatus{});
        host->detail->setShouldDrawSymetric(true);
        host->detail->setDataProvider(provider);
        host->updateDrawing();
        times.push_back(bench::millisecondsSince(start));
        if (host->presentCount() == presented || !(host->detail->lastTimeRange().end > kSeconds / 2))
            state.SkipWithError("no close-up frame was drawn");
        state.PauseTiming();
        const double peerMs = showwavespicMs(file, width, height);
        if (peerMs < 0) state.SkipWithError("ffmpeg did not draw the track");
        peer += peerMs;
        state.ResumeTiming();
    }
    host->detail = nullptr;
    deck->setAudioTimeDelegate(nullptr);
    const double peerMs = peer / static_cast<double>(state.iterations());
    state.counters["showwavespic_ms"] = peerMs;
    state.counters["ratio"] = peerMs > 0 ? bench::percentile(times, 0.5) / peerMs : 0.0;
    bench::reportFrameTimes(state, times, bench::floorMedianMs(width, height));
}
BENCHMARK(BM_FirstGLDetailFrame)->Args({600, 200})->Iterations(10)->Unit(benchmark::kMillisecond)->UseRealTime();

}  // namespace
}  // namespace mixlo
