// SPDX-License-Identifier: GPL-3.0-or-later
#include <gtest/gtest.h>

#include <atomic>
#include <functional>
#include <future>
#include <memory>
#include <mutex>
#include <thread>

#include "platform/audio/AudioGraph.h"
#include "platform/audio/MultichannelMixerUnit.h"
#include "platform/audio/OfflineRenderer.h"
#include "platform/audio/OutputUnit.h"
#include "platform/audio/RenderThread.h"
#include "platform/runtime/Log.h"
#include "tests/support/SignalMeasure.h"
#include "tests/support/SignalSources.h"

namespace mixlo {
namespace {

using test::SineSource;

struct MixerGraph {
    AudioGraph graph;
    Ref<OutputUnit> output = make<OutputUnit>();
    Ref<MultichannelMixerUnit> mixer = make<MultichannelMixerUnit>(4);
    AUNode outputNode = graph.addNode(output);
    AUNode mixerNode = graph.addNode(mixer);
};

// One 128-frame stereo slice: two channel buffers and the list that points at them.
struct StereoSlice {
    std::vector<float> l = std::vector<float>(128), r = std::vector<float>(128);
    AudioBufferList list;
    StereoSlice() {
        list.numberBuffers = 2;
        list.buffers[0] = {1, 512, l.data()};
        list.buffers[1] = {1, 512, r.data()};
    }
    StereoSlice(const StereoSlice&) = delete;
    StereoSlice& operator=(const StereoSlice&) = delete;
};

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
    auto out = renderer.renderToMemory(static_cast<std::uint32_t>(framesFromSeconds(1)));
    EXPECT_EQ(RenderThread::counters(), RenderThread::Counters{});
    for (const auto& channel : out) {
        EXPECT_NEAR(test::toneAmplitude(channel, 440.0), 0.5, 1e-3);
        EXPECT_NEAR(test::toneAmplitude(channel, 1000.0), 0.125, 1e-3);
    }

