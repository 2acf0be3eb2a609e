// SPDX-License-Identifier: GPL-3.0-or-later
#include <gtest/gtest.h>

#include <limits>

#include "watch/Messages/PhoneValues.h"

using namespace mixlo;
using namespace mixlo::watch;

namespace {

Dictionary with(Value value) { return Dictionary{{"v", std::move(value)}}; }

TEST(PhoneValues, NumbersReadAsZeroWhenUnusableAndStayInTheirRange) {
    double nan = std::numeric_limits<double>::quiet_NaN();
    double inf = std::numeric_limits<double>::infinity();
    struct Case {
        Value value;
        std::int64_t seconds;
        std::int64_t bpm;
    } cases[] = {
        {Value(), 0, 0},
        {Value("30"), 0, 0},
        {Value(true), 0, 0},
        {Value(nan), 0, 0},
        {Value(inf), 0, 0},
        {Value(-inf), 0, 0},
        {Value(-5.0), 0, 0},
        {Value(30.9f), 30, 30},
        {Value(127), 127, 127},
        {Value(1e30), 10'000'000, 999},
        {Value(std::numeric_limits<std::int64_t>::max()), 10'000'000, 999},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.value.description());
        EXPECT_EQ(PhoneValues::readSeconds(with(c.value), "v"), c.seconds);
        EXPECT_EQ(PhoneValues::readBpm(with(c.value), "v"), c.bpm);
    }
    EXPECT_EQ(PhoneValues::readNumber(with(Value(0.25f)), "v", 0.0, 1.0), 0.25);
    EXPECT_EQ(PhoneValues::readNumber(with(Value(1.5)), "v", 0.0, 1.0), 1.0);
}

TEST(PhoneValues, BooleansAreOnOnlyWhenTrue) {
    EXPECT_TRUE(PhoneValues::readBool(with(Value(true)), "v"));
    for (const Value& value : {Value(), Value(false), Value(1), Value("true")})
        EXPECT_FALSE(PhoneValues::readBool(with(value), "v")) << value.description();
}

TEST(PhoneValues, TextIsNoneWhenTooLongOrNotText) {
    std::string longest(PhoneValues::kMaxTextBytes, 'a');
    EXPECT_EQ(PhoneValues::readText(with(Value("Title")), "v"), "Title");
    EXPECT_EQ(PhoneValues::readText(with(Value(longest)), "v"), longest);
    EXPECT_EQ(PhoneValues::readText(with(Value("")), "v"), "");
    for (const Value& value : {Value(), Value(longest + "a"), Value(std::string(100'000, '\x01')), Value(3),
                               Value(Data{'a'}), Value(std::string("\xff\xfe"))})
        EXPECT_FALSE(PhoneValues::readText(with(value), "v")) << value.description().substr(0, 40);
}

TEST(PhoneValues, AtMost64TextsAreKept) {
    Array names;
    names.push_back(Value(1));
    for (int i = 0; i < 10'000; ++i) names.push_back(Value("MXTransition" + std::to_string(i)));
    auto texts = PhoneValues::readTexts(with(Value(names)), "v");
    ASSERT_EQ(texts.size(), PhoneValues::kMaxTransitions);
    EXPECT_EQ(texts.front(), "MXTransition0");
    EXPECT_EQ(texts.back(), "MXTransition63");
    EXPECT_TRUE(PhoneValues::readTexts(with(Value("MXTransition")), "v").empty());
}

}  // namespace

namespace {

Data pngHeader(std::uint32_t width, std::uint32_t height) {
    Data png = {0x89, 'P', 'N', 'G', '\r', '\n', 0x1a, '\n', 0, 0, 0, 13, 'I', 'H', 'D', 'R'};
    for (std::uint32_t v : {width, height})
        for (int shift : {24, 16, 8, 0}) png.push_back(std::uint8_t(v >> shift));
    png.insert(png.end(), {8, 6, 0, 0, 0, 0, 0, 0, 0});
    return png;
}

TEST(PhoneValues, ArtworkIsTakenOnlyWhenItsPngHeaderDeclaresAtMost1024PixelsASide) {
    Data cut = pngHeader(10, 10);
    cut.resize(20);
    struct Case {
        Value value;
        int width, height;  // 0: refused
    } cases[] = {
        {Value(pngHeader(300, 200)), 300, 200},
        {Value(pngHeader(1024, 1024)), 1024, 1024},
        {Value(pngHeader(1025, 10)), 0, 0},
        {Value(pngHeader(30000, 30000)), 0, 0},
        {Value(pngHeader(0, 10)), 0, 0},
        {Value(pngHeader(0xFFFFFFFFu, 1)), 0, 0},
        {Value(cut), 0, 0},
        {Value(Data{0xFF, 0xD8, 0xFF, 0xE0}), 0, 0},  // a JPEG
        {Value("PNG"), 0, 0},
        {Value(), 0, 0},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.value.description());
        std::optional<PhoneValues::PixelSize> size = PhoneValues::readArtworkSize(c.value);
        ASSERT_EQ(size.has_value(), c.width > 0);
        if (size) {
            EXPECT_EQ(size->width, c.width);
            EXPECT_EQ(size->height, c.height);
        }
    }
}

}  // namespace
