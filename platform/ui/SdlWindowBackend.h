// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

#include <cstdint>
#include <functional>
#include <map>
#include <memory>
#include <optional>
#include <string>
#include <utility>

#include "platform/ui/WindowBackend.h"

struct SDL_Window;
union SDL_Event;

namespace mixlo {

class MouseTouches;

// The scale of a window: `forced` when given, else 2 when the drawable has
// twice the window's size in pixels or the display reports at least 144 DPI,
// else 1.
double chooseWindowScale(std::optional<double> forced, double drawablePerWindowUnit, double dpi);

// A window on the display through SDL2: frames are copied into SDL's window
// surface, only the damaged rectangles, and shown with
// SDL_UpdateWindowSurfaceRects (no SDL renderer, so no second GL stack).
// Input arrives through the main run loop (SdlEventSource): the left button
// is finger 1, the right one while the left is held finger 2, touch-screen
// fingers map by id; mouse events SDL makes up from touches are ignored.
// Keys going down while the window has keyboard focus go to the window
// (Window::dispatchKeyDown), and so do text and an input method's
// composition while a text-editing view has focus (Window::dispatchTextInput
// and dispatchTextEditing); the window is active while it has that focus.
// Main thread only.
class SdlWindowBackend final : public WindowBackend {
public:
    struct Options {
        std::string title = "Mixlo";
        Size points{1024, 768};
        std::optional<double> scale;  // else the display's
        bool resizable = true;
    };
    // What the window tells the application.
    struct Handlers {
        std::function<void()> minimized;  // minimised or hidden
        std::function<void()> restored;   // shown again after that
        std::function<void()> closed;
    };

    // Starts SDL's video (X11 or Wayland) and opens the window, hidden until
    // a window attaches; null with an error when there is no display.
    static std::unique_ptr<SdlWindowBackend> open(const Options& options, Ref<Error>* error = nullptr);
    ~SdlWindowBackend() override;
    SdlWindowBackend(const SdlWindowBackend&) = delete;
    SdlWindowBackend& operator=(const SdlWindowBackend&) = delete;

    double scale() const { return scale_; }
    Size points() const { return points_; }
    SDL_Window* sdlWindow() const { return window_; }
    std::uint32_t windowId() const { return windowId_; }
    void setHandlers(Handlers handlers) { handlers_ = std::move(handlers); }
    int presentCount() const { return presents_; }

    // WindowBackend
    void present(cairo_surface_t* frame, const std::vector<Rect>& damage) override;
    double refreshRate() const override;
    void attach(Window* window) override;
    void startTextInput() override;
    void stopTextInput() override;
    void setTextInputRect(const Rect& points) override;

    // An event for this window, from the event source.
    void handle(const SDL_Event& event);

private:
    SdlWindowBackend(SDL_Window* window, double scale, Size points);
    Point toPoints(double x, double y) const;  // window units to points
    double unitsPerPoint() const;
    void sizeChanged();

    SDL_Window* window_;
    std::uint32_t windowId_;
    double scale_;
    Size points_;
    Window* shown_ = nullptr;
    std::unique_ptr<MouseTouches> mouse_;
    std::map<std::pair<std::int64_t, std::int64_t>, int> fingers_;  // (device, finger) -> touch id
    int nextFinger_ = 16;
    Handlers handlers_;
    bool away_ = false;
    int presents_ = 0;
};

}  // namespace mixlo
