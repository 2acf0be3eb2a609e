// SPDX-License-Identifier: GPL-3.0-or-later
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "effects/EngineTables.h"
#include "effects/TQChunk.h"
#include "effects/TQDirectFilter.h"
#include "effects/TQGlideTable.h"
#include "effects/TQSystemInfo.h"
#include "effects/TimeParameters.h"
#include "tests/effects/EffectsTestSupport.h"

namespace mixlo {
namespace {

using test::kRate;

std::vector<std::string> names(const DivisionList& list) {
    std::vector<std::string> out;
    for (const auto& e : list.entries) out.push_back(e.name);
    return out;
}

TEST(TimeParameters, FramesAndTexts) {
    TQSystemInfo info(kRate, nullptr);
    EXPECT_EQ(timeParameterFrames(1.0f, 2, info), 0u);
    EXPECT_EQ(timeParameterText(1.0f, 2), " 0 ms");
    EXPECT_EQ(timeParameterFrames(0.0f, 2, info), static_cast<std::uint32_t>(kRate));
    EXPECT_EQ(timeParameterText(0.0f, 2), "1.00 s");
    EXPECT_EQ(timeParameterFrames(0.5f, 0, info), 5512u);  // "1\16"
    EXPECT_EQ(timeParameterText(0.0f, 1), "1\\2P");
    EXPECT_EQ(timeParameterFrames(0.0f, 1, info), 66150u);
    EXPECT_EQ(timeParameterFrames(0.5f, 3, info), 0u);
    EXPECT_EQ(timeParameterText(0.5f, 3), ".");
}

TEST(DivisionLists, PicksAndContents) {
    EXPECT_EQ(straightDivisionList().pick(0.5f).name, "1\\16");
    EXPECT_EQ(barTripletDivisionListWithOff().pick(1.0f).name, "1\\128T");
    EXPECT_EQ(barTripletDivisionListWithOff().count(), 19u);
    EXPECT_EQ(barDivisionListWithOff().count(), 10u);
    EXPECT_EQ(dottedTripletDivisionList().count(), 21u);
    EXPECT_EQ(dottedTripletDivisionListWithOff().count(), 22u);
    EXPECT_EQ(tripletDivisionListWithOff().count(), 15u);
    EXPECT_EQ(straightDivisionListWithOff().count(), 8u);
    EXPECT_NEAR(tripletDivisionList().entries[1].beats, 1.33333332, 1e-12);
    EXPECT_EQ(names(tripletDivisionList())[1], "1\\2T");
}

TEST(DivisionLists, BarLengthRecordDerivesThreeLists) {
    const BarLengthLists& lists = barLengthLists();
    const std::vector<std::string> straight{"bar", "1//2 bar", "1\\4", "1//8", "1//16", "1//32"};
    EXPECT_EQ(names(lists.straight), straight);
    EXPECT_EQ(names(lists.straightWithTriplets), straight);
    EXPECT_EQ(names(lists.straightWithDotted),
              (std::vector<std::string>{"1.5 bars", "bar", "3//4 bar", "1//2 bar", "3//8", "1\\4", "3//16", "1//8",
                                        "3//32", "1//16", "3//64", "1//32"}));
}

TEST(Scales, SnapToScale) {
    EXPECT_EQ(snapToScale(61, 1), 60);
    EXPECT_EQ(snapToScale(66, 4), 66);
    EXPECT_EQ(snapToScale(70, 11), 69);  // between 9 and 12 of the pentatonic
    EXPECT_EQ(snapToScale(60, 0), 60);
    EXPECT_STREQ(scaleName(33), "Spanish 8 tone");
    EXPECT_EQ(snapToScale(61, 99), 61);
}

TEST(Wavetables, SineAndDifferences) {
    const Wavetable& sine = sineWavetable();
    EXPECT_FLOAT_EQ(sine.values[256], 1.0f);
    EXPECT_FLOAT_EQ(sine.values[1024], sine.values[0]);
    for (int i = 0; i < 1024; ++i)
        ASSERT_NEAR(sine.values[static_cast<std::size_t>(i)] + sine.differences[static_cast<std::size_t>(i)],
                    sine.values[static_cast<std::size_t>(i + 1)], 1e-7);
}

TEST(DirectFilter, NormalisedFrequencyAndRowZeroCoefficients) {
    TQSystemInfo info(kRate, nullptr);
    EXPECT_NEAR(TQDirectFilter::hertz(0.5f), 3327.5f, 0.01f);
    EXPECT_NEAR(TQDirectFilter::hertz(0.0f), 20.0f, 1e-4);
    EXPECT_NEAR(TQDirectFilter::hertz(1.0f), 20000.0f, 0.01f);
    EXPECT_EQ(TQDirectFilter::hertz(440.0f), 440.0f);
    TQDirectFilter filter(&info);
    filter.setFilter(0, 0.5f, 0.0f);
    EXPECT_NEAR(filter.coefficient(), 0.39487f, 1e-5);
    EXPECT_NEAR(filter.damping(), 1.60513f, 1e-5);
    // The last rows at full resonance and the top of the range stay inside the tables.
    filter.setFilter(0, 1.0f, 1.0f);
    EXPECT_TRUE(std::isfinite(filter.coefficient()));
    filter.setFilter(2, 30000.0f, 1.0f);
    EXPECT_TRUE(std::isfinite(filter.damping()));
}

TEST(DirectFilter, CombAnswersAnImpulseAfterItsDelay) {
    TQSystemInfo info(kRate, nullptr);
    TQDirectFilter filter(&info);
    filter.setFilter(3, 1000.0f, 0.0f);
    std::vector<float> x(64, 0.0f);
    x[0] = 1.0f;
    filter.processMono(x.data(), 64);
    int first = -1;
    for (int i = 0; i < 64 && first < 0; ++i)
        if (x[static_cast<std::size_t>(i)] != 0.0f) first = i;
    EXPECT_EQ(first, 22);
}

TEST(DirectFilter, CombStaysInsideItsBufferAndBounded) {
    TQSystemInfo info(kRate, nullptr);
    TQDirectFilter filter(&info);
    // Below about 14 Hz the delay would reach past the buffer; full feedback and loud input.
    for (float hz : {2.0f, 5.0f, 13.0f, 0.001f}) {
        filter.setFilter(3, hz, 1.0f);
        EXPECT_LT(filter.combDelay(), info.rateRatio * 1600.0f) << hz;
        std::vector<float> left(4096), right(4096);
        for (std::size_t i = 0; i < left.size(); ++i) left[i] = right[i] = (i % 7) < 3 ? 4.0f : -4.0f;
        filter.processStereo(left.data(), right.data(), 4096);
        for (float y : left) ASSERT_LE(std::fabs(y), 4.0f) << hz;
    }
}

TEST(DirectFilter, SmoothSetGlidesAndRepeatsLeaveItAlone) {
    TQSystemInfo info(kRate, nullptr);
    TQDirectFilter filter(&info);
    filter.setFilter(0, 0.2f, 0.3f);
    float before = filter.coefficient();
    filter.setFilterSmoothly(0, 0.6f, 0.3f, 200);
    std::vector<float> x(100, 0.0f);
    filter.processMono(x.data(), 100);
    float halfway = filter.coefficient();
    EXPECT_GT(halfway, before);
    filter.setFilterSmoothly(0, 0.6f, 0.3f, 200);  // the same settings: the glide goes on
    filter.processMono(x.data(), 100);
    TQDirectFilter target(&info);
    target.setFilter(0, 0.6f, 0.3f);
    EXPECT_FLOAT_EQ(filter.coefficient(), target.coefficient());
    EXPECT_LT(halfway, target.coefficient());
}

TEST(GlideTable, RotateRandomiseChunkAndPaste) {
    TQSystemInfo info(kRate, nullptr);
    TQGlideTable table(&info, 4, 1);
    EXPECT_EQ(info.glideTables.size(), 1u);
    for (std::uint32_t i = 0; i < 4; ++i) table.setStep(i, static_cast<float>(i + 1), 1);
    table.rotateLeft(0, 0);
    EXPECT_EQ((std::vector<float>{table.value(0), table.value(1), table.value(2), table.value(3)}),
              (std::vector<float>{2, 3, 4, 1}));
    EXPECT_EQ(table.glide(0), 0u);
    EXPECT_EQ(table.glide(3), 1u);
    table.rotateRight(0, 0);
    EXPECT_EQ(table.value(0), 1.0f);

    TQGlideTable big(&info, 16, 1);
    big.range = 12;
    big.density = 1.0f;
    big.randomise();
    for (std::uint32_t i = 0; i < 16; ++i) EXPECT_EQ(big.value(i), 0.0f);
    big.density = 0.0f;
    big.randomise();
    for (std::uint32_t i = 0; i < 16; ++i) {
        EXPECT_GE(big.value(i), 0.0f);
        EXPECT_LE(big.value(i), 12.0f);
    }

    TQChunk chunk;
    big.writeChunk(chunk);
    chunk.setPosition(0);
    TQGlideTable copy(&info, 2, 3);
    ASSERT_TRUE(copy.readChunk(chunk, 0));
    ASSERT_EQ(copy.stepCount(), 16u);
    for (std::uint32_t i = 0; i < 16; ++i) EXPECT_EQ(copy.value(i), big.value(i));
    EXPECT_EQ(copy.range, 12.0f);
    // A chunk cut short reads nothing.
    TQChunk cut(std::vector<std::uint8_t>(chunk.bytes().begin(), chunk.bytes().end() - 4));
    EXPECT_FALSE(copy.readChunk(cut, 0));

    table.clipboardKey = 4711;
    table.pasteRange(0, 0);  // no entry yet
    EXPECT_EQ(table.value(0), 1.0f);
    TQGlideTable source(&info, 4, 1);
    source.clipboardKey = 4711;
    for (std::uint32_t i = 0; i < 4; ++i) source.setStep(i, 9.0f, 0);
    source.copyRange(0, 0);
    table.pasteRange(0, 0);
    EXPECT_EQ(table.value(0), 9.0f);
}

}  // namespace
}  // namespace mixlo
