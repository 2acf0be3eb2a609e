// SPDX-License-Identifier: GPL-3.0-or-later
#include <gtest/gtest.h>

#include <vector>

#include "Classes/MXAudioUnits/MXAbstractProcessingUnit.h"
#include "Classes/MXAudioUnits/MXAudioBufferList.h"
#include "Classes/MXAudioUnits/MXAudioBufferUtilities.h"

namespace mixlo {
namespace {

TEST(BufferUtilitiesTest, GainRampCoversAtMostTheFirst128Frames) {
    struct Case {
        std::uint32_t frames;
        std::uint32_t rampFrames;  // 0: untouched
    };
    for (const Case& c : {Case{256, 128}, Case{128, 128}, Case{10, 10}, Case{2, 2}, Case{1, 0}, Case{0, 0}}) {
        SCOPED_TRACE(c.frames);
        AudioBufferList* list = MXAudioBufferUtilities::allocateCanonicalBufferWithNumFrames(c.frames);
        ASSERT_NE(list, nullptr);
        for (std::uint32_t b = 0; b < 2; ++b) {
            ASSERT_EQ(list->buffers[b].dataByteSize, c.frames * 4);
            for (std::uint32_t i = 0; i < c.frames; ++i) {
                ASSERT_EQ(list->channel(b)[i], 0.0f);
                list->channel(b)[i] = 1.0f;
            }
        }
        MXAudioBufferListApplyGainRamp(list, 0.0f, 1.0f);
        for (std::uint32_t b = 0; b < 2; ++b) {
            for (std::uint32_t i = 0; i < c.frames; ++i) {
                float expected = i < c.rampFrames ? static_cast<float>(i) / static_cast<float>(c.rampFrames - 1) : 1.0f;
                ASSERT_FLOAT_EQ(list->channel(b)[i], expected) << i;
            }
        }
        MXAudioBufferUtilities::deallocateCanonicalBuffer(list);
    }
}

TEST(BufferUtilitiesTest, CopySizeAndZeroWorkOnEveryBuffer) {
    AudioBufferList* a = MXAudioBufferUtilities::allocateCanonicalBufferWithNumFrames(8);
    AudioBufferList* b = MXAudioBufferUtilities::allocateCanonicalBufferWithNumFrames(8);
    for (std::uint32_t c = 0; c < 2; ++c) {
        for (std::uint32_t i = 0; i < 8; ++i) a->channel(c)[i] = static_cast<float>(c * 10 + i);
    }
    MXAudioBufferUtilities::copyBufferSource(a, b, 2, 5, 3);
    for (std::uint32_t c = 0; c < 2; ++c) {
        EXPECT_EQ(b->channel(c)[4], 0.0f);
        EXPECT_EQ(b->channel(c)[5], static_cast<float>(c * 10 + 2));
        EXPECT_EQ(b->channel(c)[7], static_cast<float>(c * 10 + 4));
    }
    MXAudioBufferUtilities::adjustBufferSizeFrames(a, 16);
    EXPECT_EQ(a->buffers[0].dataByteSize, 16u);
    EXPECT_EQ(a->buffers[1].dataByteSize, 16u);
    MXAudioBufferUtilities::bzeroBuffer(a);  // the first 4 frames only
    EXPECT_EQ(a->channel(1)[3], 0.0f);
    EXPECT_EQ(a->channel(1)[4], 14.0f);
    MXAudioBufferUtilities::deallocateCanonicalBuffer(a);
    MXAudioBufferUtilities::deallocateCanonicalBuffer(b);
}

class ConstantUnit : public MXAbstractProcessingUnit {
public:
    using MXAbstractProcessingUnit::MXAbstractProcessingUnit;
    int calls = 0;
    std::int32_t processBuffer(AudioBufferList* buffer, std::uint32_t numFrames, std::uint32_t*, const AudioTimeStamp*,
                               std::uint32_t*) override {
        ++calls;
        for (std::uint32_t i = 0; i < numFrames; ++i) buffer->channel(0)[i] = 0.5f;
        return 7;
    }
};

TEST(ProcessingUnitTest, PullsItsInputUpToTheLargestBlock) {
    auto base = make<MXAbstractProcessingUnit>(StreamFormat::renderChain(), 64);
    auto input = make<ConstantUnit>(StreamFormat::renderChain(), 4096);
    std::vector<float> left(128), right(128);
    AudioBufferList list;
    list.numberBuffers = 2;
    list.buffers[0] = {1, 512, left.data()};
    list.buffers[1] = {1, 512, right.data()};
    std::uint32_t flags = 0, processFlags = 0;
    EXPECT_EQ(base->processBuffer(&list, 64, &flags, nullptr, &processFlags), 0);  // no input yet
    base->setInputProcessor(input);
    EXPECT_EQ(base->processBuffer(&list, 64, &flags, nullptr, &processFlags), 7);
    EXPECT_EQ(left[63], 0.5f);
    EXPECT_EQ(base->processBuffer(&list, 65, &flags, nullptr, &processFlags), -1);
    EXPECT_EQ(input->calls, 1);
}

}  // namespace
}  // namespace mixlo
