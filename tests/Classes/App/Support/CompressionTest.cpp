// SPDX-License-Identifier: GPL-3.0-or-later
#include <gtest/gtest.h>

#include "Classes/App/Support/Compression.h"

namespace mixlo {
namespace {

TEST(Compression, RoundTripsAndRefusesDamagedStreams) {
    Data data(100000);
    for (std::size_t i = 0; i < data.size(); ++i) data[i] = static_cast<std::uint8_t>(i * 7 % 251);
    auto packed = compressedData(data);
    ASSERT_TRUE(packed);
    ASSERT_GE(packed->size(), 2u);
    EXPECT_EQ((*packed)[0], 0x78);
    EXPECT_EQ((*packed)[1], 0x9C);
    EXPECT_EQ(decompressedData(*packed), data);
    EXPECT_EQ(decompressedData(Data{}), Data{});

    Data truncated(packed->begin(), packed->begin() + static_cast<std::ptrdiff_t>(packed->size() / 2));
    EXPECT_FALSE(decompressedData(truncated));
    Data garbage = {0x00, 0x01, 0x02, 0x03, 0x00, 0xFF};
    EXPECT_FALSE(decompressedData(garbage));
}

// A few kilobytes that claim tens of megabytes stop at the limit.
TEST(Compression, InflatesNoFurtherThanTheLimit) {
    const Data zeros(32u << 20, 0);
    auto bomb = compressedData(zeros);
    ASSERT_TRUE(bomb);
    EXPECT_LT(bomb->size(), 64u << 10);
    EXPECT_FALSE(decompressedData(*bomb, 1u << 20));
    EXPECT_FALSE(decompressedData(*bomb, zeros.size() - 1));
    auto exact = decompressedData(*bomb, zeros.size());
    ASSERT_TRUE(exact);
    EXPECT_EQ(exact->size(), zeros.size());
}

}  // namespace
}  // namespace mixlo
