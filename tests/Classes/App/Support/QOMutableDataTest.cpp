// SPDX-License-Identifier: GPL-3.0-or-later
#include <gtest/gtest.h>

#include <atomic>
#include <thread>

#include "Classes/App/Support/QOMutableData.h"
#include "tests/support/LogCapture.h"

namespace mixlo {
namespace {

TEST(QOMutableData, RefusesWhatDoesNotFit) {
    struct Case {
        const char* name;
        std::function<bool(QOMutableData&)> call;
        bool succeeds;
        const char* logLine;
    };
    // Each case on a float buffer of room for 2 holding 1.0.
    const Case cases[] = {
        {"second float", [](QOMutableData& d) { return d.appendFloat(2.0f); }, true, nullptr},
        {"past the capacity", [](QOMutableData& d) { return d.appendFloat(2.0f) && d.appendFloat(3.0f); }, false,
         "Error: Appending 4 bytes exceeds max length 8 (current length 8)"},
        {"replace one past the end", [](QOMutableData& d) { return d.replaceFloat(5.0f, 1); }, false,
         "Error: Replacing 4 bytes at 4 out of bounds (current length 4)"},
        {"replace at an index whose end wraps", [](QOMutableData& d) { return d.replaceBytes(UINT64_MAX, 2, "ab"); },
         false, "Error: Replacing 2 bytes at 18446744073709551615 out of bounds (current length 4)"},
        {"append whose end wraps", [](QOMutableData& d) { return d.appendBytes("x", UINT64_MAX); }, false,
         "Error: Appending 18446744073709551615 bytes exceeds max length 8 (current length 4)"},
        {"byte past the end", [](QOMutableData& d) { return d.unsignedCharAtIndex(4) != 0; }, false,
         "Error: Getting 1 bytes at 4 out of bounds (current length 4)"},
        {"float past the end", [](QOMutableData& d) { return d.floatAtIndex(1) != 0.0f; }, false,
         "Error: Getting 4 bytes at 4 out of bounds (current length 4)"},
        {"float at a huge index", [](QOMutableData& d) { return d.floatAtIndex(UINT64_MAX) != 0.0f; }, false, nullptr},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        auto data = QOMutableData::withFloatCapacity(2);
        ASSERT_TRUE(data->appendFloat(1.0f));
        test::LogCapture log;
        EXPECT_EQ(c.call(*data), c.succeeds);
        if (c.logLine) {
            ASSERT_FALSE(log.lines.empty());
            EXPECT_EQ(log.lines.back(), c.logLine);
        }
        EXPECT_EQ(data->floatAtIndex(0), 1.0f);
        EXPECT_LE(data->length(), 8u);
    }
}

TEST(QOMutableData, StoresThePackedLayouts) {
    auto floats = QOMutableData::withFloatCapacity(2);
    floats->appendFloat(1.0f);
    EXPECT_EQ(floats->parseToData(), (Data{0x3F, 0x80, 0x00, 0x00}));
    floats->removeAllObjects();
    EXPECT_TRUE(floats->isEmpty());
    EXPECT_TRUE(floats->appendFloat(2.0f) && floats->appendFloat(3.0f));
    EXPECT_EQ(floats->countOfFloat(), 2u);

    auto colors = QOMutableData::withRGB565Capacity(3);
    colors->appendRGB565(1.0f, 0.0f, 0.0f);
    colors->appendRGB565(0.0f, 0.0f, 1.0f);
    EXPECT_EQ(colors->parseToData(), (Data{0x00, 0xF8, 0x1F, 0x00}));
    float r, g, b;
    colors->rgb565AtIndex(0, r, g, b);
    EXPECT_NEAR(r, 0.972549f, 1e-6f);
    colors->rgb565AtInterpolatedIndex(0.25f, r, g, b);
    EXPECT_NEAR(r, 0.75f * 248.0f / 255.0f, 1e-6f);
    EXPECT_NEAR(b, 0.25f * 248.0f / 255.0f, 1e-6f);
    // Whole colours only, and all or nothing.
    EXPECT_TRUE(colors->appendRGB565FromRGB565Data(Data{0xE0, 0x07, 0x55}));
    EXPECT_EQ(colors->countOfRGB565Colors(), 3u);
    EXPECT_FALSE(colors->appendRGB565FromRGB565Data(Data{0xE0, 0x07}));
}

// The painting thread reads while the main thread appends: every value
// below the length it sees is complete.
TEST(QOMutableData, AReaderSeesOnlyWholeAppendedValues) {
    constexpr int kCount = 200000;
    auto data = QOMutableData::withFloatCapacity(kCount);
    std::atomic<bool> done{false};
    std::atomic<int> wrong{0};
    std::thread reader([&] {
        while (!done.load()) {
            const auto n = data->countOfFloat();
            if (n > 0 && data->floatAtIndex(n - 1) != static_cast<float>(n - 1)) ++wrong;
        }
    });
    for (int i = 0; i < kCount; ++i) data->appendFloat(static_cast<float>(i));
    done = true;
    reader.join();
    EXPECT_EQ(wrong.load(), 0);
    EXPECT_EQ(data->countOfFloat(), static_cast<std::uint64_t>(kCount));
}

}  // namespace
}  // namespace mixlo
