#include <gtest/gtest.h>

#include "platform/audio/MXGraph.h"
#include "platform/audio/MultichannelMixerUnit.h"
#include "platform/audio/OfflineRenderer.h"
#include "platform/audio/OutputUnit.h"
#include "platform/audio/RenderThread.h"
#include "platform/runtime/Log.h"
#include "tests/platform/audio/AudioTestSignals.h"

namespace mixlo {
namespace {

using test::SineSource;

struct MixerGraph {
    MXGraph graph;
    Ref<OutputUnit> output = make<OutputUnit>();
    Ref<MultichannelMixerUnit> mixer = make<MultichannelMixerUnit>(4);
    AUNode outputNode = graph.addNode(output);
    AUNode mixerNode = graph.addNode(mixer);
};

float peakOf(const std::vector<float>& x) {
    float p = 0;
    for (float v : x) p = std::max(p, std::fabs(v));
    return p;
}

TEST(GraphTest, MixerBusesReachTheOutputThroughConnectionsWithTheirVolumes) {
    MixerGraph g;
    SineSource a{440.0, 0.5f}, b{1000.0, 0.25f};
    ASSERT_EQ(g.mixer->setRenderCallback(0, a.slot()), kAudioNoErr);
    ASSERT_EQ(g.mixer->setRenderCallback(2, b.slot()), kAudioNoErr);
    ASSERT_EQ(g.mixer->setParameter(MultichannelMixerUnit::kVolume, AudioUnitScope::Input, 2, 0.5f), kAudioNoErr);
    ASSERT_TRUE(g.graph.connectSourceNode(g.mixerNode, 0, g.outputNode, 0));
    ASSERT_TRUE(g.graph.update());
    OfflineRenderer renderer(g.graph, 2);
    ASSERT_TRUE(renderer.prepare());

    RenderThread::resetCounters();
    auto out = renderer.renderToMemory(44100);
    EXPECT_EQ(RenderThread::counters(), RenderThread::Counters{});
    for (const auto& channel : out) {
        EXPECT_NEAR(test::toneAmplitude(channel, 440.0), 0.5, 1e-3);
        EXPECT_NEAR(test::toneAmplitude(channel, 1000.0), 0.125, 1e-3);
    }

    // Disconnecting silences the output once the change is published.
    ASSERT_TRUE(g.graph.disconnectInput(0, g.outputNode));
    EXPECT_GT(peakOf(renderer.renderToMemory(256)[0]), 0.1f);
    ASSERT_TRUE(g.graph.update());
    EXPECT_EQ(peakOf(renderer.renderToMemory(256)[0]), 0.0f);
}

TEST(GraphTest, ConnectionsAreCheckedAndFailuresLogged) {
    MixerGraph g;
    std::vector<std::string> lines;
    LogSink previous = setLogSink([&](const std::string& line) { lines.push_back(line); });
    EXPECT_FALSE(g.graph.connectSourceNode(g.mixerNode, 0, 99, 0));
    EXPECT_FALSE(g.graph.connectSourceNode(g.mixerNode, 1, g.outputNode, 0));  // the mixer has one output bus
    EXPECT_FALSE(g.graph.connectSourceNode(g.mixerNode, 0, g.outputNode, 3));
    EXPECT_FALSE(g.graph.disconnectInput(0, g.outputNode));                    // nothing connected
    setLogSink(previous);
    EXPECT_EQ(lines.size(), 4u);
    for (const auto& line : lines) EXPECT_NE(line.find("MXGraph.cpp:"), std::string::npos) << line;

    EXPECT_EQ(g.graph.nodeForAudioUnit(g.mixer.get()), g.mixerNode);
    EXPECT_EQ(g.graph.nodeForAudioUnit(nullptr), kNoNode);
    EXPECT_EQ(g.graph.addNode(g.mixer), kNoNode);  // a unit belongs to one graph
    EXPECT_TRUE(g.graph.removeNode(g.mixerNode));
    EXPECT_EQ(g.graph.nodeForAudioUnit(g.mixer.get()), kNoNode);
}

struct NotifyLog {
    std::vector<std::uint32_t> flags;
    static AudioStatus record(void* context, std::uint32_t* flags, const AudioTimeStamp*, std::uint32_t, std::uint32_t,
                              AudioBufferList*) {
        auto* self = static_cast<NotifyLog*>(context);
        if (self->flags.size() < self->flags.capacity()) self->flags.push_back(*flags);
        return kAudioNoErr;
    }
};

AudioStatus failingSource(void*, std::uint32_t*, const AudioTimeStamp*, std::uint32_t, std::uint32_t, AudioBufferList*) {
    return -1;
}

TEST(GraphTest, RenderNotificationsCarryPreAndPostFlags) {
    struct Case {
        const char* name;
        RenderCallbackSlot source;
        std::uint32_t expectedPost;
    };
    SineSource sine;
    const Case cases[] = {
        {"sound", sine.slot(), kRenderActionPostRender},
        {"nothing connected", {}, kRenderActionPostRender | kRenderActionOutputIsSilence},
        {"failing input", {&failingSource, nullptr}, kRenderActionPostRender | kRenderActionOutputIsSilence},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        auto mixer = make<MultichannelMixerUnit>(2);
        ASSERT_EQ(mixer->initialize(), kAudioNoErr);
        mixer->setRenderCallback(0, c.source);
        NotifyLog log;
        log.flags.reserve(8);
        ASSERT_EQ(mixer->addRenderNotify(&NotifyLog::record, &log), kAudioNoErr);
        std::vector<float> l(128), r(128);
        AudioBufferList list;
        list.numberBuffers = 2;
        list.buffers[0] = {1, 512, l.data()};
        list.buffers[1] = {1, 512, r.data()};
        std::uint32_t flags = 0;
        AudioTimeStamp ts;
        EXPECT_EQ(mixer->render(&flags, &ts, 0, 128, &list), kAudioNoErr);
        ASSERT_EQ(log.flags.size(), 2u);
        EXPECT_EQ(log.flags[0], static_cast<std::uint32_t>(kRenderActionPreRender));
        EXPECT_EQ(log.flags[1], c.expectedPost);

        // Too many frames: an error, reported to no notification.
        EXPECT_EQ(mixer->render(&flags, &ts, 0, kMaxFramesPerSlice + 1, &list), kAudioUnitErrTooManyFramesToProcess);
        EXPECT_EQ(mixer->removeRenderNotify(&NotifyLog::record, &log), kAudioNoErr);
        EXPECT_EQ(mixer->removeRenderNotify(&NotifyLog::record, &log), kAudioUnitErrInvalidPropertyValue);
        mixer->render(&flags, &ts, 0, 128, &list);
        EXPECT_EQ(log.flags.size(), 2u);
    }
}

TEST(GraphTest, UnitConfigurationRules) {
    auto mixer = make<MultichannelMixerUnit>(4);
    StreamFormat interleaved = StreamFormat::renderChain();
    interleaved.interleaved = true;
    StreamFormat quad = StreamFormat::renderChain();
    quad.channels = 4;
    EXPECT_EQ(mixer->setStreamFormat(AudioUnitScope::Input, 0, interleaved), kAudioUnitErrFormatNotSupported);
    EXPECT_EQ(mixer->setStreamFormat(AudioUnitScope::Input, 0, quad), kAudioUnitErrFormatNotSupported);
    EXPECT_EQ(mixer->setStreamFormat(AudioUnitScope::Input, 4, StreamFormat::renderChain()), kAudioUnitErrInvalidElement);
    EXPECT_EQ(mixer->setParameter(MultichannelMixerUnit::kVolume, AudioUnitScope::Input, 0, 1.5f),
              kAudioUnitErrInvalidPropertyValue);

    std::uint32_t six = 6;
    EXPECT_EQ(mixer->setProperty(kAudioUnitPropertyElementCount, AudioUnitScope::Input, 0, &six, sizeof six), kAudioNoErr);
    EXPECT_EQ(mixer->elementCount(AudioUnitScope::Input), 6u);
    EXPECT_EQ(mixer->setParameter(MultichannelMixerUnit::kVolume, AudioUnitScope::Input, 5, 0.5f), kAudioNoErr);

    ASSERT_EQ(mixer->initialize(), kAudioNoErr);
    std::uint32_t four = 4;
    EXPECT_EQ(mixer->setProperty(kAudioUnitPropertyElementCount, AudioUnitScope::Input, 0, &four, sizeof four),
              kAudioUnitErrInitialized);
    mixer->uninitialize();
    std::vector<float> l(16);
    AudioBufferList list;
    list.numberBuffers = 1;
    list.buffers[0] = {1, 64, l.data()};
    EXPECT_EQ(mixer->render(nullptr, nullptr, 0, 16, &list), kAudioUnitErrUninitialized);
}

TEST(GraphTest, OutputUnitChannelMapRoutesInputChannels) {
    MixerGraph g;
    StreamFormat quad = StreamFormat::renderChain();
    quad.channels = 4;
    ASSERT_EQ(g.output->setStreamFormat(AudioUnitScope::Output, 0, quad), kAudioNoErr);
    SineSource sine{440.0, 0.5f};
    g.mixer->setRenderCallback(0, sine.slot());
    g.graph.connectSourceNode(g.mixerNode, 0, g.outputNode, 0);
    g.graph.update();
    OfflineRenderer renderer(g.graph, 4);
    ASSERT_TRUE(renderer.prepare());
    EXPECT_EQ(g.output->setChannelMap({-1, 0, 5}), kAudioUnitErrInvalidPropertyValue);
    ASSERT_EQ(g.output->setChannelMap({-1, 0, 1, 0}), kAudioNoErr);
    auto out = renderer.renderToMemory(4410);
    EXPECT_EQ(peakOf(out[0]), 0.0f);
    for (int c = 1; c < 4; ++c) EXPECT_NEAR(test::toneAmplitude(out[c], 440.0), 0.5, 2e-3) << c;
}

}  // namespace
}  // namespace mixlo
