// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

#include "Classes/Widgets/MXTStyledStateButton.h"

namespace mixlo {

// One of a row of bounce buttons that share a superview: a finger that slides
// off the button it went down on hands the press to the button it enters
// (touch down there, then touch up outside on the one it leaves), keeps the
// last one pressed over gaps, and releases it with touch up outside when it
// lifts. A press that never leaves its button is a plain press. Main thread only.
class MXTBounceLoopButton : public MXTStyledStateButton {
    MIXLO_OBJECT(MXTBounceLoopButton)
public:
    MXTBounceLoopButton() = default;

    // The button the sliding finger holds, if any.
    Button* currentButton() const { return current_.lock().get(); }
    void untouchCurrentButton();

    bool continueTracking(Touch& touch, const TouchEvent& event) override;
    void touchesMoved(const Touches& touches, const TouchEvent& event) override;
    void touchesEnded(const Touches& touches, const TouchEvent& event) override;
    void touchesCancelled(const Touches& touches, const TouchEvent& event) override;

private:
    WeakRef<Button> current_;
    bool slid_ = false;  // the finger left this button during the current touch
};

}  // namespace mixlo
