// SPDX-License-Identifier: GPL-3.0-or-later
#include <gtest/gtest.h>

#include "Classes/App/Support/PackedArray.h"

namespace mixlo {
namespace {

using namespace PackedArray;

TEST(PackedArrayWriters, WriteTheStoredLayouts) {
    Data floats;
    appendFloat(floats, 1.0f);
    appendFloat(floats, -2.5f);
    EXPECT_EQ(floats, (Data{0x3F, 0x80, 0x00, 0x00, 0xC0, 0x20, 0x00, 0x00}));
    EXPECT_TRUE(replaceFloat(floats, 0.5f, 1));
    EXPECT_EQ(floatsArray(floats), (std::vector<float>{1.0f, 0.5f}));
    EXPECT_FALSE(replaceFloat(floats, 3.0f, 2));  // one past the end
    EXPECT_EQ(countOfFloat(floats), 2u);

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
    EXPECT_TRUE(replaceUnsignedChar(bytes, 9, 0));
    EXPECT_FALSE(replaceUnsignedChar(bytes, 9, 1));
    EXPECT_EQ(bytes, Data{9});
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
