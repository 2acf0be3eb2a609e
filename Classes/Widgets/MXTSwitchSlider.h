// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

#include "Classes/Widgets/MXTSlider.h"

namespace mixlo {

// An on/off switch drawn as a two-position slider (0 off, 1 on; on above
// 0.5). A tap toggles it; a drag lets the knob snap to the nearer end when
// the finger lifts. Either way it then announces its final value once.
// Main thread only.
class MXTSwitchSlider : public MXTSlider {
    MIXLO_OBJECT(MXTSwitchSlider)
public:
    MXTSwitchSlider();
    explicit MXTSwitchSlider(const Rect& frame) : MXTSwitchSlider() { setFrame(frame); }

    bool isOn() const { return value() > 0.5; }
    void setOn(bool on) { setOn(on, false); }
    void setOn(bool on, bool animated) { setValue(on ? 1 : 0, animated); }

    void touchesBegan(const Touches& touches, const TouchEvent& event) override;
    void touchesMoved(const Touches& touches, const TouchEvent& event) override;
    void touchesEnded(const Touches& touches, const TouchEvent& event) override;

private:
    bool wasOn_ = false, didMove_ = false;
};

}  // namespace mixlo
