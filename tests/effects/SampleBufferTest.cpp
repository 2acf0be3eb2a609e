// SPDX-License-Identifier: GPL-3.0-or-later
#include <gtest/gtest.h>

#include <cstdint>

#include "effects/TQSampleBuffer.h"
#include "effects/TQSystemInfo.h"
#include "platform/audio/RenderThread.h"
#include "tests/effects/EffectsTestSupport.h"

namespace mixlo {
namespace {

TEST(SampleBuffer, GrowKeepsSamplesAndZeroesTheTail) {
    TQSampleBuffer buffer;
    buffer.grow(0);
    EXPECT_EQ(buffer.capacity(), 0u);
    EXPECT_EQ(buffer.data(), nullptr);

    buffer.grow(8);
    for (int i = 0; i < 8; ++i) buffer.data()[i] = static_cast<float>(i + 1);
    buffer.grow(4);  // shrinking the used length keeps capacity and contents
    EXPECT_EQ(buffer.capacity(), 8u);
    EXPECT_EQ(buffer.usedLength(), 4u);
    EXPECT_EQ(buffer.data()[7], 8.0f);
    buffer.grow(8);
    EXPECT_EQ(buffer.data()[5], 6.0f);
    buffer.grow(12);
    EXPECT_EQ(buffer.capacity(), 12u);
    for (int i = 0; i < 8; ++i) EXPECT_EQ(buffer.data()[i], static_cast<float>(i + 1));
    for (int i = 8; i < 12; ++i) EXPECT_EQ(buffer.data()[i], 0.0f);
}

// With room reserved for the slowest tempo, tempo changes on the render
// thread only move the used length.
TEST(SampleBuffer, ReservedForTheSlowestTempoGrowNeverAllocates) {
    TQSystemInfo info(test::kRate, nullptr);
    info.setTempo(45.0);
    TQSampleBuffer buffer;
    buffer.reserve(static_cast<std::uint32_t>(info.samplesPerBeat * 4) + 1);
    RenderThread::resetCounters();
    {
        RenderThread::Scope render;
        for (double tempo : {120.0, 45.0, 180.0, 45.0001, 499.0, 45.0}) {
            info.setTempo(tempo);
            buffer.grow(static_cast<std::uint32_t>(info.samplesPerBeat * 4) + 1);
        }
    }
    EXPECT_EQ(RenderThread::counters(), RenderThread::Counters{});
    EXPECT_EQ(buffer.usedLength(), buffer.capacity());
}

}  // namespace
}  // namespace mixlo
