// SPDX-License-Identifier: GPL-3.0-or-later
// Automix rendered offline as fast as the machine goes: ten 20 s tracks from
// the queue, two decks, crossfades, loads and the main loop, all in this
// process. Reports rendered seconds per CPU second of the whole process
// (decoding threads included) beside sox splicing the same ten files with
// 3 s crossfades, and the main thread's CPU time per rendered second.
#include <benchmark/benchmark.h>
#include <sys/resource.h>

#include <chrono>
#include <cstdlib>
#include <memory>
#include <string>
#include <vector>

#include "Classes/Audio/MXTAudioController.h"
#include "Classes/Keys/DefaultsKeys.h"
#include "Classes/Model/MXModel.h"
#include "Classes/Model/Mixer.h"
#include "Classes/Settings/MXTDefaults.h"
#include "Classes/Tracks/Automix/QOAutomixController.h"
#include "Classes/Tracks/History/QOQueueController.h"
#include "Classes/Tracks/QOTrackFactory.h"
#include "platform/audio/OfflineRenderer.h"
#include "platform/runtime/RunLoop.h"
#include "platform/runtime/UserDefaults.h"
#include "tests/support/EngineTestRig.h"
#include "tests/support/TestAudioFile.h"

namespace {

using namespace mixlo;

constexpr int kTracks = 10;
constexpr double kTrackSeconds = 20.0;
constexpr std::uint32_t kSlice = 512;

double cpuSeconds(int who) {
    rusage usage{};
    getrusage(who, &usage);
    auto seconds = [](const timeval& t) {
        return static_cast<double>(t.tv_sec) + static_cast<double>(t.tv_usec) * 1e-6;
    };
    return seconds(usage.ru_utime) + seconds(usage.ru_stime);
}

// sox's own CPU time for splicing the files end to end with 3 s crossfades.
double soxCpuSeconds(const std::vector<std::string>& files, const std::string& out) {
    std::string command = "sox";
    for (const std::string& f : files) command += " '" + f + "'";
    command += " '" + out + "' splice";
    for (int i = 1; i < kTracks; ++i) command += " " + std::to_string(i * (kTrackSeconds - 3.0) + 1.5) + ",1.5";
    const double before = cpuSeconds(RUSAGE_CHILDREN);
    if (std::system(command.c_str()) != 0) return -1.0;
    return cpuSeconds(RUSAGE_CHILDREN) - before;
}

void BM_AutomixTenTracks(benchmark::State& state) {
    test::EngineTestHome home;
    MXTDefaults::registerDefaults();
    auto clock = std::make_shared<ManualClock>();
    RunLoop::main().setClock(clock);
    MXModel& model = MXModel::sharedMXModel();
    std::vector<std::string> files;
    for (int i = 0; i < kTracks; ++i) {
        files.push_back((home.dir() / ("track" + std::to_string(i) + ".wav")).string());
        test::writeSineFile(files.back(), {}, 220.0 * (1.0 + 0.1 * i), kTrackSeconds, 0.5f);
    }
    const double soxSeconds = soxCpuSeconds(files, (home.dir() / "spliced.wav").string());

    double rendered = 0.0, cpu = 0.0, mainCpu = 0.0;
    for (auto _ : state) {
        auto controller = make<MXTAudioController>(nullptr, make<test::StubAudioDevice>(4));
        controller->awakeFromNib();
        controller->stopGraph();
        OfflineRenderer renderer(*controller->graph(), 4, kSlice);
        renderer.prepare();
        model.mixer()->setMasterCrossfade(0.0f);
        Ref<QOQueueController> queue = QOQueueController::sharedInstance();
        queue->clear();
        for (const std::string& f : files) queue->addTrack(QOTrackFactory::trackForMediaObject(Value(Url::fileURL(f))));
        Ref<QOAutomixController> automix = QOAutomixController::sharedInstance();

        const double cpuBefore = cpuSeconds(RUSAGE_SELF), mainBefore = cpuSeconds(RUSAGE_THREAD);
        automix->toggleAutomix();
        std::int64_t slices = 0;
        const std::int64_t limit = static_cast<std::int64_t>(kTracks * kTrackSeconds * kSessionSampleRate / kSlice);
        while ((model.automix() || model.turntable1()->isPlaying() || model.turntable2()->isPlaying()) &&
               slices < limit) {
            auto out = renderer.renderToMemory(kSlice);
            benchmark::DoNotOptimize(out.data());
            RunLoop::main().advance(kSlice / kSessionSampleRate);
            ++slices;
        }
        cpu += cpuSeconds(RUSAGE_SELF) - cpuBefore;
        mainCpu += cpuSeconds(RUSAGE_THREAD) - mainBefore;
        rendered += static_cast<double>(slices * kSlice) / kSessionSampleRate;
        model.setAutomix(false);
        for (int n = 1; n <= 2; ++n) model.turntableNumber(n)->setSongTrack(Value());
    }
    if (rendered < kTracks * (kTrackSeconds - 10.0)) state.SkipWithError("automix ended early: nothing was played");
    state.counters["rendered_s_per_cpu_s"] = rendered / cpu;
    state.counters["sox_s_per_cpu_s"] = soxSeconds > 0.0 ? (kTracks * kTrackSeconds) / soxSeconds : 0.0;
    state.counters["ratio_to_sox"] = soxSeconds > 0.0 ? (rendered / cpu) / ((kTracks * kTrackSeconds) / soxSeconds)
                                                      : 0.0;
    state.counters["main_thread_cpu_percent_per_rt_s"] = 100.0 * mainCpu / rendered;
    RunLoop::main().setClock(std::make_shared<SystemClock>());
}
BENCHMARK(BM_AutomixTenTracks)->Unit(benchmark::kMillisecond)->Iterations(1);

}  // namespace
