// SPDX-License-Identifier: GPL-3.0-or-later
// The capture reader takes files from outside: damaged or hostile ones give an error, never a crash.
#include <gtest/gtest.h>

#include <cstdint>
#include <string>

#include "tests/support/XwdImage.h"

namespace mixlo::test {
namespace {

enum Field {
    kHeaderSize = 0,
    kVersion = 1,
    kFormat = 2,
    kDepth = 3,
    kWidth = 4,
    kHeight = 5,
    kByteOrder = 7,
    kBitsPerPixel = 11,
    kBytesPerLine = 12,
    kVisual = 13,
    kRed = 14,
    kGreen = 15,
    kBlue = 16,
    kColors = 19
};

// A 3x2 capture as xwd writes it: header, window name, two colour entries, least significant byte first.
struct Capture {
    std::uint32_t fields[25] = {};
    std::string name = "w";
    std::uint32_t colors = 2;
    Capture() {
        fields[kVersion] = 7;
        fields[kFormat] = 2;
        fields[kDepth] = 24;
        fields[kWidth] = 3;
        fields[kHeight] = 2;
        fields[kByteOrder] = 0;
        fields[kBitsPerPixel] = 32;
        fields[kBytesPerLine] = 12;
        fields[kVisual] = 4;
        fields[kRed] = 0xff0000;
        fields[kGreen] = 0xff00;
        fields[kBlue] = 0xff;
        fields[kColors] = colors;
    }
    std::string bytes() {
        std::string out;
        auto put = [&](std::uint32_t v) {
            for (int s = 24; s >= 0; s -= 8) out += char(v >> s & 0xff);
        };
        if (!fields[kHeaderSize]) fields[kHeaderSize] = std::uint32_t(100 + name.size() + 1);
        for (auto f : fields) put(f);
        out += name + '\0';
        out += std::string(12 * colors, '\x55');
        for (int i = 0; i < 6; ++i) {
            std::uint32_t pixel = 0x102030u * std::uint32_t(i + 1);
            for (int s = 0; s < 32; s += 8) out += char(pixel >> s & 0xff);
        }
        return out;
    }
};

TEST(XwdImage, ReadsATrueColourCapture) {
    Capture c;
    XwdImage image = XwdImage::parse(c.bytes());
    ASSERT_TRUE(image.ok()) << image.error();
    EXPECT_EQ(image.width(), 3);
    EXPECT_EQ(image.height(), 2);
    EXPECT_EQ(image.rgb(0, 0), (std::array<int, 3>{0x10, 0x20, 0x30}));
    EXPECT_EQ(image.rgb(2, 1), (std::array<int, 3>{0x60, 0xc1, 0x20}));  // 0x102030 * 6 = 0x60c120
    EXPECT_EQ(image.rgb(3, 0), (std::array<int, 3>{-1, -1, -1}));
    EXPECT_EQ(image.rgb(0, -1), (std::array<int, 3>{-1, -1, -1}));
}

TEST(XwdImage, RefusesDamagedAndHostileFiles) {
    struct Case {
        const char* what;
        Field field;
        std::uint32_t value;
    } cases[] = {
        {"another version", kVersion, 6},
        {"a header larger than the file", kHeaderSize, 0xfffffff0},
        {"a header smaller than its fields", kHeaderSize, 8},
        {"a bitmap format", kFormat, 1},
        {"a palette visual", kVisual, 3},
        {"16-bit pixels", kBitsPerPixel, 16},
        {"a huge width", kWidth, 0x40000000},
        {"a huge height", kHeight, 0xffffffff},
        {"no pixels", kWidth, 0},
        {"a line shorter than its pixels", kBytesPerLine, 8},
        {"a huge line", kBytesPerLine, 0xffffffff},
        {"colour entries past the end", kColors, 0xffffffff},
        {"more lines than the file holds", kHeight, 3},
        {"a broken colour mask", kGreen, 0xf0f0},
        {"no colour mask", kRed, 0},
    };
    for (const auto& c : cases) {
        Capture capture;
        capture.fields[c.field] = c.value;
        XwdImage image = XwdImage::parse(capture.bytes());
        EXPECT_FALSE(image.ok()) << c.what;
        EXPECT_EQ(image.width(), 0) << c.what;
    }
    std::string whole = Capture().bytes();
    for (std::size_t cut : {std::size_t(0), std::size_t(50), whole.size() - 1}) {
        EXPECT_FALSE(XwdImage::parse(whole.substr(0, cut)).ok()) << "cut at " << cut;
    }
    EXPECT_FALSE(XwdImage::read("/dev/null/none").ok());
}

}  // namespace
}  // namespace mixlo::test
