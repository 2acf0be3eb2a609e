// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

#include <cairo.h>

#include <cmath>
#include <filesystem>
#include <numbers>

#include "Classes/Model/Song.h"
#include "Classes/Model/Turntable.h"
#include "Classes/Widgets/Turntable/MXScratchingInterface.h"
#include "Classes/Widgets/Turntable/MXTVinyl.h"
#include "tests/Classes/Widgets/ThemeFixture.h"
#include "tests/platform/runtime/EnvironmentGuard.h"

namespace mixlo::test {

// A frame as the controller draws it: the update inside a transaction without actions.
inline std::unique_ptr<Png> turntableFrame(MXTTurntableView& view, Window& window, const TempFolder& folder) {
    Transaction::begin();
    Transaction::setDisableActions(true);
    view.updateDrawing();
    Transaction::commit();
    return renderPng(window, folder);
}

using Rgb = std::array<int, 3>;
inline constexpr Rgb kYellow{255, 255, 0}, kCyan{0, 255, 255}, kMagenta{255, 0, 255}, kVinylGrey{50, 50, 50},
    kPlatterGrey{120, 120, 120}, kBackdrop{0, 0, 80};
// The markers' colours, in the order of the marker layers.
inline constexpr std::array<Rgb, 5> kMarkerColours{
    {{255, 255, 255}, {128, 128, 128}, {255, 0, 0}, {0, 255, 0}, {0, 0, 255}}};

// Fixture art, drawn here at 1x and @2x into a temporary resources folder:
// - "vinyl": a 174-pt grey record, a yellow dot at 0.8 R on its +x axis;
// - "turntable": a 190-pt platter, a cyan dot at radius 91 on +x;
// - "needle-down"/"needle-up": a 60×150 arm pivoting at (30, 38) with a
//   magenta tip dot at (30, 143), straight below the pivot;
// - pin and mount: small dots; "vinyl-gloss": clear; markers: 8-pt dots;
// - "vinyl-sticker": an orange 10-pt square at kStickerCentre of the record.
// The theme's "turntableStyles" names them.
class TurntableFixture : public ThemeFixture {
protected:
    static constexpr Point kArmPivotInArt{30, 38};
    static constexpr Point kArmTipInArt{30, 143};
    static constexpr double kMarkRadiusShare = 0.8;
    static constexpr double kPlatterMarkRadius = 91;
    // The tape sticker's orange square, in the record's points.
    static constexpr Point kStickerCentre{87, 20};

    void SetUp() override {
        ThemeFixture::SetUp();
        std::filesystem::create_directories(folder_ / "Images");
        env_.set("MIXLO_RESOURCES", folder_.path());
        Image::clearNamedCache();
        drawArt();
    }
    void TearDown() override {
        view_ = nullptr;
        window_ = nullptr;
        MXTVinyl::waitForCompositions();
        RunLoop::main().runOnce();
        Image::clearNamedCache();
        ThemeFixture::TearDown();
    }

    // A window at `scale` holding a record player of `type` at `origin`, its deck's time from `time_`.
    void makePlayer(std::int32_t type, double scale, Point origin = {10, 10}, Size window = {320, 280}) {
        setScreenScale(scale);
        Image::clearNamedCache();
        setStyle("turntableStyles", {{"turntableImage", Value(Image::named("turntable"))},
                                     {"pinImage", Value(Image::named("pin"))},
                                     {"needleImage", Value(Image::named("needle-down"))},
                                     {"needleUpImage", Value(Image::named("needle-up"))},
                                     {"needleMountImage", Value(Image::named("needle-mount"))}});
        window_ = makeWindow(window, scale);
        window_->setBackgroundColor(Color::rgba(0, 0, 80 / 255.0));
        deck_->setAudioTimeDelegate(&time_);
        view_ = make<MXScratchingInterface>(Rect{origin.x, origin.y, 250, 240});
        view_->setThemeStyleName(std::string("turntableStyles"));
        view_->loadWithConfiguration(MXTTurntableViewConfigs::turntableViewConfigsForType(type), deck_);
        window_->addSubview(view_);
    }
    // A loaded song of `duration` s, shown.
    void loadSong(float duration) {
        deck_->song()->setDuration(duration);
        view_->setLoaded(true);
    }
    std::unique_ptr<Png> frame() { return turntableFrame(*view_, *window_, folder_); }
    double scale() const { return window_->compositor().pixelWidth() / window_->bounds().size.width; }
    // The window point of a view point.
    Point inWindow(Point p) const { return view_->convertPoint(p, nullptr); }
    Point vinylCentre() const { return inWindow(view_->vinylCenter()); }
    // The colour at a window point.
    static Rgb at(const Png& png, Point p, double s) {
        return png.rgb(static_cast<int>(std::floor(p.x * s)), static_cast<int>(std::floor(p.y * s)));
    }
    Rgb at(const Png& png, Point p) const { return at(png, p, scale()); }
    // The window point at `radius` and screen angle `degrees` (clockwise from +x) about `centre`.
    static Point polar(Point centre, double radius, double degrees) {
        const double a = degrees * std::numbers::pi / 180;
        return {centre.x + radius * std::cos(a), centre.y + radius * std::sin(a)};
    }
    // The centroid (window points) of the pixels near a colour inside a window rectangle.
    std::optional<Point> centroid(const Png& png, const Rect& area, Rgb colour, int tolerance = 40) const {
        const double s = scale();
        double sx = 0, sy = 0;
        int n = 0;
        for (int y = int(area.minY() * s); y < int(area.maxY() * s); ++y)
            for (int x = int(area.minX() * s); x < int(area.maxX() * s); ++x) {
                const auto c = png.rgb(x, y);
                if (std::abs(c[0] - colour[0]) <= tolerance && std::abs(c[1] - colour[1]) <= tolerance &&
                    std::abs(c[2] - colour[2]) <= tolerance) {
                    sx += x + 0.5, sy += y + 0.5, ++n;
                }
            }
        if (n == 0) return std::nullopt;
        return Point{sx / n / s, sy / n / s};
    }
    // The screen angle (degrees in (-180, 180]) of a point about a centre.
    static double angleOf(Point p, Point centre) {
        return std::atan2(p.y - centre.y, p.x - centre.x) * 180 / std::numbers::pi;
    }
    static double angleBetween(double a, double b) {
        double d = std::fmod(a - b, 360.0);
        if (d > 180) d -= 360;
        if (d <= -180) d += 360;
        return d;
    }

