// SPDX-License-Identifier: GPL-3.0-or-later
// The sampler's hot paths: one 128-frame slice of the whole engine with the
// twelve pads playing against the same slice with the sampler detached; a
// preset applied until every pad can play a full first slice, beside sox
// decoding the same files; and the sample recorder's render notification.
#include <benchmark/benchmark.h>

#include <chrono>
#include <cmath>
#include <cstdlib>
#include <filesystem>
#include <thread>
#include <vector>

#include "Classes/Audio/MXTAudioController.h"
#include "Classes/Keys/DefaultsKeys.h"
#include "Classes/Model/MXModel.h"
#include "Classes/Recording/MXCustomizedRecorder.h"
#include "Classes/Sampler/Presets/QOSamplerPreset.h"
#include "Classes/Sampler/QOAudioSampleRecorderController.h"
#include "bench/BenchEngine.h"
#include "platform/audio/MultichannelMixerUnit.h"
#include "platform/runtime/PropertyList.h"
#include "platform/runtime/RunLoop.h"
#include "platform/runtime/UserDefaults.h"
#include "tests/support/EngineTestRig.h"
#include "tests/support/TestAudioFile.h"

namespace {

using namespace mixlo;
namespace fs = std::filesystem;

constexpr int kPads = 12;

std::vector<std::string> padFiles(const fs::path& folder, double seconds) {
    std::vector<std::string> paths;
    const test::AudioFileFormat pcm16{kSessionSampleRate, 2, test::AudioFileFormat::Samples::Pcm16};
    for (int n = 1; n <= kPads; ++n) {
        paths.push_back((folder / ("pad" + std::to_string(n) + ".wav")).string());
        test::writeSineFile(paths.back(), pcm16, 200.0 + 50.0 * n, seconds, 0.05f);
    }
    return paths;
}

void emptyPads(Sampler& sampler) {
    sampler.setPlaying(false);
    for (const Value& v : sampler.players()) v.objectAs<SamplePlayer>()->setFileURL(Value());
}

// Arg 0: the sampler detached (never touched); 1: both decks attached, all twelve pads playing.
void BM_EngineSliceWithSampler(benchmark::State& state) {
    const bool withSampler = state.range(0) != 0;
    test::EngineTestHome home;
    for (int n = 1; n <= kPads; ++n) UserDefaults::standard().setObject(Value(""), sampleNameForPlayerKey(n));
    MXModel& model = MXModel::sharedMXModel();
    Sampler& sampler = *model.sampler();
    emptyPads(sampler);

    auto controller = bench::startTwoDeckEngine(
        home, [](const std::string& path, int deck) { test::writeSineFile(path, {}, 440.0 * deck, 30.0); }, 1.08f,
        false);
    if (withSampler) {
        const std::vector<std::string> files = padFiles(home.dir(), 30.0);
        for (int n = 1; n <= kPads; ++n) sampler.playerNumber(n)->setFilePath(Value(files[n - 1]));
        RunLoop::main().runUntil(
            [&] {
                for (int n = 1; n <= kPads; ++n)
                    if (sampler.playerNumber(n)->loadingStatus() != 2) return false;
                return true;
            },
            10.0);
        for (int n = 1; n <= kPads; ++n) sampler.playerNumber(n)->setPlaying(true);
    }
    std::this_thread::sleep_for(std::chrono::milliseconds(300));  // read-ahead buffers filled

    std::vector<std::vector<float>> storage(4, std::vector<float>(kIOBufferFrames));
    AudioBufferList list;
    list.numberBuffers = 4;
    for (std::uint32_t c = 0; c < 4; ++c) list.buffers[c] = {1, kIOBufferFrames * 4, storage[c].data()};
    AudioTimeStamp timeStamp{};
    std::int64_t slices = 0;
    for (auto _ : state) {
        controller->graph()->renderAudio(kIOBufferFrames, &list, timeStamp);
        timeStamp.sampleTime += kIOBufferFrames;
        // Faster than real time the feeders fall behind: give them time,
        // outside the measurement, every 4096 frames; rewind before the end.
        if (++slices % 32 == 0) {
            state.PauseTiming();
            std::this_thread::sleep_for(std::chrono::milliseconds(3));
            if (controller->turntable1()->player()->currentTimeInSeconds() > 25.0f) {
                for (int deck = 1; deck <= 2; ++deck) model.turntableNumber(deck)->setStartPosition(1.0f);
                if (withSampler)
                    for (int n = 1; n <= kPads; ++n) sampler.playerNumber(n)->setStartPosition(1.0f);
                std::this_thread::sleep_for(std::chrono::milliseconds(100));
            }
            state.ResumeTiming();
        }
    }
    const bool attached = controller->samplerContainer()->samplerConnected();
    const bool allPlaying = [&] {
        for (int n = 1; n <= kPads; ++n)
            if (!controller->samplerContainer()->playerAtBus(n - 1)->playing()) return false;
        return true;
    }();
    if (withSampler && !(attached && allPlaying)) state.SkipWithError("the pads did not all play");
    if (!withSampler && attached) state.SkipWithError("the sampler was attached");
    for (int deck = 1; deck <= 2; ++deck) model.turntableNumber(deck)->setIsPlaying(false);
    emptyPads(sampler);
    controller = nullptr;
}
BENCHMARK(BM_EngineSliceWithSampler)->Arg(0)->Arg(1)->Unit(benchmark::kMicrosecond)->Iterations(20000);

// From applying a preset of twelve 1 s files to every pad loaded, with its
// player holding a full first slice (the shared feeder thread's work).
void BM_PresetApplyToPlayable(benchmark::State& state) {
    test::EngineTestHome home;
    for (int n = 1; n <= kPads; ++n) UserDefaults::standard().setObject(Value(""), sampleNameForPlayerKey(n));
    MXModel& model = MXModel::sharedMXModel();
    Sampler& sampler = *model.sampler();
    emptyPads(sampler);
    auto controller = make<MXTAudioController>(nullptr, make<test::StubAudioDevice>(4));
    controller->awakeFromNib();
    controller->stopGraph();
    const std::vector<std::string> files = padFiles(home.dir(), 1.0);
    Array paths(files.begin(), files.end());
    const std::string presetPath = (home.dir() / "Bench.plist").string();
    PropertyList::writeFile(Value(Dictionary{{"paths", Value(paths)}}), presetPath, PropertyList::Format::XML);
    QOSamplerPreset preset(presetPath);
    controller->sampler();  // attached once, outside the measurement

    for (auto _ : state) {
        const auto start = std::chrono::steady_clock::now();
        preset.applyToSampler();
        // The loads answer on the main queue, the feeder fills the rings
        // silently: look at both often rather than wait for the next event.
        const auto playable = [&] {
            for (int n = 1; n <= kPads; ++n) {
                if (sampler.playerNumber(n)->loadingStatus() != 2) return false;
                if (controller->samplerContainer()->playerAtBus(n - 1)->numFramesReady() < kIOBufferFrames)
                    return false;
            }
            return true;
        };
        while (!playable() && std::chrono::steady_clock::now() - start < std::chrono::seconds(10)) {
            RunLoop::main().runOnce();
            std::this_thread::sleep_for(std::chrono::microseconds(100));
        }
        if (!playable()) state.SkipWithError("the pads did not become playable");
        state.SetIterationTime(std::chrono::duration<double>(std::chrono::steady_clock::now() - start).count());
    }
    emptyPads(sampler);
    controller = nullptr;
}
BENCHMARK(BM_PresetApplyToPlayable)->UseManualTime()->Unit(benchmark::kMillisecond)->Iterations(20);

// The same twelve files decoded to nothing by sox, for scale.
void BM_SoxDecodeTwelveFiles(benchmark::State& state) {
    test::EngineTestHome home;
    const std::vector<std::string> files = padFiles(home.dir(), 1.0);
    std::string command = "sox";
    for (const std::string& f : files) command += " '" + f + "'";
    command += " -n";  // concatenated, decoded, discarded
    for (auto _ : state)
        if (std::system(command.c_str()) != 0) state.SkipWithError("sox failed");
}
BENCHMARK(BM_SoxDecodeTwelveFiles)->Unit(benchmark::kMillisecond)->Iterations(20);

// The sample recorder's render notification on a deck mixer's slice: the
// slice without a recorder (arg 0), with one at factor 1.0 (arg 100) and 0.5 (arg 50).
void BM_SampleRecorderNotification(benchmark::State& state) {
    test::EngineTestHome home;
    auto unit = make<MultichannelMixerUnit>(1);
    const StreamFormat chain = StreamFormat::renderChain();
    unit->setStreamFormat(AudioUnitScope::Input, 0, chain);
    unit->setStreamFormat(AudioUnitScope::Output, 0, chain);
    unit->setRenderCallback(0, {[](void*, std::uint32_t*, const AudioTimeStamp*, std::uint32_t, std::uint32_t frames,
                                   AudioBufferList* data) {
                                    for (std::uint32_t c = 0; c < data->numberBuffers; ++c)
                                        for (std::uint32_t i = 0; i < frames; ++i)
                                            data->channel(c)[i] = 0.25f * std::sin(0.05f * static_cast<float>(i));
                                    return kAudioNoErr;
                                },
                                nullptr});
    unit->initialize();
    Ref<MXCustomizedRecorder> recorder;
    if (state.range(0) > 0) {
        recorder = make<MXCustomizedRecorder>(Ref<AudioUnit>(unit));
        recorder->setFileType(2);
        recorder->setRecordingVolumeFactor(static_cast<float>(state.range(0)) / 100.0f);
        recorder->startRecordingToFile((home.dir() / "Sample 1.aif").string());
    }
    std::vector<float> left(kIOBufferFrames), right(kIOBufferFrames);
    AudioBufferList list;
    list.numberBuffers = 2;
    list.buffers[0] = {1, kIOBufferFrames * 4, left.data()};
    list.buffers[1] = {1, kIOBufferFrames * 4, right.data()};
    AudioTimeStamp timeStamp{};
    for (auto _ : state) {
        std::uint32_t flags = 0;
        unit->render(&flags, &timeStamp, 0, kIOBufferFrames, &list);
        timeStamp.sampleTime += kIOBufferFrames;
    }
    // A lone unit renders far faster than any writer writes: what the writer
    // keeps up with is measured on the whole engine below.
    if (recorder) {
        recorder->stopRecording();
        MXRecorder::finishPendingFiles(30.0);
    }
}
BENCHMARK(BM_SampleRecorderNotification)->Arg(0)->Arg(100)->Arg(50)->Unit(benchmark::kNanosecond)->Iterations(20672);

// A held record on deck 1 while the whole engine renders 60 s offline as
// fast as it can: the frames the recorder's writer could not take in time.
void BM_SampleRecorderOfflineMinute(benchmark::State& state) {
    test::EngineTestHome home;
    for (int n = 1; n <= kPads; ++n) UserDefaults::standard().setObject(Value(""), sampleNameForPlayerKey(n));
    MXModel& model = MXModel::sharedMXModel();
    auto controller = make<MXTAudioController>(nullptr, make<test::StubAudioDevice>(4));
    controller->awakeFromNib();
    controller->stopGraph();
    controller->graph()->initialize();
    const std::string path = (home.dir() / "deck1.wav").string();
    test::writeSineFile(path, {}, 1000.0, 70.0);
    model.turntable1()->song()->setLoadingSuccess(false);
    model.turntable1()->song()->setURL(Value(Url::fileURL(path)));
    RunLoop::main().runUntil([&] { return model.turntable1()->song()->loadingSuccess(); }, 10.0);
    model.turntable1()->setIsPlaying(true);
    std::this_thread::sleep_for(std::chrono::milliseconds(200));

    std::vector<std::vector<float>> storage(4, std::vector<float>(kIOBufferFrames));
    AudioBufferList list;
    list.numberBuffers = 4;
    for (std::uint32_t c = 0; c < 4; ++c) list.buffers[c] = {1, kIOBufferFrames * 4, storage[c].data()};
    for (auto _ : state) {
        model.turntable1()->recorder()->setDestinationPath((home.dir() / "Sample 1.aif").string());
        model.turntable1()->recorder()->setIsRecording(true);
        Ref<MXCustomizedRecorder> recorder = controller->sampleRecorderController()->recorderTurntable1()->recorder();
        AudioTimeStamp timeStamp{};
        const std::int64_t slices = std::llround(60.0 * kSessionSampleRate / kIOBufferFrames);
        for (std::int64_t i = 0; i < slices; ++i) {
            controller->graph()->renderAudio(kIOBufferFrames, &list, timeStamp);
            timeStamp.sampleTime += kIOBufferFrames;
        }
        model.turntable1()->recorder()->setIsRecording(false);
        MXRecorder::finishPendingFiles(60.0);
        state.counters["dropped_frames"] = static_cast<double>(recorder ? recorder->droppedFrames() : 0);
        state.counters["recorded_s"] = static_cast<double>(slices * kIOBufferFrames) / kSessionSampleRate;
    }
    model.turntable1()->setIsPlaying(false);
    controller = nullptr;
}
BENCHMARK(BM_SampleRecorderOfflineMinute)->Unit(benchmark::kMillisecond)->Iterations(1);

}  // namespace
