// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

#include <optional>

#include "Classes/Widgets/MXTSlider.h"

namespace mixlo {

// A level slider with a hidden kill control (the host binds it to a kill
// command). A touch in the lower three quarters more than a knob's width
// from the knob holds the kill until the finger lifts (touch down, then up
// inside; up outside when cancelled or when the slider leaves its window).
// With `supportsUnkill`, a still tap of at most 0.2 s on the knob of a
// slider at its minimum presses the kill control once. Main thread only.
class MXTKillSlider : public MXTSlider {
    MIXLO_OBJECT(MXTKillSlider)
public:
    static constexpr double kKillRange = 0.75;     // of the range, from the minimum
    static constexpr double kUnkillTapTime = 0.2;  // seconds

    MXTKillSlider();

    const Ref<Control>& killControl() const { return killControl_; }
    bool supportsUnkill() const { return supportsUnkill_; }
    void setSupportsUnkill(bool on) { supportsUnkill_ = on; }
    // The normal knob's width; 0 without a knob image.
    double knobWidth() const;

    void awakeFromNib() override;
    void touchesBegan(const Touches& touches, const TouchEvent& event) override;
    void touchesMoved(const Touches& touches, const TouchEvent& event) override;
    void touchesEnded(const Touches& touches, const TouchEvent& event) override;
    void touchesCancelled(const Touches& touches, const TouchEvent& event) override;
    void didMoveToWindow() override;

private:
    void releaseKill(unsigned event);

    Ref<Control> killControl_;
    bool supportsUnkill_ = false;
    bool killHeld_ = false;
    std::optional<double> unkillStart_;  // when a possible unkill tap went down
};

}  // namespace mixlo
