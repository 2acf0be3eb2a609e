// SPDX-License-Identifier: GPL-3.0-or-later
#include "platform/ui/Window.h"

#include <fcntl.h>
#include <unistd.h>

#include <algorithm>
#include <cerrno>
#include <cmath>
#include <cstdlib>
#include <cstring>
#include <functional>

#include "platform/runtime/Log.h"
#include "platform/runtime/NotificationCenter.h"
#include "platform/runtime/RunLoop.h"
#include "platform/ui/Application.h"
#include "platform/ui/ChildList.h"
#include "platform/ui/Screen.h"
#include "platform/ui/Transaction.h"
#include "platform/ui/Utf8.h"
#include "platform/ui/ViewController.h"
#include "platform/ui/WindowNotifications.h"

namespace mixlo {

MIXLO_DEFINE_CLASS(Window, View) { builder.mainThreadOnly(); }

Window::Window() : Window({1024, 768}, screenScale(), std::make_unique<HeadlessBackend>()) {}

Window::Window(Size points, double scale, std::unique_ptr<WindowBackend> backend)
    : compositor_(points, scale), frameClock_(backend->refreshRate()), backend_(std::move(backend)) {
    setFrame({0, 0, points.width, points.height});
    setContentScaleFactor(scale);
    compositor_.setRootLayer(&layer());
    frameClock_.setFrameHandler([this](double time) {
        renderFrame(time);
        return needsFrame();
    });
    compositor_.setFrameRequest([this] { frameClock_.setNeedsFrame(); });
    if (!FrameClock::main()) FrameClock::setMain(&frameClock_);
    frameClock_.setNeedsFrame();
    if (const char* path = std::getenv("MIXLO_TEXT_RUN_LOG"); path && *path) {
        textRunLog_ = ::open(path, O_WRONLY | O_APPEND | O_CREAT | O_CLOEXEC, 0644);
        if (textRunLog_ < 0) log("Warning: the text-run log %@ could not be opened: %@", path, std::strerror(errno));
        setCollectsTextRuns(true);
    }
    backend_->attach(this);
    traits_ = inheritedTraitCollection();  // nothing below it yet to tell
}

Window::~Window() {
    backend_->attach(nullptr);
    if (root_) {
        root_->beginAppearanceTransition(false, false);
        root_->endAppearanceTransition();
    }
    compositor_.setFrameRequest({});
    compositor_.setRootLayer(nullptr);
    if (textRunLog_ >= 0) ::close(textRunLog_);
}

void Window::setCollectsTextRuns(bool on) {
    collectsTextRuns_ = on;
    compositor_.setRecordsTextRuns(on);
    if (!on) textRuns_.clear();
}

void Window::resize(Size points) {
    const int from = interfaceOrientation();
    compositor_.resize(points, compositor_.scale());
    setFrame({0, 0, points.width, points.height});
    updateTraitCollection();
    // The window stands for the screen: a change of its longer side turns it.
    const int to = interfaceOrientation();
    Ref<ViewController> root = root_;
    if (to == from || !root) return;
    root->willRotateToInterfaceOrientation(to, ViewController::kTransitionDuration);
    root->didRotateFromInterfaceOrientation(from);
}

Responder* Window::nextResponder() const { return &Application::shared(); }

TraitCollection Window::inheritedTraitCollection() const {
    return TraitCollection::forWindow(bounds().size, scale(), screenIsPhone());
}

void Window::setRootViewController(Ref<ViewController> controller) {
    if (controller == root_) return;
    Ref<Window> keep(this);
    Ref<ViewController> old = std::move(root_);
    root_ = std::move(controller);
    if (old) {
        old->beginAppearanceTransition(false, false);
        if (old->isViewLoaded()) old->view()->removeFromSuperview();
        old->endAppearanceTransition();
    }
    if (root_) {
        View* view = root_->view();
        view->setFrame(bounds());
        view->setAutoresizingMask(AutoresizingFlexibleWidth | AutoresizingFlexibleHeight);
        root_->beginAppearanceTransition(true, false);
        insertSubview(Ref<View>(view), 0);
        root_->endAppearanceTransition();
    }
}

int Window::interfaceOrientation() const {
    if (orientation_) return orientation_;
    Size s = bounds().size;
    return s.width > s.height ? kOrientationLandscapeRight : kOrientationPortrait;
}

void Window::setInterfaceOrientation(int orientation) {
    if (orientation < kOrientationPortrait || orientation > kOrientationLandscapeLeft) return;
    const int from = interfaceOrientation();
    if (orientation == from) {
        orientation_ = orientation;
        return;
    }
    Ref<ViewController> root = root_;
    if (root && !root->shouldAutorotateToInterfaceOrientation(orientation)) return;
    if (root) root->willRotateToInterfaceOrientation(orientation, ViewController::kTransitionDuration);
    orientation_ = orientation;
    if (root) root->didRotateFromInterfaceOrientation(from);
}

bool Window::renderFrame() { return renderFrame(RunLoop::main().clock().now()); }

bool Window::renderFrame(double time) {
    Ref<Window> keep(this);
    Transaction::flush();
    layoutIfNeeded();
    auto display = [this](auto& self, Layer& l) -> void {
        // A backing drawn before runs were asked for, or outside this window, is drawn again to record them.
        if (collectsTextRuns_ && l.backing() && !l.textRunsRecorded()) l.setNeedsDisplay();
        l.displayIfNeeded();
        forEachChild(l.sublayers(), [&](Layer& sub) { self(self, sub); });
    };
    display(display, layer());
    const auto& damage = compositor_.render(time);
    if (damage.empty()) return false;
    ++frameNumber_;
    if (collectsTextRuns_) {
        textRuns_ = compositor_.visibleTextRuns();
        if (textRunLog_ >= 0) {
            std::string line = textRunsJson(textRuns_, frameNumber_, time, scale()) + "\n";
            // One write per line, so that lines of several windows do not interleave.
            if (::write(textRunLog_, line.data(), line.size()) != static_cast<ssize_t>(line.size())) {
                log("Warning: the text-run log could not be written: %@", std::strerror(errno));
                ::close(textRunLog_);
                textRunLog_ = -1;
            }
        }
    }
    backend_->present(compositor_.frame(), damage);
    if (!presented_) {
        presented_ = true;
        logDebug("Window: first frame presented");  // what start-up measurements wait for
    }
    return true;
}

}  // namespace mixlo