    // The deck's time source, settable.
    struct Clockwork : TurntableAudioTimeDelegate {
        float seconds = 0;
        float currentAbsoluteTimeForTurntable(Turntable&) override { return seconds; }
    };

    static void writeArt(const std::string& path, Size points, double scale,
                         const std::function<void(cairo_t*)>& drawing) {
        Ref<Image> image = Image::draw(points, scale, drawing);
        ASSERT_EQ(cairo_surface_write_to_png(image->surface(), path.c_str()), CAIRO_STATUS_SUCCESS);
    }
    void art(const std::string& name, Size points, const std::function<void(cairo_t*)>& drawing) {
        writeArt(folder_ / ("Images/" + name + ".png"), points, 1, drawing);
        writeArt(folder_ / ("Images/" + name + "@2x.png"), points, 2, drawing);
    }
    static void disc(cairo_t* cr, double x, double y, double r, Rgb c) {
        cairo_arc(cr, x, y, r, 0, 2 * std::numbers::pi);
        cairo_set_source_rgb(cr, c[0] / 255.0, c[1] / 255.0, c[2] / 255.0);
        cairo_fill(cr);
    }
    void drawArt() {
        art("vinyl", {174, 174}, [](cairo_t* cr) {
            disc(cr, 87, 87, 87, kVinylGrey);
            disc(cr, 87 + 87 * kMarkRadiusShare, 87, 3, kYellow);
        });
        art("turntable", {190, 190}, [](cairo_t* cr) {
            disc(cr, 95, 95, 95, kPlatterGrey);
            disc(cr, 95 + kPlatterMarkRadius, 95, 2.5, kCyan);
        });
        auto arm = [](cairo_t* cr) {
            cairo_set_source_rgb(cr, 0.8, 0.8, 0.8);
            cairo_set_line_width(cr, 2);
            cairo_move_to(cr, kArmPivotInArt.x, kArmPivotInArt.y);
            cairo_line_to(cr, kArmTipInArt.x, kArmTipInArt.y - 5);
            cairo_stroke(cr);
            disc(cr, kArmTipInArt.x, kArmTipInArt.y, 4, kMagenta);
        };
        art("needle-down", {60, 150}, arm);
        art("needle-up", {60, 150}, arm);
        art("needle-mount", {12, 12}, [](cairo_t* cr) { disc(cr, 6, 6, 6, {30, 30, 30}); });
        art("pin", {6, 6}, [](cairo_t* cr) { disc(cr, 3, 3, 3, {220, 220, 220}); });
        art("vinyl-gloss", {174, 174}, [](cairo_t*) {});
        art("vinyl-sticker", {174, 174}, [](cairo_t* cr) {
            cairo_rectangle(cr, kStickerCentre.x - 5, kStickerCentre.y - 5, 10, 10);
            cairo_set_source_rgb(cr, 1, 0.5, 0);
            cairo_fill(cr);
        });
        const char* markers[] = {"cuepointWhite", "cuepointGray", "cuepointRed", "cuepointGreen", "cuepointBlue"};
        for (std::size_t i = 0; i < 5; ++i)
            art(markers[i], {8, 8}, [c = kMarkerColours[i]](cairo_t* cr) { disc(cr, 4, 4, 4, c); });
    }

    TempFolder folder_;
    EnvironmentGuard env_;
    Clockwork time_;
    Ref<Turntable> deck_ = make<Turntable>(1);
    Ref<Window> window_;
    Ref<MXScratchingInterface> view_;
};

}  // namespace mixlo::test
