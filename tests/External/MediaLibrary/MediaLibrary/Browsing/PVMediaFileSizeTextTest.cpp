// SPDX-License-Identifier: GPL-3.0-or-later
#include <gtest/gtest.h>

#include "External/MediaLibrary/MediaLibrary/Browsing/PVMediaFileSizeText.h"

namespace mixlo {
namespace {

TEST(PVMediaFileSizeText, DecimalUnitsWithTheDigitsOfEachUnit) {
    const std::pair<std::int64_t, const char*> cases[] = {
        {0, "Zero KB"},
        {-5, "Zero KB"},
        {1, "1 byte"},
        {999, "999 bytes"},
        {1000, "1 KB"},
        {1499, "1 KB"},
        {1500, "2 KB"},
        {999'499, "999 KB"},
        {999'500, "1 MB"},  // rounds up into the next unit, never "1000 KB"
        {3'240'000, "3.2 MB"},
        {10'000'000, "10 MB"},
        {999'960'000, "1 GB"},
        {1'250'000'000, "1.25 GB"},
        {1'200'000'000, "1.2 GB"},
        {INT64_MAX, "9223.37 PB"},
    };
    for (const auto& [bytes, text] : cases) EXPECT_EQ(fileSizeText(bytes), text) << bytes;
}

}  // namespace
}  // namespace mixlo