    // Disconnecting silences the output once the change is published.
    ASSERT_TRUE(g.graph.disconnectInput(0, g.outputNode));
    EXPECT_GT(test::peak(renderer.renderToMemory(256)[0]), 0.1f);
    ASSERT_TRUE(g.graph.update());
    EXPECT_EQ(test::peak(renderer.renderToMemory(256)[0]), 0.0f);
}

TEST(GraphTest, ConnectionsAreCheckedAndFailuresLogged) {
    MixerGraph g;
    std::vector<std::string> lines;
    LogSink previous = setLogSink([&](const std::string& line) { lines.push_back(line); });
    EXPECT_FALSE(g.graph.connectSourceNode(g.mixerNode, 0, 99, 0));
    EXPECT_FALSE(g.graph.connectSourceNode(g.mixerNode, 1, g.outputNode, 0));  // the mixer has one output bus
    EXPECT_FALSE(g.graph.connectSourceNode(g.mixerNode, 0, g.outputNode, 3));
    EXPECT_FALSE(g.graph.disconnectInput(0, g.outputNode));  // nothing connected
    setLogSink(previous);
    EXPECT_EQ(lines.size(), 4u);
    for (const auto& line : lines) EXPECT_NE(line.find("AudioGraph.cpp:"), std::string::npos) << line;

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

AudioStatus failingSource(void*, std::uint32_t*, const AudioTimeStamp*, std::uint32_t, std::uint32_t,
                          AudioBufferList*) {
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
        StereoSlice slice;
        std::uint32_t flags = 0;
        AudioTimeStamp ts;
        EXPECT_EQ(mixer->render(&flags, &ts, 0, 128, &slice.list), kAudioNoErr);
        ASSERT_EQ(log.flags.size(), 2u);
        EXPECT_EQ(log.flags[0], static_cast<std::uint32_t>(kRenderActionPreRender));
        EXPECT_EQ(log.flags[1], c.expectedPost);

        // Too many frames: an error, reported to no notification.
        EXPECT_EQ(mixer->render(&flags, &ts, 0, kMaxFramesPerSlice + 1, &slice.list),
                  kAudioUnitErrTooManyFramesToProcess);
        EXPECT_EQ(mixer->removeRenderNotify(&NotifyLog::record, &log), kAudioNoErr);
        EXPECT_EQ(mixer->removeRenderNotify(&NotifyLog::record, &log), kAudioUnitErrInvalidPropertyValue);
        mixer->render(&flags, &ts, 0, 128, &slice.list);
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
    EXPECT_EQ(mixer->setStreamFormat(AudioUnitScope::Input, 4, StreamFormat::renderChain()),
              kAudioUnitErrInvalidElement);
    EXPECT_EQ(mixer->setParameter(MultichannelMixerUnit::kVolume, AudioUnitScope::Input, 0, 1.5f),
              kAudioUnitErrInvalidPropertyValue);

    std::uint32_t six = 6;
    EXPECT_EQ(mixer->setProperty(kAudioUnitPropertyElementCount, AudioUnitScope::Input, 0, &six, sizeof six),
              kAudioNoErr);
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
    EXPECT_EQ(test::peak(out[0]), 0.0f);
    for (int c = 1; c < 4; ++c) EXPECT_NEAR(test::toneAmplitude(out[c], 440.0), 0.5, 2e-3) << c;
}

}  // namespace

// Leaves a callback cell's write half done, as a writer preempted between
// its two sequence steps does: the sequence odd and, for a torn read to
// show, only the new proc stored.
class AudioUnitTestAccess {
public:
    static void beginCallbackWrite(AudioUnit& unit, std::uint32_t bus, RenderCallbackSlot to) {
        beginWrite(unit.callbacks_[bus], to);
    }
    static void endCallbackWrite(AudioUnit& unit, std::uint32_t bus, RenderCallbackSlot to) {
        endWrite(unit.callbacks_[bus], to);
    }
    static void beginNotificationWrite(AudioUnit& unit, RenderCallbackSlot to) {
        beginWrite(unit.notifications_[0], to);
    }
    static void endNotificationWrite(AudioUnit& unit, RenderCallbackSlot to) { endWrite(unit.notifications_[0], to); }

private:
    static void beginWrite(AudioUnit::CallbackCell& cell, RenderCallbackSlot to) {
        cell.sequence.fetch_add(1);
        cell.proc.store(to.proc);
    }
    static void endWrite(AudioUnit::CallbackCell& cell, RenderCallbackSlot to) {
        cell.proc.store(to.proc);
        cell.context.store(to.context);
        cell.sequence.fetch_add(1);
    }
};

namespace {

// Renders one slice of a mixer on a thread marked as rendering; answers
// the peak of its left channel, or -1 when the render did not come back
// (it is then left running until `release` lets it finish).
float renderedPeak(MultichannelMixerUnit& mixer, const std::function<void()>& release) {
    StereoSlice slice;
    std::promise<void> done;
    std::thread render([&] {
        RenderThread::Scope scope;
        std::uint32_t flags = 0;
        AudioTimeStamp ts;
        mixer.render(&flags, &ts, 0, 128, &slice.list);
        done.set_value();
    });
    const bool returned = done.get_future().wait_for(std::chrono::seconds(10)) == std::future_status::ready;
    if (!returned) release();
    render.join();
    return returned ? test::peak(slice.l) : -1.0f;
}

// A writer stuck in the middle of replacing a callback never holds the
// render up: the render uses the callback from before the write (or none,
// when a write it never saw came in between, whose replaced callback may be
// gone already) and counts the stale read.
TEST(GraphTest, CallbackWriterStuckMidwayNeverHoldsTheRenderUp) {
    SineSource a{1000.0, 0.5f}, b{1000.0, 0.25f}, c{1000.0, 0.125f};
    struct Case {
        const char* name;
        bool unseenWriteBefore;
        float peakWhileStuck;
    } cases[] = {
        {"the render read the value being replaced", false, 0.5f},
        {"a finished write the render never saw", true, 0.0f},
    };
    for (const Case& k : cases) {
        SCOPED_TRACE(k.name);
        auto mixer = make<MultichannelMixerUnit>(2);
        ASSERT_EQ(mixer->initialize(), kAudioNoErr);
        ASSERT_EQ(mixer->setRenderCallback(0, a.slot()), kAudioNoErr);
        EXPECT_NEAR(renderedPeak(*mixer, [] {}), 0.5f, 0.01f);
        if (k.unseenWriteBefore) {
            ASSERT_EQ(mixer->setRenderCallback(0, b.slot()), kAudioNoErr);
        }
        const std::uint64_t stale = mixer->staleCallbackReads();
        AudioUnitTestAccess::beginCallbackWrite(*mixer, 0, c.slot());
        const float peak = renderedPeak(*mixer, [&] { AudioUnitTestAccess::endCallbackWrite(*mixer, 0, c.slot()); });
        ASSERT_GE(peak, 0.0f) << "the render waited for the writer";
        EXPECT_NEAR(peak, k.peakWhileStuck, 0.01f);
        EXPECT_EQ(mixer->staleCallbackReads(), stale + 1);
        AudioUnitTestAccess::endCallbackWrite(*mixer, 0, c.slot());
        EXPECT_NEAR(renderedPeak(*mixer, [] {}), 0.125f, 0.01f);
        EXPECT_EQ(mixer->staleCallbackReads(), stale + 1);
        EXPECT_EQ(mixer->renderCallback(0).context, c.slot().context);
    }
}

TEST(GraphTest, NotificationWriterStuckMidwayKeepsTheOldNotification) {
    auto mixer = make<MultichannelMixerUnit>(2);
    ASSERT_EQ(mixer->initialize(), kAudioNoErr);
    NotifyLog log;
    log.flags.reserve(16);
    ASSERT_EQ(mixer->addRenderNotify(&NotifyLog::record, &log), kAudioNoErr);
    ASSERT_GE(renderedPeak(*mixer, [] {}), 0.0f);
    ASSERT_EQ(log.flags.size(), 2u);
    AudioUnitTestAccess::beginNotificationWrite(*mixer, {});
    ASSERT_GE(renderedPeak(*mixer, [&] { AudioUnitTestAccess::endNotificationWrite(*mixer, {}); }), 0.0f);
    EXPECT_EQ(log.flags.size(), 4u);  // before and after the render, as before the write began
    EXPECT_EQ(mixer->staleCallbackReads(), 2u);
    AudioUnitTestAccess::endNotificationWrite(*mixer, {});
    ASSERT_GE(renderedPeak(*mixer, [] {}), 0.0f);
    EXPECT_EQ(log.flags.size(), 4u);
}

// Callbacks replaced on one thread while another renders: each replaced
// source is destroyed as soon as setRenderCallback returns, so a render that
// still used one would read freed memory (the sanitizer stops it).
TEST(GraphTest, CallbacksReplacedWhileRenderingAreNeverUsedAfterTheyAreGone) {
    static std::atomic<int> deadUsed{0};
    struct Source {
        std::uint64_t alive = 0x600dull;
        static AudioStatus render(void* context, std::uint32_t*, const AudioTimeStamp*, std::uint32_t,
                                  std::uint32_t frames, AudioBufferList* data) {
            auto* self = static_cast<Source*>(context);
            if (self->alive != 0x600dull) deadUsed.fetch_add(1);
            for (std::uint32_t c = 0; c < data->numberBuffers; ++c)
                for (std::uint32_t i = 0; i < frames; ++i) data->channel(c)[i] = 0.25f;
            return kAudioNoErr;
        }
        ~Source() { alive = 0; }
    };
    auto mixer = make<MultichannelMixerUnit>(2);
    ASSERT_EQ(mixer->initialize(), kAudioNoErr);
    std::atomic<bool> stop{false};
    std::thread render([&] {
        RenderThread::Scope scope;
        StereoSlice slice;
        while (!stop.load()) {
            std::uint32_t flags = 0;
            AudioTimeStamp ts;
            mixer->render(&flags, &ts, 0, 128, &slice.list);
        }
    });
    auto current = std::make_unique<Source>();
    for (int i = 0; i < 5000; ++i) {
        auto next = std::make_unique<Source>();
        ASSERT_EQ(mixer->setRenderCallback(i % 2, {&Source::render, next.get()}), kAudioNoErr);
        ASSERT_EQ(mixer->setRenderCallback(1 - i % 2, {}), kAudioNoErr);
        current = std::move(next);
    }
    stop.store(true);
    render.join();
    EXPECT_EQ(deadUsed.load(), 0);
}

}  // namespace
}  // namespace mixlo
