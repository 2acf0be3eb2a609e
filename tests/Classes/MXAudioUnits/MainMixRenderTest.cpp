// SPDX-License-Identifier: GPL-3.0-or-later
// The main mix rendered offline through the graph: decks as sine sources on
// the matrix mixer's buses, the main mixer's matrix, the limiter on the
// mixer's output, and the output unit.
#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <vector>

#include "Classes/MXAudioUnits/MXGraph.h"
#include "Classes/MXAudioUnits/MXMainMixer.h"
#include "Classes/MXAudioUnits/QOLimiter.h"
#include "platform/audio/OfflineRenderer.h"
#include "platform/audio/OutputUnit.h"
#include "platform/audio/RenderThread.h"
#include "platform/audio/units/MatrixMixerUnit.h"
#include "tests/support/SignalMeasure.h"
#include "tests/support/SignalSources.h"

namespace mixlo {
namespace {

using test::decibels;
using test::SineSource;
using test::toneAmplitude;

const float kCeiling = std::pow(10.0f, -1.0f / 20.0f);
constexpr auto kSecond = static_cast<std::uint64_t>(kSessionSampleRate);

struct MainMix {
    MainMix(SineSource deck1, SineSource deck2) : deck1(deck1), deck2(deck2) {
        StreamFormat quad = StreamFormat::renderChain();
        quad.channels = 4;
        output->setStreamFormat(AudioUnitScope::Input, 0, quad);
        graph.connectSourceNode(mixerNode, 0, outputNode, 0);
        graph.update();
        this->mixerUnit->setRenderCallback(0, this->deck1.slot());
        this->mixerUnit->setRenderCallback(1, this->deck2.slot());
        mixer->setInitialVolumes();
        mixer->setPreCueingPossible(true);
        mixer->setPreCueVolume(1.0f);
        limiter->setEnabled(true);
        limiter->setMultiChannelOutput(true);
        limiter->addToAudioUnit(mixerUnit.get());
    }
    ~MainMix() { limiter->removeFromAudioUnit(mixerUnit.get()); }

    // Renders, dropping the first slice (gains ramp in over it).
    std::vector<std::vector<float>> render(std::uint64_t frames) {
        EXPECT_TRUE(renderer.prepare());
        renderer.renderToMemory(kIOBufferFrames);
        return renderer.renderToMemory(frames);
    }

    SineSource deck1, deck2;
    MXGraph graph;
    Ref<OutputUnit> output = make<OutputUnit>();
    Ref<MatrixMixerUnit> mixerUnit = make<MatrixMixerUnit>();
    AUNode outputNode = graph.addNode(output);
    AUNode mixerNode = graph.addNode(mixerUnit);
    Ref<MXMainMixer> mixer = MXMainMixer::initWithAudioUnit(mixerUnit);
    Ref<QOLimiter> limiter = QOLimiter::initWithFormat(StreamFormat::renderChain(), kMaxFramesPerSlice);
    OfflineRenderer renderer{graph, 4};
};

TEST(MainMixRender, WorkedExampleGainsOnTheMainAndCuePairs) {
    const float minus6dB = 0.5f;
    MainMix mix({440.0, minus6dB}, {1000.0, minus6dB});
    mix.mixer->setMasterCrossfadeStyle(3);
    mix.mixer->setMasterCrossfade(0.25f);
    mix.mixer->setTurntable2InputVolume(0.8f);
    mix.mixer->setIsPrecueing2(true);
    mix.mixer->setPreCueMix(0.25f);

    RenderThread::resetCounters();
    auto out = mix.render(kSecond);  // whole cycles of both tones
    EXPECT_EQ(RenderThread::counters(), RenderThread::Counters{});

    struct Expectation {
        int channel;
        double frequency;
        double ratio;
    };
    const Expectation expected[] = {
        {0, 440.0, 0.9239}, {1, 440.0, 0.9239}, {0, 1000.0, 0.1959}, {1, 1000.0, 0.1959},
        {2, 440.0, 0.1155}, {3, 440.0, 0.1155}, {2, 1000.0, 1.0},    {3, 1000.0, 1.0},
    };
    for (const auto& e : expected) {
        const double ratio = toneAmplitude(out[e.channel], e.frequency) / minus6dB;
        EXPECT_NEAR(decibels(ratio), decibels(e.ratio), 0.05)
            << "output " << e.channel << " at " << e.frequency << " Hz: " << ratio;
    }
}

TEST(MainMixRender, LimiterHoldsTwoFullScaleDecksBelowTheCeiling) {
    MainMix mix({440.0, 1.0f}, {1000.0, 1.0f});
    mix.mixer->setMasterCrossfadeStyle(1);  // both decks full in the middle
    mix.mixer->setPreCueMix(0.5f);          // and in the headphones
    auto out = mix.render(kSecond);
    for (int c = 0; c < 4; ++c) {
        EXPECT_LE(test::peak(out[c]), kCeiling) << c;
        EXPECT_GT(test::peak(out[c]), 0.8f * kCeiling) << c;
    }
}

TEST(MainMixRender, DisabledLimiterLeavesTheMixBitExact) {
    auto renderWith = [](bool limiterAttached) {
        MainMix mix({440.0, 1.0f}, {1000.0, 1.0f});
        mix.mixer->setMasterCrossfadeStyle(1);
        mix.mixer->setPreCueMix(0.5f);
        mix.limiter->setEnabled(false);
        if (!limiterAttached) mix.limiter->removeFromAudioUnit(mix.mixerUnit.get());
        return mix.render(kSecond / 4);
    };
    auto withLimiter = renderWith(true);
    auto without = renderWith(false);
    EXPECT_GT(test::peak(without[0]), 1.5f);  // the mix itself clips
    EXPECT_EQ(withLimiter, without);
}

TEST(MainMixRender, SplitOutputLimitsMasterAndCueEachOnItsOwn) {
    // Master (left): a full-scale deck 1; cue (right): deck 2 at -6 dB.
    for (bool split : {false, true}) {
        MainMix mix({440.0, 1.0f}, {1000.0, 0.5f});
        mix.mixer->setMasterCrossfade(0.0f);
        mix.mixer->setIsPrecueing2(true);
        mix.mixer->setPreCueMix(0.0f);
        mix.mixer->setSplitOutputMode(true);
        mix.limiter->setMultiChannelOutput(false);
        mix.limiter->setUseSplitOutput(split);
        // 1 s to settle the release, then whole cycles of both tones.
        mix.render(kSecond);
        auto out = mix.renderer.renderToMemory(kSecond);
        EXPECT_LE(test::peak(out[0]), kCeiling);
        EXPECT_LT(toneAmplitude(out[0], 1000.0), 1e-3);  // the cue stays out of the master
        const double cue = toneAmplitude(out[1], 1000.0);
        if (split)
            EXPECT_NEAR(decibels(cue / 0.5), 0.0, 0.05) << "cue ducked by the master: " << cue;
        else
            EXPECT_LT(cue, 0.5 * 0.95) << "linked limiting ducks the cue with the master";
        EXPECT_EQ(test::peak(out[2]), 0.0f);
        EXPECT_EQ(test::peak(out[3]), 0.0f);
    }
}

}  // namespace
}  // namespace mixlo
