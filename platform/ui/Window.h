// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

#include <memory>

#include "platform/ui/Compositor.h"
#include "platform/ui/FrameClock.h"
#include "platform/ui/View.h"
#include "platform/ui/WindowBackend.h"

namespace mixlo {

// The root of a view tree, composed into frames and shown by a back end.
// Size in points; scale in pixels per point. Main thread only.
class Window : public View {
    MIXLO_OBJECT(Window)
public:
    Window();  // a headless 1024x768 window at the screen scale
    Window(Size points, double scale, std::unique_ptr<WindowBackend> backend);
    ~Window() override;

    double scale() const { return compositor_.scale(); }
    Compositor& compositor() { return compositor_; }
    WindowBackend& backend() { return *backend_; }
    // Resizes the window and its frame; the root view follows.
    void resize(Size points);

    // One frame at `time` (the clock's now by default): commit, layout,
    // display, animation sampling, damage, composite, present. Answers
    // whether anything was presented. The frame clock calls it on refreshes.
    bool renderFrame();
    bool renderFrame(double time);
    FrameClock& frameClock() { return frameClock_; }
    // True when a frame would change something or an animation runs.
    bool needsFrame() const { return compositor_.needsFrame(); }

protected:
    Window* asWindow() override { return this; }

private:
    Compositor compositor_;
    FrameClock frameClock_;
    std::unique_ptr<WindowBackend> backend_;
};

}  // namespace mixlo
