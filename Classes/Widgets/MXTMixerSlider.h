// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

#include "Classes/Widgets/MXTResettingSlider.h"

namespace mixlo {

// The crossfader. A touch more than 0.3 from the knob holds a cut: the
// hidden cut control (the host binds it to the crossfader cut) is selected
// and sends touch down, and a centred crossfader is first nudged to the side
// away from the finger. Off the knob, 30 points of horizontal travel make the
// knob follow the finger, unless 60 points of vertical travel came first.
// A held cut ends with touch up inside, or up outside when the touch is
// cancelled or the slider leaves its window; a cut the finger moved keeps
// the value it had just before the release. Main thread only.
class MXTMixerSlider : public MXTResettingSlider {
    MIXLO_OBJECT(MXTMixerSlider)
public:
    static constexpr double kCutDistance = 0.3;
    static constexpr double kFollowTravel = 30;   // points across
    static constexpr double kLockOutTravel = 60;  // points up or down

    MXTMixerSlider();

    const Ref<Control>& cutControl() const { return cutControl_; }

    void awakeFromNib() override;
    void touchesBegan(const Touches& touches, const TouchEvent& event) override;
    void touchesMoved(const Touches& touches, const TouchEvent& event) override;
    void touchesEnded(const Touches& touches, const TouchEvent& event) override;
    void touchesCancelled(const Touches& touches, const TouchEvent& event) override;
    void didMoveToWindow() override;

private:
    bool cutHeld() const { return cutControl_->isSelected(); }
    void releaseCut(unsigned event);

    Ref<Control> cutControl_;
    bool movedHorizontally_ = false, movedVertically_ = false;
    Point travel_;
};

}  // namespace mixlo
