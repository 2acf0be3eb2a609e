// SPDX-License-Identifier: GPL-3.0-or-later
#include <gtest/gtest.h>

#include "Classes/App/Support/PackedArray.h"
#include "Classes/App/Support/PackedArrayReader.h"
#include "Classes/App/Support/QOMutableData.h"

namespace mixlo {
namespace {

TEST(PackedArrayReaderTest, ReadsDataAndGrowingBuffersAlike) {
    Data bytes = PackedArray::dataWithFloatsArray({0.5f, -2.0f});
    PackedArray::appendRGB565(bytes, 1, 0, 0);  // ten bytes: two floats, five colours
    Ref<QOMutableData> buffer = QOMutableData::withData(bytes);
    for (const Value& source : {Value(bytes), Value(buffer)}) {
        PackedArrayReader reader(source);
        EXPECT_EQ(reader.countOfFloat(), 2u);
        EXPECT_EQ(reader.countOfRGB565Colors(), 5u);
        EXPECT_EQ(reader.countOfUnsignedChar(), 10u);
        float f = 7;
        EXPECT_TRUE(reader.floatAtIndex(1, f));
        EXPECT_EQ(f, -2.0f);
        float r = 0, g = 1, b = 1;
        EXPECT_TRUE(reader.rgb565AtIndex(4, r, g, b));
        EXPECT_EQ(r, 248.0f / 255.0f);
        EXPECT_EQ(g, 0.0f);
        // Past the count: false, the output untouched.
        f = 7;
        EXPECT_FALSE(reader.floatAtIndex(2, f));
        EXPECT_EQ(f, 7.0f);
        std::uint8_t byte = 9;
        EXPECT_FALSE(reader.unsignedCharAtIndex(10, byte));
        EXPECT_FALSE(reader.unsignedCharAtIndex(SIZE_MAX, byte));
        EXPECT_EQ(byte, 9);
    }
}

TEST(PackedArrayReaderTest, TheCountIsTakenOnceWhileTheBufferGrows) {
    Ref<QOMutableData> buffer = QOMutableData::withUnsignedCharCapacity(8);
    buffer->appendUnsignedChar(1);
    PackedArrayReader reader{Value(buffer)};
    buffer->appendUnsignedChar(2);
    EXPECT_EQ(reader.countOfUnsignedChar(), 1u);
    std::uint8_t byte = 0;
    EXPECT_FALSE(reader.unsignedCharAtIndex(1, byte));
    EXPECT_EQ(PackedArrayReader(Value(buffer)).countOfUnsignedChar(), 2u);
}

TEST(PackedArrayReaderTest, AnythingButAnArrayReadsAsEmpty) {
    for (const Value& v : {Value(), Value("text"), Value(3.0f), Value(Dictionary{})})
        EXPECT_TRUE(PackedArrayReader(v).isEmpty());
}

}  // namespace
}  // namespace mixlo
