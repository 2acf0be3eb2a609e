// SPDX-License-Identifier: GPL-3.0-or-later
#include <gtest/gtest.h>

#include <cstdint>
#include <limits>
#include <stdexcept>

#include "Classes/App/Support/PackedArray.h"

namespace mixlo {
namespace {

using namespace PackedArray;

TEST(PackedArrayWriters, WriteTheStoredLayouts) {
    Data floats;
    appendFloat(floats, 1.0f);
    appendFloat(floats, -2.5f);
    EXPECT_EQ(floats, (Data{0x3F, 0x80, 0x00, 0x00, 0xC0, 0x20, 0x00, 0x00}));
    replaceFloat(floats, 0.5f, 1);
    EXPECT_EQ(floatsArray(floats), (std::vector<float>{1.0f, 0.5f}));

    Data colors;
    appendRGB565(colors, 1.0f, 0.0f, 0.0f);
    appendRGB565(colors, 0.0f, 1.0f, 1.0f);
    EXPECT_EQ(colors, (Data{0x00, 0xF8, 0xFF, 0x07}));
    float r, g, b;
    rgb565AtIndex(colors, 0, r, g, b);
    EXPECT_FLOAT_EQ(r, 248.0f / 255.0f);
    EXPECT_EQ(g, 0.0f);
    EXPECT_EQ(b, 0.0f);

    Data rgb;
    appendRGBFloat(rgb, 0.25f, 0.5f, 1.0f);
    rgbFloatAtIndex(rgb, 0, r, g, b);
    EXPECT_EQ(std::vector<float>({r, g, b}), (std::vector<float>{0.25f, 0.5f, 1.0f}));

    Data bytes;
    appendUnsignedChar(bytes, 7);
    replaceUnsignedChar(bytes, 9, 0);
    EXPECT_EQ(bytes, Data{9});
}

// A replace at or past the end throws and leaves the buffer as it was.
TEST(PackedArrayWriters, ReplacePastTheEndThrowsAndWritesNothing) {
    Data floats;
    appendFloat(floats, 1.0f);
    appendUnsignedChar(floats, 7);  // a torn tail: 5 bytes hold one whole float
    const Data before = floats;
    EXPECT_THROW(replaceFloat(floats, 3.0f, 1), std::out_of_range);
    EXPECT_THROW(replaceFloat(floats, 3.0f, SIZE_MAX / 2), std::out_of_range);
    EXPECT_EQ(floats, before);
    EXPECT_THROW(replaceUnsignedChar(floats, 9, 5), std::out_of_range);
    EXPECT_EQ(floats, before);
}

// Components outside 0...1 clamp to the nearest end and NaN counts as 0, so
// no field spills into its neighbour; in-range values pack as stored files have them.
TEST(PackedArrayWriters, Rgb565ClampsComponentsAndRepacksEveryValue) {
    const float nan = std::numeric_limits<float>::quiet_NaN();
    const float inf = std::numeric_limits<float>::infinity();
    struct Case {
        float r, g, b;
        std::uint16_t expected;
    } cases[] = {
        {-0.5f, 0.0f, 0.0f, 0x0000}, {0.0f, -1.0f, 0.0f, 0x0000}, {0.0f, 0.0f, -0.01f, 0x0000},
        {2.0f, 0.0f, 0.0f, 0xF800},  {0.0f, 1.5f, 0.0f, 0x07E0},  {0.0f, 0.0f, inf, 0x001F},
        {nan, nan, nan, 0x0000},     {nan, 1.0f, -inf, 0x07E0},   {1.0f, 1.0f, 1.0f, 0xFFFF},
    };
    for (const Case& c : cases) EXPECT_EQ(rgb565(c.r, c.g, c.b), c.expected) << c.r << ' ' << c.g << ' ' << c.b;

    for (std::uint32_t v = 0; v <= 0xFFFF; ++v) {
        const Data one{static_cast<std::uint8_t>(v & 0xFF), static_cast<std::uint8_t>(v >> 8)};
        float r, g, b;
        rgb565AtIndex(one, 0, r, g, b);
        ASSERT_EQ(rgb565(r, g, b), v);
    }
}

// Bulk appends take whole elements only: a torn tail is not copied.
TEST(PackedArrayWriters, BulkAppendsTakeWholeElementsAndRemoveAllKeepsStorage) {
    Data target;
    appendFloatsFromFloatData(target, Data{0x3F, 0x80, 0x00, 0x00, 0x01, 0x02});
    EXPECT_EQ(target.size(), 4u);
    appendRGB565FromRGB565Data(target, Data{0x00, 0xF8, 0x01});
    EXPECT_EQ(target.size(), 6u);
    appendRGBFloatFromRGBFloatData(target, Data(13, 0));
    EXPECT_EQ(target.size(), 18u);
    appendUnsignedCharFromUnsignedCharData(target, Data{1, 2, 3});
    EXPECT_EQ(target.size(), 21u);
    const auto capacity = target.capacity();
    removeAllObjects(target);
    EXPECT_TRUE(isEmpty(target));
    EXPECT_EQ(target.capacity(), capacity);
}

}  // namespace
}  // namespace mixlo