namespace mixlo {

namespace {
template <class Receiver>
void deliver(Receiver& to, TouchPhase phase, const Touches& touches, const TouchEvent& event) {
    switch (phase) {
    case TouchPhase::Began:
        to.touchesBegan(touches, event);
        break;
    case TouchPhase::Moved:
    case TouchPhase::Stationary:
        to.touchesMoved(touches, event);
        break;
    case TouchPhase::Ended:
        to.touchesEnded(touches, event);
        break;
    case TouchPhase::Cancelled:
        to.touchesCancelled(touches, event);
        break;
    }
}
}  // namespace

void Window::dispatchTouch(int id, TouchPhase phase, Point location, double force) {
    // Drivers report pressures outside 0..1 (and some not a number): the range is the contract.
    force = std::isnan(force) ? 0.0 : std::clamp(force, 0.0, 1.0);
    Ref<Window> keep(this);
    double now = RunLoop::main().clock().now();
    Ref<Touch> touch;
    if (phase == TouchPhase::Began) {
        if (touches_.count(id)) return;
        View* hit = hitTest(convertPointFrom(location, nullptr));
        if (!hit) return;
        for (const auto& [other, t] : touches_) {
            View* busy = t->view();
            // An exclusive-touch view takes no company, and a single-touch view no second finger.
            if (busy != hit && (busy->isExclusiveTouch() || hit->isExclusiveTouch())) return;
            if (busy == hit && !hit->isMultipleTouchEnabled()) return;
        }
        touch = make<Touch>();
        touch->identity_ = id;
        touch->view_ = hit;
        touch->window_ = this;
        touch->location_ = touch->previous_ = touch->downLocation_ = location;
        touch->force_ = force;
        bool again = now - lastUp_.time <= kMultiTapInterval &&
                     std::hypot(location.x - lastUp_.where.x, location.y - lastUp_.where.y) <= kMultiTapDistance;
        touch->tapCount_ = again ? lastUp_.count + 1 : 1;
        touches_[id] = touch;
        for (View* v = hit; v; v = v->superview()) {
            for (const auto& r : v->gestureRecognizers()) {
                if (!r->isEnabled() || (r->delegate() && !r->delegate()->shouldReceiveTouch(*r, *touch))) continue;
                touch->recognizers_.push_back(r);
                r->addTouch(touch);
            }
        }
    } else {
        auto it = touches_.find(id);
        if (it == touches_.end()) return;
        touch = it->second;
        touch->previous_ = touch->location_;
        touch->location_ = location;
        touch->force_ = force;
        if (phase != TouchPhase::Moved) {
            touches_.erase(it);
            if (phase == TouchPhase::Ended) lastUp_ = {now, location, touch->tapCount_};
        }
    }
    touch->phase_ = phase;
    touch->timestamp_ = now;
    TouchEvent event;
    event.timestamp_ = now;
    for (const auto& [other, t] : touches_) event.all_.push_back(t);
    if (phase != TouchPhase::Began && phase != TouchPhase::Moved) event.all_.push_back(touch);
    Touches these{touch};
    // Recognizers first (those not finished or held), each with every touch it received;
    // then the view, unless one took the touch.
    auto recognizers = touch->recognizers_;
    for (auto& r : recognizers) {
        if (r->receivesTouches()) deliver(*r, phase, these, event);
    }
    if (!touch->cancelledInView_ && !touch->delayedInView_) deliver(*touch->view(), phase, these, event);
    if (phase == TouchPhase::Ended || phase == TouchPhase::Cancelled) {
        for (auto& r : recognizers) r->removeTouch(touch.get());
    }
}

bool Window::dispatchWheel(Point location, double dx, double dy, std::uint32_t modifierFlags) {
    Ref<Window> keep(this);
    Point delta = modifierFlags & KeyModifierShift ? Point{kWheelNotch * (dx - dy), 0}
                                                   : Point{kWheelNotch * dx, -kWheelNotch * dy};
    if (delta == Point{}) return false;
    for (View* v = hitTest(convertPointFrom(location, nullptr)); v; v = v->superview()) {
        if (v->scrollByWheel(delta)) return true;
    }
    return false;
}

View* Window::firstResponder() const {
    Ref<View> responder = firstResponder_.lock();
    // A view taken out of the window has lost focus with it.
    return responder && responder->window() == this ? responder.get() : nullptr;
}

bool Window::dispatchKeyDown(const KeyEvent& event) {
    Ref<Window> keep(this);
    const std::vector<KeyCommand>* commands =
        event.isRepeat || !keyCommandProvider_ ? nullptr : keyCommandProvider_->currentKeyCommandsInView(*this);
    for (const KeyCommand& command : commands ? *commands : std::vector<KeyCommand>{}) {
        if (!command.matches(event)) continue;
        // A copy: performing the command may replace the provider's list.
        KeyCommand chosen = command;
        keyCommandProvider_->handleKeyCommand(chosen);
        return true;
    }
    Ref<View> responder(firstResponder());
    return responder && responder->keyDown(event);
}

bool Window::dispatchTextInput(const std::string& text) {
    Ref<View> responder(firstResponder());
    if (!responder || !responder->acceptsTextInput() || text.empty()) return false;
    Ref<Window> keep(this);
    responder->insertText(validUtf8(text));
    return true;
}

bool Window::dispatchTextEditing(const std::string& text, int start, int length) {
    Ref<View> responder(firstResponder());
    if (!responder || !responder->acceptsTextInput()) return false;
    Ref<Window> keep(this);
    responder->setMarkedText(validUtf8(text), start, length);
    return true;
}

void Window::setFirstResponder(View* view) {
    Ref<View> old(firstResponder());
    if (old.get() == view) return;
    Ref<Window> keep(this);
    Ref<View> next(view);
    firstResponder_ = view ? WeakRef<View>(next) : WeakRef<View>();
    if (old) old->focusDidChange();
    if (next && next->isFirstResponder()) next->focusDidChange();
    const bool text = firstResponder() && firstResponder()->acceptsTextInput();
    if (text != textInputStarted_) {
        textInputStarted_ = text;
        if (text)
            backend_->startTextInput();
        else
            backend_->stopTextInput();
    }
}

void Window::setActive(bool active) {
    if (active == active_) return;
    active_ = active;
    Ref<Window> keep(this);
    Ref<View> responder(firstResponder());
    if (responder) responder->focusDidChange();
    NotificationCenter::defaultCenter().post(
        active ? kWindowDidBecomeActiveNotification : kWindowDidResignActiveNotification, this);
}

void MouseTouches::buttonDown(int button, Point p) {
    if (button == kLeft && !left_) {
        left_ = true;
        window_.dispatchTouch(1, TouchPhase::Began, p);
    } else if (button == kRight && left_ && !right_) {
        right_ = true;
        second_ = p;
        window_.dispatchTouch(2, TouchPhase::Began, p);
    }
}

void MouseTouches::buttonUp(int button, Point p) {
    if (button == kLeft && left_) {
        left_ = false;
        window_.dispatchTouch(1, TouchPhase::Ended, p);
    } else if (button == kRight && right_) {
        right_ = false;
        window_.dispatchTouch(2, TouchPhase::Ended, second_);
    }
}

void MouseTouches::motion(Point p) {
    if (left_) window_.dispatchTouch(1, TouchPhase::Moved, p);
}

}  // namespace mixlo
