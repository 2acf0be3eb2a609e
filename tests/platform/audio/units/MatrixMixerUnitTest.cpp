// SPDX-License-Identifier: GPL-3.0-or-later
#include <gtest/gtest.h>

#include <atomic>
#include <cmath>
#include <thread>
#include <vector>

#include "platform/audio/AudioGraph.h"
#include "platform/audio/OfflineRenderer.h"
#include "platform/audio/OutputUnit.h"
#include "platform/audio/units/MatrixMixerUnit.h"

namespace mixlo {
namespace {

// Plays a constant value per channel, so every output sample is an exact sum.
struct ConstantSource {
    float left = 0.0f;
    float right = 0.0f;
    static AudioStatus render(void* context, std::uint32_t*, const AudioTimeStamp*, std::uint32_t, std::uint32_t frames,
                              AudioBufferList* data) {
        auto* self = static_cast<ConstantSource*>(context);
        std::fill_n(data->channel(0), frames, self->left);
        std::fill_n(data->channel(1), frames, self->right);
        return kAudioNoErr;
    }
    RenderCallbackSlot slot() { return {&ConstantSource::render, this}; }
};

constexpr std::uint32_t kInputs = 10, kOutputs = 4, kStride = kOutputs + 1;

struct MatrixGraph {
    MatrixGraph() {
        StreamFormat quad = StreamFormat::renderChain();
        quad.channels = 4;
        output->setStreamFormat(AudioUnitScope::Input, 0, quad);
        output->setStreamFormat(AudioUnitScope::Output, 0, quad);
        graph.connectSourceNode(mixerNode, 0, outputNode, 0);
        graph.update();
    }
    // Levels with unity input, output and overall volumes and no crosspoints.
    static std::vector<float> unityLevels() {
        std::vector<float> levels((kInputs + 1) * kStride, 0.0f);
        for (std::uint32_t i = 0; i <= kInputs; ++i) levels[i * kStride + kOutputs] = 1.0f;
        for (std::uint32_t o = 0; o <= kOutputs; ++o) levels[kInputs * kStride + o] = 1.0f;
        return levels;
    }
    AudioStatus setLevels(const std::vector<float>& levels) {
        return mixer->setProperty(kAudioUnitPropertyMatrixLevels, AudioUnitScope::Global, 0, levels.data(),
                                  static_cast<std::uint32_t>(levels.size() * sizeof(float)));
    }
    // Renders two slices and answers the last sample of each output channel.
    std::vector<float> settledOutput() {
        auto out = renderer.renderToMemory(256);
        std::vector<float> last;
        for (auto& channel : out) last.push_back(channel.back());
        return last;
    }

