// SPDX-License-Identifier: GPL-3.0-or-later
#include <gtest/gtest.h>

#include <atomic>
#include <cmath>
#include <thread>

#include "Classes/App/Support/ColorConversion.h"
#include "Classes/App/Support/PackedArray.h"
#include "Classes/App/Support/QOMutableData.h"
#include "Classes/Waveforms/QOWaveformOverviewDrawingUtilities.h"

namespace mixlo {
namespace {

constexpr int W = 200, H = 40;

struct Rgba {
    int r, g, b, a;
};

Rgba pixelAt(cairo_surface_t* s, int x, int y) {
    const unsigned char* p = cairo_image_surface_get_data(s) + y * cairo_image_surface_get_stride(s) + x * 4;
    return {p[2], p[1], p[0], p[3]};
}

Rgba imagePixel(const Image& image, int x, int y) {
    const std::uint32_t v = image.pixel(x, y);
    return {int(v >> 16 & 0xFF), int(v >> 8 & 0xFF), int(v & 0xFF), int(v >> 24)};
}

std::ostream& operator<<(std::ostream& os, const Rgba& c) {
    return os << "(" << c.r << ", " << c.g << ", " << c.b << ", " << c.a << ")";
}

::testing::AssertionResult near(Rgba a, Rgba b, int tolerance) {
    if (std::abs(a.r - b.r) <= tolerance && std::abs(a.g - b.g) <= tolerance && std::abs(a.b - b.b) <= tolerance &&
        std::abs(a.a - b.a) <= tolerance)
        return ::testing::AssertionSuccess();
    return ::testing::AssertionFailure() << a << " is not " << b;
}

// `count` final (normalised) samples of full height, of a track of `total`.
Value finalSamples(int count, int total) {
    return Value(Dictionary{{"lowRateWaveSamples", Value(Data(std::size_t(count), 255))},
                            {"lowRateTotalNumSamples", Value(std::int64_t(total))},
                            {"lowRateWaveSamplesAreNormalized", Value(true)},
                            {"lowRateWavePeak", Value(1.0f)}});
}

// `count` colours of one hue, of a track of `total` colours.
Value colorsOfHue(float hue, int count, int total) {
    const RgbF c = HSVToRgbF(HSVMake(hue, 1, 1), 1);
    Data colors;
    for (int i = 0; i < count; ++i) PackedArray::appendRGB565(colors, c.red, c.green, c.blue);
    return Value(
        Dictionary{{"lowRateWaveColors", Value(colors)}, {"lowRateWaveTotalNumColors", Value(std::int64_t(total))}});
}

struct Painted {
    cairo_surface_t* surface = cairo_image_surface_create(CAIRO_FORMAT_ARGB32, W, H);
    bool needsMore = false;
    Painted(const Value& wave, const Value& colors) {
        needsMore = QOWaveformOverviewDrawingUtilities::needsMoreDataAfterDrawing(
            surface, wave, colors, QOWaveformOverviewDrawingUtilities::createMasksIfNeededOnMainThread());
    }
    ~Painted() { cairo_surface_destroy(surface); }
    Rgba at(int x, int y) const { return pixelAt(surface, x, y); }
};

TEST(QOWaveformOverviewPaintingTest, TheEnvelopeIsMirroredAboutTheCentreLine) {
    Painted p(finalSamples(400, 400), colorsOfHue(0.3f, 400, 400));
    EXPECT_FALSE(p.needsMore);
    for (int x = 2; x < W; x += 7)
        for (int y = 0; y < H / 2; ++y) EXPECT_TRUE(near(p.at(x, y), p.at(x, H - 1 - y), 1)) << x << "," << y;
    EXPECT_GT(p.at(100, H / 2).a, 200);
}

TEST(QOWaveformOverviewPaintingTest, ColumnsTakeTheHueMasksColumnOfTheirColour) {
    const auto& masks = QOWaveformOverviewDrawingUtilities::createMasksIfNeededOnMainThread();
    ASSERT_TRUE(masks.hues && masks.white);
    struct Case {
        float hue;
    } cases[] = {{0.0f}, {0.33f}, {0.5f}, {0.7f}};
    for (const Case& c : cases) {
        Painted p(finalSamples(400, 400), colorsOfHue(c.hue, 400, 400));
        const int column = int(std::floor(c.hue * masks.hues->pixelWidth()));
        // The hue mask covers the white one at full alpha: its colour, anywhere down the column.
        EXPECT_TRUE(near(p.at(120, H / 2), imagePixel(*masks.hues, column, 0), 12)) << c.hue;
    }
}

TEST(QOWaveformOverviewPaintingTest, WithoutColoursTheColumnsAreWhiteAndPastTheColoursRed) {
    Painted white(finalSamples(400, 400), Value());
    EXPECT_TRUE(near(white.at(100, H / 2), {255, 255, 255, 255}, 2));
    // The colours end at the half: the rest is pure red, the hue mask's first column.
    Painted red(finalSamples(400, 400), colorsOfHue(0.5f, 200, 400));
    const auto& masks = QOWaveformOverviewDrawingUtilities::createMasksIfNeededOnMainThread();
    EXPECT_TRUE(near(red.at(150, H / 2), imagePixel(*masks.hues, 0, 0), 12));
    EXPECT_FALSE(near(red.at(50, H / 2), imagePixel(*masks.hues, 0, 0), 40));
}

TEST(QOWaveformOverviewPaintingTest, APartialResultStopsAtItsEndAndAThinLineRunsOn) {
    std::vector<float> floats(160, 0.8f);
    const Value partial(Dictionary{{"lowRateWaveSamples", Value(PackedArray::dataWithFloatsArray(floats))},
                                   {"lowRateTotalNumSamples", Value(std::int64_t(400))},
                                   {"lowRateWaveSamplesAreNormalized", Value(false)},
                                   {"lowRateWavePeak", Value(0.8f)}});
    Painted p(partial, Value());
    EXPECT_TRUE(p.needsMore);
    EXPECT_GT(p.at(60, 2).a, 0) << "the envelope is drawn where there are samples";
    for (int x = 84; x < W; x += 10) {
        EXPECT_EQ(p.at(x, 2).a, 0) << x;
        EXPECT_GT(p.at(x, H / 2).a, 0) << "the centre line at " << x;
    }
}

TEST(QOWaveformOverviewPaintingTest, HostileStoredValuesPaintNothingWrong) {
    struct Case {
        Value total;
        Value peak;
    } cases[] = {{Value(std::int64_t(0)), Value(1.0f)},   {Value(-5.0), Value(1.0f)},
                 {Value(std::nan("")), Value(1.0f)},      {Value(1e300), Value(1.0f)},
                 {Value(std::int64_t(400)), Value(0.0f)}, {Value(std::int64_t(400)), Value(std::nan(""))}};
    for (const Case& c : cases) {
        const Value wave(Dictionary{{"lowRateWaveSamples", Value(PackedArray::dataWithFloatsArray({0.5f, 2.0f}))},
                                    {"lowRateTotalNumSamples", c.total},
                                    {"lowRateWaveSamplesAreNormalized", Value(false)},
                                    {"lowRateWavePeak", c.peak}});
        Painted p(wave, Value(Dictionary{{"lowRateWaveColors", Value("not colours")},
                                         {"lowRateWaveTotalNumColors", Value(-1)}}));
        EXPECT_TRUE(p.needsMore);
    }
}

// The analysis appends to the buffer while a painting reads it: the painting
// sees a whole prefix, never bytes past the length it took.
TEST(QOWaveformOverviewPaintingTest, PaintingWhileTheAnalysisAppends) {
    constexpr int total = 20000;
    Ref<QOMutableData> buffer = QOMutableData::withUnsignedCharCapacity(total);
    const Value wave(Dictionary{{"lowRateWaveSamples", Value(buffer)},
                                {"lowRateTotalNumSamples", Value(std::int64_t(total))},
                                {"lowRateWaveSamplesAreNormalized", Value(true)}});
    const auto& masks = QOWaveformOverviewDrawingUtilities::createMasksIfNeededOnMainThread();
    std::atomic<bool> done{false};
    std::thread analysis([&] {
        for (int i = 0; i < total; ++i) buffer->appendUnsignedChar(std::uint8_t(i % 256));
        done = true;
    });
    cairo_surface_t* s = cairo_image_surface_create(CAIRO_FORMAT_ARGB32, W, H);
    int paintings = 0;
    while (!done || paintings < 2) {
        QOWaveformOverviewDrawingUtilities::needsMoreDataAfterDrawing(s, wave, Value(), masks);
        ++paintings;
    }
    analysis.join();
    cairo_surface_destroy(s);
    EXPECT_EQ(buffer->countOfUnsignedChar(), std::uint64_t(total));
}

}  // namespace
}  // namespace mixlo
