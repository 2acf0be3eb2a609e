// SPDX-License-Identifier: GPL-3.0-or-later
#include "platform/ui/ActivityIndicator.h"

#include <cmath>

namespace mixlo {

MIXLO_DEFINE_CLASS(ActivityIndicator, View) {
    builder.mainThreadOnly()
        .property(
            "animating", [](ActivityIndicator& a) { return Value(a.isAnimating()); },
            [](ActivityIndicator& a, const Value& on) { on.boolValue() ? a.startAnimating() : a.stopAnimating(); })
        .property("hidesWhenStopped", &ActivityIndicator::hidesWhenStopped, &ActivityIndicator::setHidesWhenStopped)
        .property("color", &ActivityIndicator::color, &ActivityIndicator::setColor);
}

ActivityIndicator::ActivityIndicator() {
    View::setFrame({0, 0, kSize, kSize});
    setContentMode(3);
    setUserInteractionEnabled(false);
    setHidden(true);
    setNeedsDisplay();
}

ActivityIndicator::ActivityIndicator(const Rect& frame) : ActivityIndicator() { setFrame(frame); }

ActivityIndicator::~ActivityIndicator() {
    if (stepper_) stepper_->invalidate();
    cancelDelayedStart();
}

void ActivityIndicator::startAnimating() {
    cancelDelayedStart();
    if (stepper_) return;
    startTime_ = RunLoop::main().clock().now();
    startSpoke_ = spoke_;
    // The spoke follows from the time elapsed, so a late timer never loses a step.
    stepper_ = Timer::scheduledTimer(kStepInterval, true, [this](Timer&) {
        double elapsed = RunLoop::main().clock().now() - startTime_;
        int steps = static_cast<int>(std::llround(elapsed / kStepInterval) % kSpokes);
        spoke_ = (startSpoke_ + steps) % kSpokes;
        setNeedsDisplay();
    });
    setHidden(false);
}

void ActivityIndicator::startAnimatingAfterDelay(double seconds) {
    cancelDelayedStart();
    delayedStart_ = RunLoop::main().performAfterDelay(seconds, [this] {
        delayedStart_ = nullptr;
        startAnimating();
    });
}

void ActivityIndicator::stopAnimating() {
    cancelDelayedStart();
    if (stepper_) {
        stepper_->invalidate();
        stepper_ = nullptr;
    }
    if (hidesWhenStopped_) setHidden(true);
}

void ActivityIndicator::cancelDelayedStart() {
    if (!delayedStart_) return;
    delayedStart_->invalidate();
    delayedStart_ = nullptr;
}

void ActivityIndicator::setHidesWhenStopped(bool on) {
    hidesWhenStopped_ = on;
    setHidden(on && !isAnimating());
}

void ActivityIndicator::setColor(Ref<Color> color) {
    if (!color) return;
    color_ = std::move(color);
    setNeedsDisplay();
}

void ActivityIndicator::draw(cairo_t* cr, const Rect&) {
    Rect b = bounds();
    double radius = std::min(b.size.width, b.size.height) / 2;
    cairo_set_line_width(cr, radius * 0.18);
    cairo_set_line_cap(cr, CAIRO_LINE_CAP_ROUND);
    for (int i = 0; i < kSpokes; ++i) {
        int behind = (spoke_ - i + kSpokes) % kSpokes;
        double angle = 2 * M_PI * i / kSpokes;
        double dx = std::sin(angle), dy = -std::cos(angle);
        cairo_move_to(cr, b.midX() + dx * radius * 0.5, b.midY() + dy * radius * 0.5);
        cairo_line_to(cr, b.midX() + dx * radius * 0.9, b.midY() + dy * radius * 0.9);
        double alpha = 1 - 0.75 * behind / (kSpokes - 1);
        cairo_set_source_rgba(cr, color_->red(), color_->green(), color_->blue(), color_->alpha() * alpha);
        cairo_stroke(cr);
    }
}

}  // namespace mixlo
