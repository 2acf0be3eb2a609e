// SPDX-License-Identifier: GPL-3.0-or-later
// The record player with the shipped theme's art: the label's mark and the
// arm's tip dot sit at their documented points (Turntable/README.md), so
// that window tests can measure the record's and the arm's angles.
#include <numbers>

#include "Classes/Model/Song.h"
#include "Classes/Model/Turntable.h"
#include "Classes/Themes/MXTThemeManager.h"
#include "Classes/Widgets/Turntable/MXTTurntableView.h"
#include "tests/Classes/Widgets/TurntableFixture.h"

namespace mixlo::test {
namespace {

using Rgb = std::array<int, 3>;
constexpr Rgb kLabelMark{255, 255, 255}, kStylusTip{0xff, 0x3b, 0x30};

class ShippedTurntableArtTest : public UiTest, public ::testing::WithParamInterface<double> {
protected:
    struct AudioTime : TurntableAudioTimeDelegate {
        float seconds = 0;
        float currentAbsoluteTimeForTurntable(Turntable&) override { return seconds; }
    };
    void SetUp() override {
        UiTest::SetUp();
        setScreenScale(GetParam());
        Image::clearNamedCache();
        MXTThemeManager::setSharedManager(make<MXTThemeManager>());
        MXTThemeManager::sharedManager().restoreTheme();
        window_ = makeWindow({300, 260}, GetParam());
        deck_->setAudioTimeDelegate(&time_);
        deck_->song()->setDuration(200);
        view_->setThemeStyleName(std::string("turntableStyles"));
        view_->loadWithConfiguration(MXTTurntableViewConfigs::turntableViewConfigsForType(3), deck_);
        view_->setLoaded(true);
        window_->addSubview(view_);
    }
    void TearDown() override {
        view_ = nullptr;
        window_ = nullptr;
        MXTThemeManager::setSharedManager(nullptr);
        Image::clearNamedCache();
        UiTest::TearDown();
    }
    std::unique_ptr<Png> frame() { return turntableFrame(*view_, *window_, folder_); }
    // The angle (degrees, clockwise from +x) about `centre` of the pixels of
    // `colour` between the two radii, and their mean distance.
    std::optional<std::pair<double, double>> find(const Png& png, Point centre, double r0, double r1,
                                                  Rgb colour) const {
        const double s = GetParam();
        double sx = 0, sy = 0;
        int n = 0;
        for (int y = int((centre.y - r1) * s); y < int((centre.y + r1) * s); ++y)
            for (int x = int((centre.x - r1) * s); x < int((centre.x + r1) * s); ++x) {
                const double px = (x + 0.5) / s, py = (y + 0.5) / s;
                const double d = std::hypot(px - centre.x, py - centre.y);
                const auto c = png.rgb(x, y);
                if (d < r0 || d > r1 || std::abs(c[0] - colour[0]) > 30 || std::abs(c[1] - colour[1]) > 30 ||
                    std::abs(c[2] - colour[2]) > 30)
                    continue;
                sx += px, sy += py, ++n;
            }
        if (n == 0) return std::nullopt;
        const double mx = sx / n, my = sy / n;
        return std::pair{std::atan2(my - centre.y, mx - centre.x) * 180 / std::numbers::pi,
                         std::hypot(mx - centre.x, my - centre.y)};
    }

    TempFolder folder_;
    AudioTime time_;
    Ref<Turntable> deck_ = make<Turntable>(1);
    Ref<Window> window_;
    Ref<MXTTurntableView> view_ = make<MXTTurntableView>(Rect{0, 0, 300, 260});
};

TEST_P(ShippedTurntableArtTest, TheLabelMarkAndTheStylusTipSitAtTheirDocumentedPoints) {
    ASSERT_TRUE(view_->turntable() && view_->needle() && view_->pin() && view_->vinylReflection())
        << "the theme gives every piece of the player";
    const Point centre = view_->vinylCenter();
    struct Case {
        float time;
        double angle;
    };
    for (const Case& c : {Case{0, 0}, Case{0.45f, 90}, Case{0.9f, 180}}) {
        time_.seconds = c.time;
        auto mark = find(*frame(), centre, 12, 28, kLabelMark);
        ASSERT_TRUE(mark) << c.time;
        EXPECT_NEAR(std::remainder(mark->first - c.angle, 360.0), 0, 2) << c.time;
        EXPECT_NEAR(mark->second, 20, 1) << "20 pt right of the label's centre";
    }
    time_.seconds = 100;  // half the song: 13° clockwise of the art's straight-down arm
    const Point pivot = view_->configuration()->needleCenter();
    auto tip = find(*frame(), pivot, 95, 115, kStylusTip);
    ASSERT_TRUE(tip);
    EXPECT_NEAR(tip->first, 90 + 13, 1.5);
    EXPECT_NEAR(tip->second, 105, 1.5) << "105 pt below the pivot";
}

INSTANTIATE_TEST_SUITE_P(Scales, ShippedTurntableArtTest, ::testing::Values(1.0, 2.0));

}  // namespace
}  // namespace mixlo::test
