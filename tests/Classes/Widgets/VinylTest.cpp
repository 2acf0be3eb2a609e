// SPDX-License-Identifier: GPL-3.0-or-later
// The record's picture: the waveform engraved into rings, the cover on the
// label or over the whole record, the tape sticker, and the compositions
// on the shared queue (only the newest shows; a layer may go mid-way).
#include "Classes/Keys/DefaultsKeys.h"
#include "platform/runtime/UserDefaults.h"
#include "tests/Classes/Widgets/TurntableFixture.h"

namespace mixlo::test {
namespace {

// Straight colour and alpha of one pixel of an image.
std::array<int, 4> rgba(const Image& image, int x, int y) {
    const std::uint32_t w = image.pixel(x, y);
    const int a = int(w >> 24);
    auto un = [a](int c) { return a == 0 ? 0 : (c * 255 + a / 2) / a; };
    return {un(int(w >> 16) & 255), un(int(w >> 8) & 255), un(int(w) & 255), a};
}

Data blocks(std::size_t count, std::size_t block, std::uint8_t a, std::uint8_t b) {
    Data d(count);
    for (std::size_t i = 0; i < count; ++i) d[i] = (i / block) % 2 == 0 ? a : b;
    return d;
}

// The landscape record on a 2x screen: 332 px across, a 124-px label.
TEST(VinylEngravingTest, RingsRunFromTheRimToTheLabel) {
    const Data full(1000, 255);
    Ref<Image> engraving = MXTVinyl::imageWithWaveGravingForBigSize(332, 124, &full, 0, 2);
    ASSERT_TRUE(engraving);
    EXPECT_EQ(engraving->pixelWidth(), 332);
    const int y = 166;
    // 25 rings 4.16 px apart from radius 166 to 66.16, 2 px wide; grey between; the label clear.
    for (int i = 1; i < 25; ++i) {
        const double r = 166 - 4.16 * i;
        SCOPED_TRACE(i);
        EXPECT_EQ(rgba(*engraving, 166 + int(std::floor(r)), y), (std::array<int, 4>{0, 0, 0, 255})) << "a ring";
        const auto gap = rgba(*engraving, 166 + int(std::floor(r - 2.58)), y);
        EXPECT_GE(gap[0], 15) << "between rings: the record's dark grey (edges blend)";
        EXPECT_EQ(gap[3], 255);
    }
    EXPECT_EQ(rgba(*engraving, 166 + 63, y)[0], 25) << "inside the last ring, outside the label";
    EXPECT_EQ(rgba(*engraving, 166 + 60, y)[3], 0) << "the label stays clear";
    EXPECT_EQ(rgba(*engraving, 166 + 60, y)[3], 0);
}

TEST(VinylEngravingTest, RingsShowTheirSamplesMean) {
    // 40-sample blocks: on 1000 samples over a 104-px band one ring holds 40.
    const Data alternate = blocks(1000, 40, 0, 255);
    Ref<Image> plain = MXTVinyl::imageWithWaveGravingForBigSize(332, 124, &alternate, 0, 2);
    Ref<Image> covered = MXTVinyl::imageWithWaveGravingForBigSize(332, 124, &alternate, 1, 2);
    for (int i = 1; i < 25; ++i) {
        SCOPED_TRACE(i);
        const int x = 166 + int(std::floor(166 - 4.16 * i));
        const bool loud = i % 2 == 1;
        EXPECT_EQ(rgba(*plain, x, 166)[0], loud ? 0 : 25) << "plain: opaque black, or absent";
        const auto light = rgba(*covered, x, 166);
        EXPECT_EQ(light[3], loud ? 153 : 0) << "under a cover: white at 0.6 x the mean";
        if (loud) {
            EXPECT_EQ(light[0], 255);
        }
    }
    const Data half(1000, 128);
    EXPECT_NEAR(rgba(*MXTVinyl::imageWithWaveGravingForBigSize(332, 124, &half, 1, 2), 166 + 157, 166)[3],
                0.6 * 128 / 255 * 255, 2);
}

TEST(VinylEngravingTest, LineWidthFollowsTheScreen) {
    const Data full(1000, 255);
    // The ink across a band of rings, per ring, is the line width.
    auto width = [&](float outer, float label, float factor, int rings, double spacing) {
        Ref<Image> e = MXTVinyl::imageWithWaveGravingForBigSize(outer, label, &full, 0, factor);
        const int c = int(outer / 2);
        double ink = 0;
        const double from = outer / 2 - spacing * (rings + 0.5), to = outer / 2 - spacing * 0.5;
        for (int x = c + int(from); x < c + int(to); ++x) ink += (25 - rgba(*e, x, c)[0]) / 25.0;
        return ink / rings;
    };
    EXPECT_NEAR(width(332, 124, 2, 20, 4.16), 2.0, 0.1);
    EXPECT_NEAR(width(166, 62, 1, 20, 2.08), 1.5, 0.1) << "1x: 1.5 wide, twice as many rings per sample";
}

TEST(VinylEngravingTest, DegenerateInputsGiveNoGrooves) {
    const Data full(1000, 255);
    Ref<Image> noBand = MXTVinyl::imageWithWaveGravingForBigSize(100, 120, &full, 0, 1);
    ASSERT_TRUE(noBand) << "a label wider than the record: no grooves, no endless rings";
    EXPECT_EQ(rgba(*noBand, 50, 50)[3], 0);
    const Data none;
    EXPECT_TRUE(MXTVinyl::imageWithWaveGravingForBigSize(100, 20, &none, 0, 1));
    EXPECT_FALSE(MXTVinyl::imageWithWaveGravingForBigSize(0, 20, &full, 0, 1));
    EXPECT_FALSE(MXTVinyl::imageWithWaveGravingForBigSize(std::numeric_limits<float>::quiet_NaN(), 20, &full, 0, 1));
}

class VinylCoverTest : public TurntableFixture, public ::testing::WithParamInterface<double> {
protected:
    static constexpr Rgb kTopLeft{255, 0, 0}, kTopRight{0, 255, 0}, kBottomLeft{0, 0, 255}, kBottomRight{255, 255, 255};
    // A 300×200 cover in four colours meeting at its centre.
    static Ref<Image> cover(double scale = 1) {
        return Image::draw({300, 200}, scale, [](cairo_t* cr) {
            const Rgb colours[] = {kTopLeft, kTopRight, kBottomLeft, kBottomRight};
            for (int q = 0; q < 4; ++q) {
                const Rgb& c = colours[q];
                cairo_set_source_rgb(cr, c[0] / 255.0, c[1] / 255.0, c[2] / 255.0);
                cairo_rectangle(cr, (q % 2) * 150, (q / 2) * 100, 150, 100);
                cairo_fill(cr);
            }
        });
    }
    void settle() {
        MXTVinyl::waitForCompositions();
        RunLoop::main().runOnce();
    }
    // The four quadrants' colours at `radius` about the record's centre, turned by `turn` degrees.
    void expectQuadrants(const Png& png, double radius, double turn, const std::function<Rgb(Rgb)>& shown) {
        const Point c = vinylCentre();
        struct Q {
            double angle;
            Rgb colour;
        };
        for (const Q& q : {Q{-135, kTopLeft}, Q{-45, kTopRight}, Q{135, kBottomLeft}, Q{45, kBottomRight}})
            EXPECT_THAT(at(png, polar(c, radius, q.angle + turn)), ColorNear(shown(q.colour), 3)) << q.angle;
    }
};

TEST_P(VinylCoverTest, ALabelCoverTurnsWithTheRecord) {
    makePlayer(3, GetParam());
    loadSong(180);
    MXTVinyl& vinyl = *view_->rotatingVinyl();
    vinyl.setShowArtworkOnLabel(true);
    vinyl.setArtwork(cover(2));  // a scale other than the record's still fills the label exactly
    settle();
    auto same = [](Rgb c) { return c; };
    expectQuadrants(*frame(), 15 * std::sqrt(2.0), 0, same);
    time_.seconds = 0.45f;
    auto png = frame();
    expectQuadrants(*png, 15 * std::sqrt(2.0), 90, same);
    EXPECT_EQ(at(*png, polar(vinylCentre(), 40, 10)), kVinylGrey) << "the record outside the label";
    EXPECT_EQ(at(*png, polar(vinylCentre(), 29, 10)), kTopRight) << "the label is 62 pt across";
}

TEST_P(VinylCoverTest, AFullCoverIsItsCentredCircleMaskedToTheRecord) {
    makePlayer(3, GetParam());
    loadSong(180);
    MXTVinyl& vinyl = *view_->rotatingVinyl();
    vinyl.setArtwork(cover());
    settle();
    auto png = frame();
    expectQuadrants(*png, 60, 0, [](Rgb c) { return c; });
    // Inside the label the grey disc (0.68 at 0.44) lies over the cover.
    expectQuadrants(*png, 20, 0, [](Rgb c) {
        Rgb out;
        for (int i = 0; i < 3; ++i) out[i] = int(std::lround(c[i] * 0.56 + 0.68 * 255 * 0.44));
        return out;
    });
    EXPECT_EQ(at(*png, polar(vinylCentre(), 90, 20)), kPlatterGrey) << "masked to the record";

    vinyl.setShowTapeMarker(true);
    settle();
    const Point sticker =
        inWindow({view_->vinylCenter().x - 87 + kStickerCentre.x, view_->vinylCenter().y - 87 + kStickerCentre.y});
    EXPECT_EQ(at(*frame(), sticker), (Rgb{255, 128, 0})) << "the tape over the cover";
    vinyl.setShowTapeMarker(false);
    settle();
    EXPECT_NE(at(*frame(), sticker), (Rgb{255, 128, 0}));

    // A record made while the user's defaults ask for the tape and the label-only cover.
    UserDefaults::standard().setObject(Value(true), kMXShowTapeOnVinyl);
    UserDefaults::standard().setObject(Value(true), kMXShowArtworkOnLabelOnly);
    auto fresh = make<MXTVinyl>(vinyl.vinylImage(), Image::named("vinyl-sticker"), view_->configuration());
    EXPECT_TRUE(fresh->showTapeMarker());
    EXPECT_TRUE(fresh->showArtworkOnLabel());
    UserDefaults::standard().removeObject(kMXShowTapeOnVinyl);
    UserDefaults::standard().removeObject(kMXShowArtworkOnLabelOnly);
}

TEST_P(VinylCoverTest, OnlyTheNewestCompositionShows) {
    makePlayer(3, GetParam());
    loadSong(180);
    MXTVinyl& vinyl = *view_->rotatingVinyl();
    vinyl.setShowArtworkOnLabel(true);
    settle();
    // 50 covers in one turn, each a plain colour: the label ends in the last.
    std::vector<Ref<Image>> covers;
    for (int i = 0; i < 50; ++i) covers.push_back(ThemeFixture::solid(i / 49.0));
    for (const auto& c : covers) vinyl.setArtwork(c, false);
    settle();
    const auto label = at(*frame(), polar(vinylCentre(), 14, 45));
    EXPECT_THAT(label, ColorNear((Rgb{255, 255, 255}), 2));

    const std::uint64_t before = vinyl.currentImageNumber();
    vinyl.setArtwork(covers.back());
    EXPECT_EQ(vinyl.currentImageNumber(), before) << "the same cover again composes nothing";
    vinyl.setCurrentWaveformData(Value(Data(1000, 200)));
    vinyl.setCurrentWaveformData(Value(Data(1000, 200)));
    EXPECT_EQ(vinyl.currentImageNumber(), before + 1) << "equal waveform bytes compose once";
    EXPECT_EQ(vinyl.valueForKey("currentWaveformData").dataValue(), Data(1000, 200)) << "readable by key";

    // A newer request made while an older one is under way wins, whichever finishes first.
    vinyl.setArtwork(covers.front());
    RunLoop::main().runOnce();
    vinyl.setArtwork(covers[25]);
    settle();
    EXPECT_THAT(at(*frame(), polar(vinylCentre(), 14, 45)), ColorNear((Rgb{130, 130, 130}), 3));
}

TEST_P(VinylCoverTest, AViewDestroyedMidCompositionIsClean) {
    makePlayer(3, GetParam());
    for (int i = 0; i < 5; ++i) {
        auto doomed = make<MXTTurntableView>();
        doomed->loadWithConfiguration(MXTTurntableViewConfigs::turntableViewConfigsForType(3), deck_);
        doomed->rotatingVinyl()->setCurrentWaveformData(Value(Data(1000, 255)));
        doomed->rotatingVinyl()->setArtwork(cover());
    }
    view_->rotatingVinyl()->setArtwork(cover());
    view_ = nullptr;  // its composition may still be queued or running
    settle();
    RunLoop::main().runOnce();
}

INSTANTIATE_TEST_SUITE_P(Scales, VinylCoverTest, ::testing::Values(1.0, 2.0));

}  // namespace
}  // namespace mixlo::test
