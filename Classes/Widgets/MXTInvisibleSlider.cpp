// SPDX-License-Identifier: GPL-3.0-or-later
#include "Classes/Widgets/MXTInvisibleSlider.h"

#include <algorithm>
#include <cmath>

namespace mixlo {

MIXLO_DEFINE_CLASS(MXTInvisibleSlider, Control) {
    builder.mainThreadOnly()
        .property("value", &MXTInvisibleSlider::value, &MXTInvisibleSlider::setValue)
        .property("isReset", &MXTInvisibleSlider::isReset)
        .property("indicatorView", &MXTInvisibleSlider::indicatorView, &MXTInvisibleSlider::setIndicatorView)
        .property("overlayView", &MXTInvisibleSlider::overlayView, &MXTInvisibleSlider::setOverlayView);
}

MXTInvisibleSlider::~MXTInvisibleSlider() { cancelPendingHide(); }

void MXTInvisibleSlider::setValue(double value) { setIfChanged(value_, std::clamp(value, 0.0, 1.0), "value"); }

void MXTInvisibleSlider::reset() {
    setValue(kHome);
    sendActionsForControlEvents(ControlEventValueChanged);
}

void MXTInvisibleSlider::cancelPendingHide() {
    if (pendingHide_) pendingHide_->invalidate();
    pendingHide_ = nullptr;
}

void MXTInvisibleSlider::hideIndicatorView() {
    if (!indicatorView_) return;
    View::animate(kFadeDuration, [this] {
        if (overlayView_) overlayView_->setAlpha(1);
        indicatorView_->setAlpha(0);
    });
}

void MXTInvisibleSlider::touchesBegan(const Touches&, const TouchEvent&) {
    touchHasMoved_ = false;
    if (!indicatorView_) return;
    cancelPendingHide();
    if (indicatorView_->alpha() < 1) {
        View::animate(kFadeDuration, [this] {
            if (overlayView_) overlayView_->setAlpha(0);
            indicatorView_->setAlpha(1);
        });
    }
}

void MXTInvisibleSlider::touchesMoved(const Touches& touches, const TouchEvent&) {
    double height = bounds().size.height;
    if (touches.empty() || !(height > 0)) return;
    Ref<Control> keep(this);
    const Touch& touch = *touches.front();
    double dy = touch.previousLocationInView(this).y - touch.locationInView(this).y;
    double factor = isReset() ? 0.5 : 0.2;
    setValue(value_ + factor * dy / height);
    sendActionsForControlEvents(ControlEventValueChanged);
    touchHasMoved_ = true;
}

void MXTInvisibleSlider::touchesEnded(const Touches& touches, const TouchEvent&) {
    Ref<Control> keep(this);
    if (!touchHasMoved_ && touches.size() == 1 && touches.front()->phase() == TouchPhase::Ended &&
        touches.front()->tapCount() >= 2)
        reset();
    if (!indicatorView_) return;
    cancelPendingHide();
    WeakRef<MXTInvisibleSlider> weak(this);
    pendingHide_ = RunLoop::main().performAfterDelay(kIndicatorHold, [weak] {
        if (auto self = weak.lock()) {
            self->pendingHide_ = nullptr;
            self->hideIndicatorView();
        }
    });
}

void MXTInvisibleSlider::touchesCancelled(const Touches&, const TouchEvent&) {
    cancelPendingHide();
    hideIndicatorView();
}

void MXTInvisibleSlider::willMoveToWindow(Window* window) {
    Control::willMoveToWindow(window);
    if (indicatorView_) indicatorView_->setAlpha(0);
}

}  // namespace mixlo
