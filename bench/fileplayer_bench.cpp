// SPDX-License-Identifier: GPL-3.0-or-later
// Feeder costs: time from a seek to 4096 frames ready in a read-ahead ring,
// and decode throughput of each reader, on synthesised 30 s files.
#include <benchmark/benchmark.h>

#include <cmath>
#include <cstdlib>
#include <filesystem>
#include <string>
#include <vector>

#include "Classes/QOFilePlayer/MXFileReaderChoice.h"
#include "Classes/QOFilePlayer/QOAudioBuffer.h"
#include "tests/support/TempFolder.h"
#include "tests/support/TestAudioFile.h"

using namespace mixlo;

namespace {

constexpr double kSeconds = 30.0;

struct Fixtures {
    TempFolder folder;
    Fixtures() {
        if (!test::writeSineFile(path("tone.wav"), {kSessionSampleRate, 2, test::AudioFileFormat::Samples::Pcm16},
                                 440.0, kSeconds, 0.4f)) {
            std::fprintf(stderr, "could not write the fixture\n");
            std::exit(1);
        }
        const std::string wav = "'" + path("tone.wav") + "'";
        if (std::system(("sox " + wav + " -r 48000 '" + path("tone.ogg") + "'").c_str()) != 0 ||
            std::system(("ffmpeg -v error -y -i " + wav + " -c:a aac -b:a 256k '" + path("tone.m4a") + "'").c_str()) !=
                0) {
            std::fprintf(stderr, "could not make the fixtures (sox and ffmpeg are needed)\n");
            std::exit(1);
        }
        std::fprintf(stderr, "fixtures in %s\n", folder.path().c_str());
    }
    std::string path(const std::string& name) const { return folder / name; }
};

const Fixtures& fixtures() {
    static Fixtures f;
    return f;
}

Ref<MXFileReader> open(const char* name) {
    StreamFormat format = StreamFormat::renderChain();
    Ref<Error> error;
    return fileReaderForURL(Url::fileURL(fixtures().path(name)), &format, {}, &error);
}

void SeekTo4096FramesReady(benchmark::State& state, const char* name) {
    Ref<MXFileReader> reader = open(name);
    Ref<QOAudioBuffer> ring = new QOAudioBuffer(114688, 4096, false);
    const std::int64_t length = reader->fileFrameCount();
    std::int64_t position = 12345;
    AudioBufferList list;
    list.numberBuffers = 2;
    for (auto _ : state) {
        position = (position * 7919 + 104729) % (length - 8192);
        ring->resetBufferWithFilePosition(position, false);
        reader->setCurrentFrame(position);
        std::uint32_t n = 4096;
        float* const* staging = ring->writePointerWithNumFramesAvailableToWrite(&n, false);
        for (std::uint32_t c = 0; c < 2; ++c) list.buffers[c] = {1, n * 4, staging[c]};
        reader->readAudioIntoBuffer(&list, &n);
        ring->didWriteNumFrames(n, false);
        benchmark::DoNotOptimize(ring->numFramesAvailableToReadIsReverse(false));
    }
}

void DecodeWholeFile(benchmark::State& state, const char* name) {
    std::vector<float> left(4096), right(4096);
    AudioBufferList list;
    list.numberBuffers = 2;
    std::int64_t frames = 0;
    for (auto _ : state) {
        Ref<MXFileReader> reader = open(name);
        const std::int64_t length = reader->fileFrameCount();
        std::int64_t done = 0;
        while (done < length) {
            std::uint32_t n = static_cast<std::uint32_t>(std::min<std::int64_t>(4096, length - done));
            list.buffers[0] = {1, n * 4, left.data()};
            list.buffers[1] = {1, n * 4, right.data()};
            if (!reader->readAudioIntoBuffer(&list, &n) || n == 0) break;
            done += n;
        }
        frames += done;
    }
    state.SetItemsProcessed(frames);
    state.counters["realtime_x"] =
        benchmark::Counter(secondsFromFrames(static_cast<double>(frames)), benchmark::Counter::kIsRate);
}

}  // namespace

BENCHMARK_CAPTURE(SeekTo4096FramesReady, wav, "tone.wav")->Unit(benchmark::kMicrosecond);
BENCHMARK_CAPTURE(SeekTo4096FramesReady, ogg, "tone.ogg")->Unit(benchmark::kMicrosecond);
BENCHMARK_CAPTURE(SeekTo4096FramesReady, m4a, "tone.m4a")->Unit(benchmark::kMicrosecond);
BENCHMARK_CAPTURE(DecodeWholeFile, wav, "tone.wav")->Unit(benchmark::kMillisecond);
BENCHMARK_CAPTURE(DecodeWholeFile, ogg, "tone.ogg")->Unit(benchmark::kMillisecond);
BENCHMARK_CAPTURE(DecodeWholeFile, m4a, "tone.m4a")->Unit(benchmark::kMillisecond);
