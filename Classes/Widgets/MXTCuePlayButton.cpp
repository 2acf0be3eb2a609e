// SPDX-License-Identifier: GPL-3.0-or-later
#include "Classes/Widgets/MXTCuePlayButton.h"

namespace mixlo {

MIXLO_DEFINE_CLASS(MXTCuePlayButton, MXTThemeableButton) {
    builder.mainThreadOnly().property(
        "playButton", [](MXTCuePlayButton& b) { return Value(b.playButton_); },
        [](MXTCuePlayButton& b, const Value& v) { b.setPlayButton(v.objectAs<Button>()); });
}

void MXTCuePlayButton::endTracking(Touch& touch, const TouchEvent& event) {
    if (playButton_ && playButton_->hitTest(touch.locationInView(playButton_.get()))) {
        Ref<Button> play = playButton_;
        play->sendActionsForControlEvents(ControlEventTouchDown);
        play->sendActionsForControlEvents(ControlEventTouchUpInside);
    }
    MXTThemeableButton::endTracking(touch, event);
}

}  // namespace mixlo
