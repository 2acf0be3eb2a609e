// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

#include <cairo.h>

#include <string>
#include <vector>

#include "platform/runtime/Error.h"
#include "platform/ui/Geometry.h"
#include "platform/ui/KeyCommand.h"

namespace mixlo {

class Window;

// Shows a window's composed frames somewhere: on screen or nowhere.
class WindowBackend {
public:
    virtual ~WindowBackend() = default;
    // `damage` lists the rectangles (pixels) that changed since the last present.
    virtual void present(cairo_surface_t* frame, const std::vector<Rect>& damage) = 0;
    // The display's refresh rate in Hz; 0 when unknown.
    virtual double refreshRate() const { return 0; }
    // The window the back end shows (null when it goes), for input it delivers.
    virtual void attach(Window* window) { (void)window; }
    // Whether anyone sees the frames: a display, or a test that reads them.
    // Views whose drawing needs costly set-up (the GL display) wait for a window whose frames are seen.
    virtual bool framesAreSeen() const { return true; }
    // Text input (typed text and an input method's composition) is taken
    // only while a text-editing view has focus; the rectangle, in window
    // points, is where that view edits (an input method's window goes beside it).
    virtual void startTextInput() {}
    virtual void stopTextInput() {}
    virtual void setTextInputRect(const Rect& points) { (void)points; }
};

// No display: keeps the last frame and writes it as PNG on request. Key
// events are injected (the test driver) and reach the window as a display's
// do; text comes through Window::dispatchTextInput and dispatchTextEditing.
class HeadlessBackend final : public WindowBackend {
public:
    // `framesSeen` false: the frames are kept but no one looks at them (the headless program).
    explicit HeadlessBackend(bool framesSeen = true) : framesSeen_(framesSeen) {}
    ~HeadlessBackend() override;
    HeadlessBackend(const HeadlessBackend&) = delete;
    HeadlessBackend& operator=(const HeadlessBackend&) = delete;

    void present(cairo_surface_t* frame, const std::vector<Rect>& damage) override;
    void attach(Window* window) override { window_ = window; }
    // A key going down in the window; answers whether a key command took it.
    bool sendKeyDown(const KeyEvent& event);
    // A wheel turned over the window (Window::dispatchWheel); answers whether a view moved.
    bool sendWheel(Point location, double dx, double dy, std::uint32_t modifierFlags = 0);
    // Text input is recorded, as a display's back end would set it.
    void startTextInput() override { textInputActive_ = true; }
    void stopTextInput() override { textInputActive_ = false; }
    void setTextInputRect(const Rect& points) override { textInputRect_ = points; }
    bool isTextInputActive() const { return textInputActive_; }
    Rect textInputRect() const { return textInputRect_; }
    bool writePng(const std::string& path, Ref<Error>* error = nullptr) const;
    int presentCount() const { return presents_; }
    cairo_surface_t* frame() const { return frame_; }
    bool framesAreSeen() const override { return framesSeen_; }

private:
    bool framesSeen_;
    cairo_surface_t* frame_ = nullptr;
    Window* window_ = nullptr;
    int presents_ = 0;
    bool textInputActive_ = false;
    Rect textInputRect_;
};

}  // namespace mixlo
