// SPDX-License-Identifier: GPL-3.0-or-later
#include <gtest/gtest.h>

#include <cmath>

#include "Classes/App/Support/ColorConversion.h"
#include "Classes/App/Support/PackedArray.h"
#include "Classes/Waveforms/QOWaveformDetailDrawingUtilities.h"

namespace mixlo {
namespace {

// The painting's bitmap: amplitude across (W), time down (H).
constexpr int W = 40, H = 100;

struct Rgba {
    int r, g, b, a;
};

Rgba pixelAt(cairo_surface_t* s, int x, int y) {
    const unsigned char* p = cairo_image_surface_get_data(s) + y * cairo_image_surface_get_stride(s) + x * 4;
    return {p[2], p[1], p[0], p[3]};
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

// `present` final entries of `total` with maxima `high` and minima -`high`
// (bytes: 0 ... 255 stand for -1 ... 1), 10 entries a second of a 10 s song.
Value samples(int present, int total, float high) {
    const auto byte = [](float v) { return std::uint8_t(std::lround((v + 1) * 255 / 2)); };
    return Value(Dictionary{{"normalRateWaveSamplesMax", Value(Data(std::size_t(present), byte(high)))},
                            {"normalRateWaveSamplesMin", Value(Data(std::size_t(present), byte(-high)))},
                            {"normalRateTotalNumSamplesMaxMin", Value(std::int64_t(total))},
                            {"normalRateWaveSamplesAreNormalized", Value(true)}});
}

Value colorsOfHue(float hue, int count, int total) {
    const RgbF c = HSVToRgbF(HSVMake(hue, 1, 1), 1);
    Data colors;
    for (int i = 0; i < count; ++i) PackedArray::appendRGB565(colors, c.red, c.green, c.blue);
    return Value(Dictionary{{"normalRateWaveSamplesColors", Value(colors)},
                            {"normalRateTotalNumSamplesColors", Value(std::int64_t(total))}});
}

struct Painted {
    cairo_surface_t* surface = cairo_image_surface_create(CAIRO_FORMAT_ARGB32, W, H);
    bool needsMore = false;
    Painted(QOWaveformDetailDrawingUtilities& painter, const Dictionary& processors, QOTimeRange range = {0, 10}) {
        needsMore =
            painter.needsMoreDataAfterDrawingDetailWaveformInContext(surface, range, 1.0f, 10.0f, Value(processors));
    }
    ~Painted() { cairo_surface_destroy(surface); }
    Rgba at(int x, int y) const { return pixelAt(surface, x, y); }
    // Painted columns of a row.
    int width(int y) const {
        int n = 0;
        for (int x = 0; x < W; ++x) n += at(x, y).a > 0;
        return n;
    }
};

class QOWaveformDetailPaintingTest : public ::testing::Test {
protected:
    QOWaveformDetailDrawingUtilities painter_;
};

TEST_F(QOWaveformDetailPaintingTest, EachEntryIsABandAcrossItsAmplitudeDownTheWindow) {
    Painted p(painter_, {{"waveSamplesInfo", samples(100, 100, 0.5f)}});
    EXPECT_FALSE(p.needsMore);
    // Half amplitude: from W/4 to 3W/4, white without colours, over the whole window.
    for (int y : {5, 50, 95}) {
        EXPECT_EQ(p.at(W / 4 - 1, y).a, 0) << y;
        EXPECT_TRUE(near(p.at(W / 4 + 1, y), {255, 255, 255, 255}, 0)) << y;
        EXPECT_TRUE(near(p.at(3 * W / 4 - 2, y), {255, 255, 255, 255}, 0)) << y;
        EXPECT_EQ(p.at(3 * W / 4 + 1, y).a, 0) << y;
    }
    // Silence still paints a band one unit wide.
    Painted silence(painter_, {{"waveSamplesInfo", samples(100, 100, 0.0f)}});
    EXPECT_EQ(silence.width(50), 1);
}

TEST_F(QOWaveformDetailPaintingTest, OnlyTheEntriesOfTheSongAreDrawn) {
    // A window from -5 s to 5 s: its upper half lies before the song.
    Painted before(painter_, {{"waveSamplesInfo", samples(100, 100, 0.5f)}}, {-5, 5});
    EXPECT_FALSE(before.needsMore);
    EXPECT_EQ(before.width(25), 0);
    EXPECT_GT(before.width(75), W / 3);
    // The first band starts from the centre line, widening from it.
    EXPECT_LT(before.width(50), before.width(54));
    // From 5 s to 15 s: the lower half lies past the song's entries.
    Painted past(painter_, {{"waveSamplesInfo", samples(100, 100, 0.5f)}}, {5, 15});
    EXPECT_FALSE(past.needsMore);
    EXPECT_GT(past.width(25), W / 3);
    EXPECT_EQ(past.width(75), 0);
}

TEST_F(QOWaveformDetailPaintingTest, EntriesTheAnalysisHasNotDeliveredAskForMoreAndShowTheCentreLine) {
    Painted p(painter_, {{"waveSamplesInfo", samples(40, 100, 0.5f)}});
    EXPECT_TRUE(p.needsMore);
    EXPECT_GT(p.width(20), W / 3);
    for (int y : {50, 70, 98}) EXPECT_LE(p.width(y), 1) << y;
    // A hostile count (a thousand billion entries) neither hangs nor reads past the data.
    Value hostile(Dictionary{{"normalRateWaveSamplesMax", Value(Data(10, 200))},
                             {"normalRateWaveSamplesMin", Value(Data(10, 50))},
                             {"normalRateTotalNumSamplesMaxMin", Value(1e12)},
                             {"normalRateWaveSamplesAreNormalized", Value(true)}});
    Painted huge(painter_, {{"waveSamplesInfo", hostile}});
    EXPECT_TRUE(huge.needsMore);
}

TEST_F(QOWaveformDetailPaintingTest, HostileStoredValuesPaintNothingWrong) {
    struct Case {
        Value total, peak, normalized;
    } cases[] = {
        {Value(std::nan("")), Value(1.0f), Value(true)},
        {Value(-5.0), Value(1.0f), Value(true)},
        {Value(std::int64_t(100)), Value(0.0f), Value(false)},
        {Value(std::int64_t(100)), Value(std::nan("")), Value(false)},
        {Value(1e300), Value(1.0f), Value(false)},
    };
    for (const Case& c : cases) {
        std::vector<float> values(100, 0.5f);
        values[10] = std::nanf("");
        values[20] = 1e30f;
        const Value wave(Dictionary{{"normalRateWaveSamplesMax", Value(PackedArray::dataWithFloatsArray(values))},
                                    {"normalRateWaveSamplesMin", Value("not samples")},
                                    {"normalRateTotalNumSamplesMaxMin", c.total},
                                    {"normalRateWaveSamplesAreNormalized", c.normalized},
                                    {"normalRateWaveSamplesPeak", c.peak}});
        Painted p(painter_, {{"waveSamplesInfo", wave},
                             {"waveColorsInfo", Value(Dictionary{{"normalRateWaveSamplesColors", Value(7)}})},
                             {"beatsInfo", Value(Dictionary{{"beats", Value(Array{Value(1.0), Value("x")})},
                                                            {"timeSignatureIndex", Value(0)}})}});
        EXPECT_EQ(cairo_surface_status(p.surface), CAIRO_STATUS_SUCCESS);
    }
    // A float peak of 0 counts as 1, so the samples show as they are.
    const Value zeroPeak(Dictionary{
        {"normalRateWaveSamplesMax", Value(PackedArray::dataWithFloatsArray(std::vector<float>(100, 0.5f)))},
        {"normalRateWaveSamplesMin", Value(PackedArray::dataWithFloatsArray(std::vector<float>(100, -0.5f)))},
        {"normalRateTotalNumSamplesMaxMin", Value(std::int64_t(100))},
        {"normalRateWaveSamplesAreNormalized", Value(false)},
        {"normalRateWaveSamplesPeak", Value(0.0f)}});
    Painted p(painter_, {{"waveSamplesInfo", zeroPeak}});
    EXPECT_NEAR(p.width(50), W / 2, 1);
}

TEST_F(QOWaveformDetailPaintingTest, BandsTakeTheMaskRowOfTheirColour) {
    const Ref<Image>& mask = painter_.maske();
    ASSERT_TRUE(mask);
    const int mh = mask->pixelHeight(), mw = mask->pixelWidth();
    const auto maskPixel = [&](int x, int y) {
        const std::uint32_t v = mask->pixel(x, y);
        return Rgba{int(v >> 16 & 0xFF), int(v >> 8 & 0xFF), int(v & 0xFF), int(v >> 24)};
    };
    struct Case {
        float hue, row;  // the row as a fraction of the mask: min(1.5 hue, 0.9)
    } cases[] = {{0.0f, 0.0f}, {0.2f, 0.3f}, {0.4f, 0.6f}, {0.6f, 0.9f}, {0.8f, 0.9f}};
    for (const Case& c : cases) {
        Painted p(painter_,
                  {{"waveSamplesInfo", samples(100, 100, 1.0f)}, {"waveColorsInfo", colorsOfHue(c.hue, 100, 100)}});
        // Full amplitude: the band spans the width, so column x shows mask column x·mw/W.
        const int row = int(mh * c.row);
        EXPECT_TRUE(near(p.at(W / 2, 50), maskPixel(mw / 2, row), 6)) << c.hue;
        EXPECT_TRUE(near(p.at(2, 50), maskPixel(2 * mw / W + 1, row), 12)) << c.hue << " at the edge";
    }
    // Past the colours the bands are left out.
    Painted fewer(painter_,
                  {{"waveSamplesInfo", samples(100, 100, 1.0f)}, {"waveColorsInfo", colorsOfHue(0.2f, 50, 100)}});
    EXPECT_GT(fewer.at(W / 2, 25).a, 0);
    EXPECT_EQ(fewer.at(W / 2, 75).a, 0);
}

TEST_F(QOWaveformDetailPaintingTest, BeatLinesCrossTheWindowWithDownbeatsWhite) {
    Array beats;
    for (int i = 0; i < 20; ++i) beats.push_back(Value(0.5 * i));  // 120 BPM
    const Value beatsInfo(Dictionary{{"beats", Value(beats)},
                                     {"firstDownBeatIndex", Value(std::int64_t(2))},
                                     {"timeSignatureIndex", Value(std::int64_t(4))}});
    Painted p(painter_, {{"waveSamplesInfo", samples(100, 100, 0.0f)}, {"beatsInfo", beatsInfo}}, {0.25, 5.25});
    // Beat j at y = H (0.5 j - 0.25) / 5, two rows high, across the width.
    for (int j = 1; j < 11; ++j) {
        const int y = int(std::lround(H * (0.5 * j - 0.25) / 5));
        const int level = (j >= 2 && (j - 2) % 4 == 0) ? 255 : 128;
        EXPECT_TRUE(near(p.at(3, y), {level, level, level, 255}, 1)) << j;
        EXPECT_EQ(p.at(3, y + 3).a, 0) << j;
    }
    EXPECT_EQ(p.at(3, 1).a, 0) << "beat 0 lies before the window";
}

TEST_F(QOWaveformDetailPaintingTest, TheTextureIsKeptPerSizeAndLaidOnlyOverWhatIsPainted) {
    const Ref<Image> first = painter_.noiseOverlayImageForSize({W, H});
    ASSERT_TRUE(first);
    EXPECT_EQ(painter_.noiseOverlayImageForSize({W, H}).get(), first.get());
    EXPECT_NE(painter_.noiseOverlayImageForSize({W, H + 2}).get(), first.get());

    Painted p(painter_, {{"waveSamplesInfo", samples(100, 100, 0.5f)}});
    painter_.drawDetailWaveformEffectsWithSize({W, H}, 0, p.surface);
    EXPECT_EQ(p.at(1, 50).a, 0) << "nothing where nothing was painted";
    // The painted white darkened by the grain, not hidden by it.
    int darker = 0;
    for (int y = 0; y < H; ++y) {
        const Rgba c = p.at(W / 2, y);
        EXPECT_EQ(c.a, 255);
        EXPECT_GT(c.r, 100);
        darker += c.r < 250;
    }
    EXPECT_GT(darker, H / 4);
}

}  // namespace
}  // namespace mixlo
