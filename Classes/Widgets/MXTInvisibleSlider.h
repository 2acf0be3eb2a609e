// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

#include <cmath>

#include "platform/runtime/RunLoop.h"
#include "platform/ui/Control.h"

namespace mixlo {

// A control with no drawing of its own that turns vertical finger movement
// into a value from 0 to 1 (a full-height move goes 0.2, or 0.5 when it
// starts from home, 0.5). A double tap without movement resets it. While
// touched, and for a second after, its indicator view shows instead of its
// overlay view. It sends value changed only. Main thread only.
class MXTInvisibleSlider : public Control {
    MIXLO_OBJECT(MXTInvisibleSlider)
public:
    static constexpr double kHome = 0.5;
    static constexpr double kFadeDuration = 0.5;
    static constexpr double kIndicatorHold = 1.0;

    MXTInvisibleSlider() = default;
    explicit MXTInvisibleSlider(const Rect& frame) : Control(frame) {}
    ~MXTInvisibleSlider() override;

    double value() const { return value_; }
    void setValue(double value);  // clamped to 0…1
    bool isReset() const { return std::abs(value_ - kHome) < 0.0001; }
    void reset();

    const Ref<View>& indicatorView() const { return indicatorView_; }
    void setIndicatorView(Ref<View> view) { indicatorView_ = std::move(view); }
    const Ref<View>& overlayView() const { return overlayView_; }
    void setOverlayView(Ref<View> view) { overlayView_ = std::move(view); }
    // Fades the indicator out and the overlay in.
    void hideIndicatorView();

    void touchesBegan(const Touches& touches, const TouchEvent& event) override;
    void touchesMoved(const Touches& touches, const TouchEvent& event) override;
    void touchesEnded(const Touches& touches, const TouchEvent& event) override;
    void touchesCancelled(const Touches& touches, const TouchEvent& event) override;
    void willMoveToWindow(Window* window) override;

private:
    void cancelPendingHide();

    double value_ = kHome;
    Ref<View> indicatorView_, overlayView_;
    bool touchHasMoved_ = false;
    Ref<Timer> pendingHide_;
};

}  // namespace mixlo
