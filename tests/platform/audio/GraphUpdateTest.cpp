// SPDX-License-Identifier: GPL-3.0-or-later
#include <gtest/gtest.h>

#include <atomic>

#include "platform/audio/AudioGraph.h"
#include "platform/audio/MultichannelMixerUnit.h"
#include "platform/audio/NullAudioDevice.h"
#include "platform/audio/OutputUnit.h"
#include "platform/audio/RenderThread.h"
#include "platform/runtime/Log.h"
#include "platform/runtime/NotificationCenter.h"
#include "platform/runtime/RunLoop.h"
#include "tests/support/SignalSources.h"

namespace mixlo {
namespace {

// Left channel: a frame counter; right channel: silence.
AudioStatus counterOnLeft(void* context, std::uint32_t* flags, const AudioTimeStamp* ts, std::uint32_t bus,
                          std::uint32_t frames, AudioBufferList* data) {
    test::CounterSource::render(context, flags, ts, bus, frames, data);
    for (std::uint32_t i = 0; i < frames; ++i) data->channel(1)[i] = 0.0f;
    return kAudioNoErr;
}

// Left channel: silence; right channel: a sine.
AudioStatus sineOnRight(void* context, std::uint32_t* flags, const AudioTimeStamp* ts, std::uint32_t bus,
                        std::uint32_t frames, AudioBufferList* data) {
    test::SineSource::render(context, flags, ts, bus, frames, data);
    for (std::uint32_t i = 0; i < frames; ++i) data->channel(0)[i] = 0.0f;
    return kAudioNoErr;
}

// Checks, after each render of the mixer, that its left channel continues the counter.
struct ContinuityCheck {
    std::uint64_t frame = 0;
    std::atomic<std::uint64_t> slices{0};
    std::atomic<std::uint64_t> glitches{0};

    static AudioStatus check(void* context, std::uint32_t* flags, const AudioTimeStamp*, std::uint32_t,
                             std::uint32_t frames, AudioBufferList* data) {
        if (!(*flags & kRenderActionPostRender)) return kAudioNoErr;
        auto* self = static_cast<ContinuityCheck*>(context);
        const float* left = data->channel(0);
        for (std::uint32_t i = 0; i < frames; ++i) {
            float expected = static_cast<float>((self->frame + i) % 65536) / 65536.0f;
            if (left[i] != expected) {
                self->glitches.fetch_add(1, std::memory_order_relaxed);
                break;
            }
        }
        self->frame += frames;
        self->slices.fetch_add(1, std::memory_order_relaxed);
        return kAudioNoErr;
    }
};

TEST(GraphUpdateTest, ConnectionChangesWhileRenderingNeverGlitchOtherBuses) {
    AudioGraph graph;
    auto output = make<OutputUnit>();
    auto mixer = make<MultichannelMixerUnit>(4);
    auto toggled = make<MultichannelMixerUnit>(2);
    AUNode outputNode = graph.addNode(output);
    AUNode mixerNode = graph.addNode(mixer);
    AUNode toggledNode = graph.addNode(toggled);
    test::CounterSource counter;
    test::SineSource sine{1000.0, 0.5f};
    mixer->setRenderCallback(0, {&counterOnLeft, &counter});
    toggled->setRenderCallback(0, {&sineOnRight, &sine});
    ContinuityCheck continuity;
    mixer->addRenderNotify(&ContinuityCheck::check, &continuity);
    graph.connectSourceNode(mixerNode, 0, outputNode, 0);
    ASSERT_TRUE(graph.update());

    graph.setDevice(make<NullAudioDevice>(2, kIOBufferFrames, false));
    RenderThread::resetCounters();
    ASSERT_TRUE(graph.start());
    for (int i = 0; i < 1000; ++i) {
        ASSERT_TRUE(graph.connectSourceNode(toggledNode, 0, mixerNode, 1));
        ASSERT_TRUE(graph.update());
        ASSERT_TRUE(graph.disconnectInput(1, mixerNode));
        ASSERT_TRUE(graph.update());
    }
    // Removing a node while rendering is safe too: its unit outlives the snapshots that reach it.
    graph.connectSourceNode(toggledNode, 0, mixerNode, 1);
    graph.update();
    ASSERT_TRUE(graph.removeNode(toggledNode));
    toggled = nullptr;
    ASSERT_TRUE(graph.update());
    ASSERT_TRUE(graph.stop());

    EXPECT_GE(continuity.slices.load(), 2000u);
    EXPECT_EQ(continuity.glitches.load(), 0u);
    EXPECT_EQ(RenderThread::counters(), RenderThread::Counters{});
}

// A device that says it runs but never pulls: the render side never takes a change.
class StalledDevice : public AudioDevice {
public:
    bool start(AudioRenderSource*, Ref<Error>*) override { return running_ = true; }
    void stop() override { running_ = false; }
    bool isRunning() const override { return running_; }
    std::string name() const override { return "stalled"; }
    std::uint32_t outputChannelCount() const override { return 2; }
    std::uint32_t bufferFrames() const override { return 128; }

private:
    bool running_ = false;
};

TEST(GraphUpdateTest, UpdateGivesUpAfterFiveSecondsAndReportsIt) {
    setMainThreadToCurrent();
    auto graph = make<AudioGraph>();
    graph->addNode(make<OutputUnit>());
    graph->setDevice(make<StalledDevice>());
    ASSERT_TRUE(graph->start());
    std::vector<std::string> lines;
    LogSink previous = setLogSink([&](const std::string& line) { lines.push_back(line); });
    int posted = 0;
    auto observer = NotificationCenter::defaultCenter().addObserver(
        AudioGraph::kUpdateTimedOutNotification, graph.get(), [&](const Notification&) { ++posted; });
    EXPECT_FALSE(graph->update());
    setLogSink(previous);
    EXPECT_EQ(lines, std::vector<std::string>{"Unknown error updating graph"});
    EXPECT_EQ(posted, 0);  // delivered through the main loop, not on the spot
    EXPECT_TRUE(RunLoop::main().runUntil([&] { return posted == 1; }, 2.0));
    graph->stop();
}

}  // namespace
}  // namespace mixlo
