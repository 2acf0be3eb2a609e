// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

#include <map>
#include <memory>

#include "platform/ui/Compositor.h"
#include "platform/ui/FrameClock.h"
#include "platform/ui/KeyCommand.h"
#include "platform/ui/View.h"
#include "platform/ui/WindowBackend.h"

namespace mixlo {

class ViewController;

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
    // Resizes the window and its frame; the root view follows, and so do the
    // traits of everything in it. A resize that changes which side is longer
    // (no orientation being set) rotates the root controller: told before
    // and after, over ViewController::kTransitionDuration.
    void resize(Size points);
    // The application.
    Responder* nextResponder() const override;

    // One frame at `time` (the clock's now by default): commit, layout,
    // display, animation sampling, damage, composite, present. Answers
    // whether anything was presented. The frame clock calls it on refreshes.
    bool renderFrame();
    bool renderFrame(double time);
    FrameClock& frameClock() { return frameClock_; }
    // True when a frame would change something or an animation runs.
    bool needsFrame() const { return compositor_.needsFrame(); }

    // The text runs of the last presented frame (Compositor::visibleTextRuns),
    // collected only while asked: by this flag, or for every window by
    // MIXLO_TEXT_RUN_LOG=FILE, which also appends each frame's runs to FILE
    // as one line of JSON.
    void setCollectsTextRuns(bool on);
    bool collectsTextRuns() const { return collectsTextRuns_; }
    const std::vector<TextRun>& textRuns() const { return textRuns_; }

    // The controller whose view fills the window (following its size); it
    // appears at once, headless windows included, and the one it replaces disappears.
    ViewController* rootViewController() const { return root_.get(); }
    void setRootViewController(Ref<ViewController> controller);

    // 3 (landscape) when wider than tall, else 1 (portrait), unless set to 1...4.
    // Setting asks the root controller first and tells it after.
    int interfaceOrientation() const;
    void setInterfaceOrientation(int orientation);

    // Input, from any back end: finger `id` at a point in window coordinates.
    // The view hit at touch-down (hidden, nearly transparent and
    // non-interactive views excluded) receives the finger until it lifts.
    static constexpr double kMultiTapInterval = 0.35;  // seconds
    static constexpr double kMultiTapDistance = 10;    // points
    // `force`: the finger's pressure (0 to 1; anything else, or not a number, is clamped to that range as 0 or 1).
    void dispatchTouch(int id, TouchPhase phase, Point location, double force = 0);
    std::size_t activeTouchCount() const { return touches_.size(); }

    // Input, from any back end: a wheel turned by (dx, dy) notches, fractions
    // from precise wheels and touchpads, with the pointer at `location` in
    // window coordinates. dy > 0 turns away from the user (towards the top of
    // the content), dx > 0 to the right; with shift (KeyModifierShift) the
    // vertical wheel scrolls horizontally. The innermost view under the
    // pointer that can move takes it; answers whether one did.
    static constexpr double kWheelNotch = 40;  // points
    bool dispatchWheel(Point location, double dx, double dy, std::uint32_t modifierFlags = 0);

    // Input, from any back end: a key going down. When the provider offers a
    // command matching it (automatic repeats never match, so a held key acts
    // once), the provider performs it; answers whether one did.
    bool dispatchKeyDown(const KeyEvent& event);
    // Asked for key commands on every key press; not retained, null for none.
    void setKeyCommandProvider(KeyCommandProvider* provider) { keyCommandProvider_ = provider; }
    KeyCommandProvider* keyCommandProvider() const { return keyCommandProvider_; }
    // The view with keyboard focus (View::becomeFirstResponder), or null.
    View* firstResponder() const;

    // Input, from any back end: text typed or committed by an input method,
    // and an input method's composition (View::setMarkedText), for the first
    // responder when it accepts text. Invalid UTF-8 is replaced (U+FFFD).
    // Answers whether a view took it.
    bool dispatchTextInput(const std::string& text);
    bool dispatchTextEditing(const std::string& text, int start, int length);
    // Where the first responder edits text, in window points, for the back end.
    void setTextInputRect(const Rect& points) { backend_->setTextInputRect(points); }

    // Whether the window has the desktop's keyboard focus (headless windows always do).
    bool isActive() const { return active_; }
    void setActive(bool active);

protected:
    Window* asWindow() override { return this; }
    // Its own, from its size, its scale and the kind of screen.
    TraitCollection inheritedTraitCollection() const override;

private:
    friend class View;  // focus changes
    void setFirstResponder(View* view);
    Compositor compositor_;
    FrameClock frameClock_;
    std::unique_ptr<WindowBackend> backend_;
    Ref<ViewController> root_;
    int orientation_ = 0;  // 0: from the shape
    bool presented_ = false;
    bool active_ = true;
    bool textInputStarted_ = false;
    bool collectsTextRuns_ = false;
    std::vector<TextRun> textRuns_;
    int textRunLog_ = -1;  // the log file, when asked for
    long frameNumber_ = 0;
    std::map<int, Ref<Touch>> touches_;
    KeyCommandProvider* keyCommandProvider_ = nullptr;
    WeakRef<View> firstResponder_;
    struct LastUp {
        double time = -1e300;
        Point where;
        int count = 0;
    } lastUp_;
};

// A mouse as fingers: the left button is finger 1; the right button while the
// left is held puts finger 2 at the pointer until it is released.
class MouseTouches {
public:
    static constexpr int kLeft = 1, kRight = 3;
    explicit MouseTouches(Window& window) : window_(window) {}
    void buttonDown(int button, Point p);
    void buttonUp(int button, Point p);
    void motion(Point p);

private:
    Window& window_;
    bool left_ = false, right_ = false;
    Point second_;
};

}  // namespace mixlo
