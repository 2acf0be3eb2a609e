// SPDX-License-Identifier: GPL-3.0-or-later
// One 128-frame slice of the whole engine: both decks playing from their
// read-ahead buffers through the varispeed unit at 1.08, the main matrix
// mixer and the limiter, as the audio controller builds them.
#include <benchmark/benchmark.h>
#include <sndfile.h>
#include <unistd.h>

#include <chrono>
#include <cmath>
#include <filesystem>
#include <thread>
#include <vector>

#include "Classes/Audio/MXTAudioController.h"
#include "Classes/Decks/QOAudioTurntable.h"
#include "Classes/Model/MXModel.h"
#include "Classes/Settings/MXTDefaults.h"
#include "platform/runtime/RunLoop.h"
#include "platform/runtime/UserDefaults.h"

namespace {

using namespace mixlo;
namespace fs = std::filesystem;

// A device that never pulls: the benchmark pulls the graph itself.
class BenchDevice : public AudioDevice {
public:
    bool start(AudioRenderSource*, Ref<Error>*) override { return running_ = true; }
    void stop() override { running_ = false; }
    bool isRunning() const override { return running_; }
    std::string name() const override { return "bench"; }
    std::uint32_t outputChannelCount() const override { return 4; }
    std::uint32_t bufferFrames() const override { return kIOBufferFrames; }

private:
    bool running_ = false;
};

void writeTone(const std::string& path, double frequency, double seconds) {
    SF_INFO info{};
    info.samplerate = 44100;
    info.channels = 2;
    info.format = SF_FORMAT_WAV | SF_FORMAT_FLOAT;
    SNDFILE* file = sf_open(path.c_str(), SFM_WRITE, &info);
    const auto frames = static_cast<std::size_t>(seconds * 44100.0);
    std::vector<float> data(frames * 2);
    for (std::size_t i = 0; i < frames; ++i)
        data[2 * i] = data[2 * i + 1] = 0.5f * static_cast<float>(std::sin(2.0 * M_PI * frequency * i / 44100.0));
    sf_writef_float(file, data.data(), static_cast<sf_count_t>(frames));
    sf_close(file);
}

void BM_EngineSlice(benchmark::State& state) {
    const fs::path home = fs::temp_directory_path() / ("mixlo-engine-bench-" + std::to_string(::getpid()));
    fs::create_directories(home);
    ::setenv("MIXLO_HOME", home.c_str(), 1);
    setMainThreadToCurrent();
    MXTDefaults::registerDefaults();
    UserDefaults::standard().setObject(Value(true), "QOLimiterEnabled");

    MXModel& model = MXModel::sharedMXModel();
    auto controller = make<MXTAudioController>(nullptr, make<BenchDevice>());
    controller->awakeFromNib();
    controller->stopGraph();
    controller->graph()->initialize();
    for (int deck = 1; deck <= 2; ++deck) {
        const std::string path = (home / ("deck" + std::to_string(deck) + ".wav")).string();
        writeTone(path, 440.0 * deck, 60.0);
        model.turntableNumber(deck)->song()->setURL(Value(Url::fileURL(path)));
        RunLoop::main().runUntil([&] { return model.turntableNumber(deck)->song()->loadingSuccess(); }, 10.0);
        controller->turntableNumber(deck)->setTemporarySpeed(1.08f);
        model.turntableNumber(deck)->setIsPlaying(true);
    }
    std::this_thread::sleep_for(std::chrono::milliseconds(200));  // read-ahead buffers filled

    std::vector<std::vector<float>> storage(4, std::vector<float>(kIOBufferFrames));
    AudioBufferList list;
    list.numberBuffers = 4;
    for (std::uint32_t c = 0; c < 4; ++c) list.buffers[c] = {1, kIOBufferFrames * 4, storage[c].data()};
    AudioTimeStamp timeStamp{};
    std::int64_t slices = 0, audible = 0;
    for (auto _ : state) {
        controller->graph()->renderAudio(kIOBufferFrames, &list, timeStamp);
        timeStamp.sampleTime += kIOBufferFrames;
        if (std::fabs(storage[0][kIOBufferFrames - 1]) + std::fabs(storage[0][kIOBufferFrames / 2]) > 0.0f) ++audible;
        // Faster than real time the feeder threads fall behind: give them
        // time, outside the measurement, every 4096 frames; rewind near the end.
        if (++slices % 32 == 0) {
            state.PauseTiming();
            std::this_thread::sleep_for(std::chrono::milliseconds(3));
            if (controller->turntable1()->player()->currentTimeInSeconds() > 50.0f) {
                for (int deck = 1; deck <= 2; ++deck) model.turntableNumber(deck)->setStartPosition(1.0f);
                std::this_thread::sleep_for(std::chrono::milliseconds(100));
            }
            state.ResumeTiming();
        }
    }
    state.counters["audible_slices"] = benchmark::Counter(static_cast<double>(audible) / std::max<std::int64_t>(slices, 1));
    for (int deck = 1; deck <= 2; ++deck) model.turntableNumber(deck)->setIsPlaying(false);
    controller = nullptr;
    UserDefaults::standard().synchronize();
    fs::remove_all(home);
}
BENCHMARK(BM_EngineSlice)->Unit(benchmark::kMicrosecond)->Iterations(20000);

}  // namespace
