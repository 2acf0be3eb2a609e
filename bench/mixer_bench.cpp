// SPDX-License-Identifier: GPL-3.0-or-later
// Cost of one 128-frame slice of the main mix: five stereo sources (two decks,
// two sampler buses, the record player) read from pre-filled buffers, the
// matrix mixer with the main mixer's matrix, the limiter on its output, and
// the four-channel output unit.
#include <benchmark/benchmark.h>

#include <cmath>
#include <vector>

#include "Classes/MXAudioUnits/MXGraph.h"
#include "Classes/MXAudioUnits/MXMainMixer.h"
#include "Classes/MXAudioUnits/QOLimiter.h"
#include "platform/audio/OutputUnit.h"
#include "platform/audio/units/MatrixMixerUnit.h"

namespace {

using namespace mixlo;

// Plays a pre-filled stereo buffer in a loop, standing in for a read-ahead buffer.
struct BufferedSource {
    explicit BufferedSource(double frequency) : left(kLength), right(kLength) {
        for (std::size_t i = 0; i < kLength; ++i) {
            left[i] = 0.9f * static_cast<float>(std::sin(2.0 * M_PI * frequency * double(i) / kSessionSampleRate));
            right[i] = 0.9f * static_cast<float>(std::cos(2.0 * M_PI * frequency * double(i) / kSessionSampleRate));
        }
    }
    static AudioStatus render(void* context, std::uint32_t*, const AudioTimeStamp*, std::uint32_t, std::uint32_t frames,
                              AudioBufferList* data) {
        auto* self = static_cast<BufferedSource*>(context);
        if (self->position + frames > kLength) self->position = 0;
        std::copy_n(self->left.data() + self->position, frames, data->channel(0));
        std::copy_n(self->right.data() + self->position, frames, data->channel(1));
        self->position += frames;
        return kAudioNoErr;
    }
    static constexpr std::size_t kLength = 1 << 16;
    std::vector<float> left, right;
    std::size_t position = 0;
};

void BM_MainMixSlice(benchmark::State& state) {
    MXGraph graph;
    auto output = make<OutputUnit>();
    auto mixerUnit = make<MatrixMixerUnit>();
    StreamFormat quad = StreamFormat::renderChain();
    quad.channels = 4;
    output->setStreamFormat(AudioUnitScope::Input, 0, quad);
    output->setStreamFormat(AudioUnitScope::Output, 0, quad);
    const AUNode outputNode = graph.addNode(output);
    const AUNode mixerNode = graph.addNode(mixerUnit);
    graph.connectSourceNode(mixerNode, 0, outputNode, 0);
    graph.update();

    std::vector<BufferedSource> sources;
    sources.reserve(5);
    for (double f : {440.0, 1000.0, 220.0, 3000.0, 660.0}) sources.emplace_back(f);
    for (std::uint32_t bus = 0; bus < 5; ++bus)
        mixerUnit->setRenderCallback(bus, {&BufferedSource::render, &sources[bus]});

    auto mixer = MXMainMixer::initWithAudioUnit(mixerUnit);
    mixer->setInitialVolumes();
    mixer->setPreCueingPossible(true);
    mixer->setPreCueVolume(1.0f);
    mixer->setPreCueMix(0.5f);
    mixer->setMasterCrossfadeStyle(3);
    mixer->setIsPrecueing2(true);
    auto limiter = QOLimiter::initWithFormat(StreamFormat::renderChain(), kMaxFramesPerSlice);
    limiter->setEnabled(true);
    limiter->setMultiChannelOutput(true);
    limiter->addToAudioUnit(mixerUnit.get());
    graph.initialize();

    constexpr std::uint32_t kFrames = kIOBufferFrames;
    std::vector<float> storage(4 * kFrames);
    AudioBufferList list;
    list.numberBuffers = 4;
    for (std::uint32_t c = 0; c < 4; ++c) list.buffers[c] = {1, kFrames * 4, storage.data() + c * kFrames};
    AudioTimeStamp timeStamp;
    for (auto _ : state) {
        graph.renderAudio(kFrames, &list, timeStamp);
        timeStamp.sampleTime += kFrames;
        benchmark::DoNotOptimize(storage.data());
    }
    limiter->removeFromAudioUnit(mixerUnit.get());
}
BENCHMARK(BM_MainMixSlice)->Unit(benchmark::kMicrosecond);

}  // namespace
