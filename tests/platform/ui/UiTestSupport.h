// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

#include <cairo.h>
#include <gmock/gmock.h>
#include <gtest/gtest.h>

#include <array>
#include <cstdint>
#include <cstring>
#include <memory>
#include <string>

#include "platform/runtime/RunLoop.h"
#include "platform/ui/Screen.h"
#include "platform/ui/Transaction.h"
#include "platform/ui/Window.h"
#include "tests/support/TempFolder.h"

namespace mixlo::test {

// A manual clock on the main run loop and a clean transaction state.
class UiTest : public ::testing::Test {
protected:
    void SetUp() override {
        clock_ = std::make_shared<ManualClock>(100.0);
        RunLoop::main().setClock(clock_);
        setScreenScale(1);
    }
    void TearDown() override {
        Transaction::flush();
        RunLoop::main().runOnce();
        setScreenScale(1);
    }
    // Steps the clock (firing due timers and posted blocks).
    void advance(double seconds) { RunLoop::main().advance(seconds); }
    // Steps the clock in `steps` steps of `seconds`, drawing a frame after
    // each: animations under way finish as they would on screen.
    void settleFrames(Window& window, int steps = 10, double seconds = 0.1) {
        for (int i = 0; i < steps; ++i) {
            advance(seconds);
            window.renderFrame();
        }
    }
    double now() const { return clock_->now(); }

    std::shared_ptr<ManualClock> clock_;
};

inline Ref<Window> makeWindow(Size points, double scale) {
    return make<Window>(points, scale, std::make_unique<HeadlessBackend>());
}

// One finger down and up at a point of a view (the view's own coordinates).
inline void tapAt(Window& window, const View& view, Point at) {
    const Point p = view.convertPoint(at, nullptr);
    window.dispatchTouch(1, TouchPhase::Began, p);
    window.dispatchTouch(1, TouchPhase::Ended, p);
}

// Pixels of a PNG the headless back end wrote, straight RGBA.
class Png {
public:
    explicit Png(const std::string& path) : surface_(cairo_image_surface_create_from_png(path.c_str())) {}
    ~Png() { cairo_surface_destroy(surface_); }
    Png(const Png&) = delete;
    Png& operator=(const Png&) = delete;

    bool ok() const { return cairo_surface_status(surface_) == CAIRO_STATUS_SUCCESS; }
    int width() const { return cairo_image_surface_get_width(surface_); }
    int height() const { return cairo_image_surface_get_height(surface_); }
    // {r, g, b, a}; straight colour (frames are opaque).
    std::array<int, 4> at(int x, int y) const {
        if (x < 0 || y < 0 || x >= width() || y >= height()) return {-1, -1, -1, -1};
        std::uint32_t w;
        std::memcpy(&w, cairo_image_surface_get_data(surface_) + y * cairo_image_surface_get_stride(surface_) + x * 4,
                    4);
        int a = int(w >> 24);
        auto un = [a](int c) { return a == 0 ? 0 : (c * 255 + a / 2) / a; };
        return {un(int(w >> 16) & 255), un(int(w >> 8) & 255), un(int(w) & 255), a};
    }
    std::array<int, 3> rgb(int x, int y) const {
        auto p = at(x, y);
        return {p[0], p[1], p[2]};
    }
    bool sameAs(const Png& other) const {
        if (width() != other.width() || height() != other.height()) return false;
        for (int y = 0; y < height(); ++y)
            for (int x = 0; x < width(); ++x)
                if (at(x, y) != other.at(x, y)) return false;
        return true;
    }

private:
    cairo_surface_t* surface_;
};

// Renders a frame and reads it back from the PNG the back end writes.
inline std::unique_ptr<Png> renderPng(Window& window, const TempFolder& folder, const std::string& name = "frame.png") {
    window.renderFrame();
    std::string path = folder / name;
    Ref<Error> error;
    EXPECT_TRUE(static_cast<HeadlessBackend&>(window.backend()).writePng(path, &error))
        << (error ? error->localizedDescription() : "");
    return std::make_unique<Png>(path);
}

MATCHER_P2(ColorNear, rgb, tolerance, "") {
    for (int i = 0; i < 3; ++i) {
        if (std::abs(arg[i] - rgb[i]) > tolerance) {
            *result_listener << "pixel (" << arg[0] << ", " << arg[1] << ", " << arg[2] << ")";
            return false;
        }
    }
    return true;
}

}  // namespace mixlo::test