    AudioGraph graph;
    Ref<OutputUnit> output = make<OutputUnit>();
    Ref<MatrixMixerUnit> mixer = make<MatrixMixerUnit>();
    AUNode outputNode = graph.addNode(output);
    AUNode mixerNode = graph.addNode(mixer);
    OfflineRenderer renderer{graph, 4};
};

TEST(MatrixMixerUnit, DimensionsAndLevelsProperties) {
    auto mixer = make<MatrixMixerUnit>();
    EXPECT_EQ(mixer->componentDescription(), (AudioUnitDescription{"aumx", "mxmx", "appl"}));
    std::uint32_t dimensions[2] = {};
    std::uint32_t size = sizeof dimensions;
    ASSERT_EQ(mixer->getProperty(kAudioUnitPropertyMatrixDimensions, AudioUnitScope::Global, 0, dimensions, &size),
              kAudioNoErr);
    EXPECT_EQ(dimensions[0], kInputs);
    EXPECT_EQ(dimensions[1], kOutputs);

    std::vector<float> levels((kInputs + 1) * kStride);
    size = static_cast<std::uint32_t>(levels.size() * sizeof(float));
    ASSERT_EQ(mixer->getProperty(kAudioUnitPropertyMatrixLevels, AudioUnitScope::Global, 0, levels.data(), &size),
              kAudioNoErr);
    EXPECT_EQ(size, 55 * sizeof(float));
    EXPECT_EQ(levels, std::vector<float>(55, 0.0f));  // a new unit is silent

    for (std::size_t k = 0; k < levels.size(); ++k) levels[k] = float(k);
    ASSERT_EQ(mixer->setProperty(kAudioUnitPropertyMatrixLevels, AudioUnitScope::Global, 0, levels.data(), size),
              kAudioNoErr);
    std::vector<float> back(levels.size());
    ASSERT_EQ(mixer->getProperty(kAudioUnitPropertyMatrixLevels, AudioUnitScope::Global, 0, back.data(), &size),
              kAudioNoErr);
    EXPECT_EQ(back, levels);
}

TEST(MatrixMixerUnit, RejectsMalformedPropertyCalls) {
    auto mixer = make<MatrixMixerUnit>();
    std::vector<float> levels(55, 1.0f);
    std::uint32_t small = 54 * sizeof(float);
    EXPECT_EQ(mixer->setProperty(kAudioUnitPropertyMatrixLevels, AudioUnitScope::Global, 0, levels.data(), small),
              kAudioUnitErrInvalidPropertyValue);
    EXPECT_EQ(mixer->getProperty(kAudioUnitPropertyMatrixLevels, AudioUnitScope::Global, 0, levels.data(), &small),
              kAudioUnitErrInvalidPropertyValue);
    EXPECT_EQ(mixer->setProperty(kAudioUnitPropertyMatrixLevels, AudioUnitScope::Input, 0, levels.data(), 220),
              kAudioUnitErrInvalidScope);
    EXPECT_EQ(mixer->setProperty(kAudioUnitPropertyMatrixLevels, AudioUnitScope::Global, 1, levels.data(), 220),
              kAudioUnitErrInvalidElement);
    EXPECT_EQ(levels, std::vector<float>(55, 1.0f));
    StreamFormat mono = StreamFormat::renderChain();
    mono.channels = 1;
    EXPECT_NE(mixer->setStreamFormat(AudioUnitScope::Input, 0, mono), kAudioNoErr);  // every bus is stereo
}

TEST(MatrixMixerUnit, EveryLevelOfTheMatrixScalesItsPath) {
    struct Case {
        const char* what;
        std::vector<std::pair<std::size_t, float>> cells;  // changes to the unity levels
        float volumeParameter;
        std::vector<float> expected;  // per output channel
    };
    // Bus 0 plays (0.5, 0.25), bus 3 plays (0.125, 1.0).
    const std::size_t corner = kInputs * kStride + kOutputs;
    const Case cases[] = {
        {"no crosspoints", {}, 1.0f, {0, 0, 0, 0}},
        {"left of bus 0 to output 0", {{0 * kStride + 0, 1.0f}}, 1.0f, {0.5f, 0, 0, 0}},
        {"crosspoint gain", {{1 * kStride + 2, 0.5f}}, 1.0f, {0, 0, 0.125f, 0}},
        {"sum of two buses", {{0 * kStride + 1, 1.0f}, {7 * kStride + 1, 1.0f}}, 1.0f, {0, 1.5f, 0, 0}},
        {"input volume column", {{6 * kStride + 3, 1.0f}, {6 * kStride + kOutputs, 0.5f}}, 1.0f, {0, 0, 0, 0.0625f}},
        {"output volume row", {{0 * kStride + 0, 1.0f}, {kInputs * kStride + 0, 0.25f}}, 1.0f, {0.125f, 0, 0, 0}},
        {"overall volume", {{0 * kStride + 0, 1.0f}, {corner, 0.5f}}, 1.0f, {0.25f, 0, 0, 0}},
        {"volume parameter", {{0 * kStride + 0, 1.0f}, {7 * kStride + 3, 1.0f}}, 0.5f, {0.25f, 0, 0, 0.5f}},
    };
    for (const auto& c : cases) {
        MatrixGraph g;
        ConstantSource bus0{0.5f, 0.25f}, bus3{0.125f, 1.0f};
        g.mixer->setRenderCallback(0, bus0.slot());
        g.mixer->setRenderCallback(3, bus3.slot());
        auto levels = MatrixGraph::unityLevels();
        for (auto [index, value] : c.cells) levels[index] = value;
        ASSERT_EQ(g.setLevels(levels), kAudioNoErr);
        ASSERT_EQ(g.mixer->setParameter(MatrixMixerUnit::kVolume, AudioUnitScope::Output, 0, c.volumeParameter),
                  kAudioNoErr);
        ASSERT_TRUE(g.renderer.prepare());
        auto out = g.settledOutput();
        for (std::uint32_t o = 0; o < kOutputs; ++o)
            EXPECT_FLOAT_EQ(out[o], c.expected[o]) << c.what << ", output " << o;
    }
}

TEST(MatrixMixerUnit, LevelChangesApplyAtTheNextSliceWithARamp) {
    MatrixGraph g;
    ConstantSource bus0{1.0f, 1.0f};
    g.mixer->setRenderCallback(0, bus0.slot());
    auto levels = MatrixGraph::unityLevels();
    levels[0] = 1.0f;
    g.setLevels(levels);
    ASSERT_TRUE(g.renderer.prepare());
    EXPECT_FLOAT_EQ(g.settledOutput()[0], 1.0f);

    levels[0] = 0.0f;
    g.setLevels(levels);
    auto out = g.renderer.renderToMemory(256);
    // The first slice falls linearly from 1 to 0 without a step; the next is silent.
    EXPECT_NEAR(out[0][0], 1.0f - 1.0f / 128, 1e-6);
    EXPECT_NEAR(out[0][63], 0.5f, 1e-6);
    EXPECT_EQ(out[0][127], 0.0f);
    for (std::size_t n = 1; n < 128; ++n) EXPECT_LE(out[0][n - 1] - out[0][n], 1.0f / 128 + 1e-6);
    for (std::size_t n = 128; n < 256; ++n) ASSERT_EQ(out[0][n], 0.0f);
}

TEST(MatrixMixerUnit, MetersInputsAfterTheirVolumeAndOutputs) {
    MatrixGraph g;
    ConstantSource bus1{0.5f, -0.8f};
    g.mixer->setRenderCallback(1, bus1.slot());
    auto levels = MatrixGraph::unityLevels();
    levels[2 * kStride + 0] = 1.0f;
    levels[3 * kStride + 1] = 0.5f;
    levels[3 * kStride + kOutputs] = 0.5f;  // input volume of bus 1, right
    g.setLevels(levels);
    ASSERT_TRUE(g.renderer.prepare());
    g.settledOutput();
    EXPECT_EQ(g.mixer->inputLevel(1, 0), 0.0f);  // metering off

    std::uint32_t on = 1;
    ASSERT_EQ(g.mixer->setProperty(kAudioUnitPropertyMeteringMode, AudioUnitScope::Global, 0, &on, sizeof on),
              kAudioNoErr);
    g.settledOutput();
    EXPECT_FLOAT_EQ(g.mixer->inputLevel(1, 0), 0.5f);
    EXPECT_FLOAT_EQ(g.mixer->inputLevel(1, 1), 0.4f);
    EXPECT_FLOAT_EQ(g.mixer->inputLevel(0, 0), 0.0f);
    EXPECT_FLOAT_EQ(g.mixer->outputLevel(0), 0.5f);
    EXPECT_FLOAT_EQ(g.mixer->outputLevel(1), 0.2f);
    EXPECT_FLOAT_EQ(g.mixer->outputLevel(2), 0.0f);
}

TEST(MatrixMixerUnit, MatrixChangesWhileRenderingArriveWhole) {
    // Every matrix sent puts a share a on output 0 and 1 - a on output 1 of a
    // constant 1.0 input, so each rendered frame sums to 1 unless the render
    // thread ever mixed two matrices (or a half-written one).
    MatrixGraph g;
    ConstantSource bus0{1.0f, 1.0f};
    g.mixer->setRenderCallback(0, bus0.slot());
    auto levels = MatrixGraph::unityLevels();
    auto share = [&](float a) {
        levels[0 * kStride + 0] = a;
        levels[1 * kStride + 1] = 1.0f - a;
        return g.setLevels(levels);
    };
    share(0.5f);
    ASSERT_TRUE(g.renderer.prepare());
    g.renderer.renderToMemory(128);

    std::atomic<bool> done{false};
    std::atomic<int> torn{0};
    std::thread renderThread([&] {
        while (!done.load()) {
            auto out = g.renderer.renderToMemory(128);
            for (std::size_t n = 0; n < 128; ++n)
                if (std::fabs(out[0][n] + out[1][n] - 1.0f) > 1e-5f) ++torn;
        }
    });
    for (int k = 0; k < 20000; ++k) ASSERT_EQ(share(float(k % 11) / 10.0f), kAudioNoErr);
    done = true;
    renderThread.join();
    EXPECT_EQ(torn.load(), 0);
}

}  // namespace
}  // namespace mixlo
